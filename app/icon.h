#pragma once

// The program's icon as pixels, drawn by icongen at build time from the same geometry as the
// installed PNG and SVG: the window shows it without reading or decoding any picture file.

#include <cstdint>

namespace icon {

extern const int size;                // width and height in pixels
extern const std::uint32_t pixels[];  // size * size values 0xAARRGGBB, top row first

}  // namespace icon
