// Which of Qt's platforms to start on, on X11 and Wayland desktops (see platform.h). The Windows
// build has one platform only and brings its own choice (windows/platform_choice.cpp).
#include "platform.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

bool isSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

}  // namespace

std::optional<std::string> choosePlatform()
{
    if (isSet("QT_QPA_PLATFORM"))
        return std::nullopt;
    if (isSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return std::nullopt;
    }
    if (isSet("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return std::nullopt;
    }
    return "cannot open a display: DISPLAY is not set";
}
