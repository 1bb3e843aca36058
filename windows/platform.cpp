// Windows: Qt's Windows platform is the only one, and Windows itself tells Qt of every change of
// the window's frame.
#include "platform.h"

namespace {

class Windows : public windowing::Platform {
public:
    // DISPLAY or WAYLAND_DISPLAY, which Wine passes on from the host, mean nothing to a Windows
    // program.
    std::optional<std::string> choose() override { return std::nullopt; }
};

}  // namespace

windowing::Platform& windowing::platform()
{
    static Windows windows;
    return windows;
}
