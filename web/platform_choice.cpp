// Which of Qt's platforms to start on (see form/platform.h), in the browser build: Qt's wasm
// platform, the only one it has.
#include "platform.h"

std::optional<std::string> choosePlatform()
{
    return std::nullopt;
}
