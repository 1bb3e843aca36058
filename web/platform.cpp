// The browser: Qt's wasm platform is the only one, and it shows every window without a frame, at
// the canvas's size; nothing beneath Qt has more to tell.
#include "platform.h"

namespace {

class Browser : public windowing::Platform {
public:
    std::optional<std::string> choose() override { return std::nullopt; }
};

}  // namespace

windowing::Platform& windowing::platform()
{
    static Browser browser;
    return browser;
}
