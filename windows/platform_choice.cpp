// Which of Qt's platforms to start on (see form/platform.h), in the Windows build: Qt's Windows
// platform, the only one it has. DISPLAY or WAYLAND_DISPLAY, which Wine passes on from the host,
// mean nothing to a Windows program.
#include "platform.h"

std::optional<std::string> choosePlatform()
{
    return std::nullopt;
}
