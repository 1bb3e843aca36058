#pragma once

// A picture as the form layer's controls show it: its size and its pixels, each with its own
// opacity. It holds pixels only; decoding a file and drawing are done elsewhere.

#include <cstdint>
#include <vector>

struct TImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, not premultiplied, top row first

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
};

// A bitmap as a picture: every pixel of the colour of its bottom-left pixel becomes transparent
// (0x00000000), every other one opaque in its own colour.
TImage transparentByBottomLeft(TImage bitmap);
