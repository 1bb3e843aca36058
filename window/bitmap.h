#pragma once

// Pixel art as text and its encoding as an uncompressed Windows bitmap. The mark images are kept
// in the tree as text (one character a pixel, with a legend of colours) and turned into bitmaps
// when the program is built. No toolkit is involved.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marks {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

struct Art {
    int bitsPerPixel = 24;              // 8: a 256-colour palette that starts with the legend; 24: no palette
    std::vector<Rgb> legend;            // one colour for each character, in the legend's order
    std::string keys;                   // the legend's characters, in the same order
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;   // legend indices, top row first

    Rgb at(int x, int y) const { return legend[pixels[static_cast<std::size_t>(y * width + x)]]; }
};

// Reads the text form: '#' comment lines, "bits 8|24", one "<char> <r> <g> <b>" line for each colour,
// then the rows of pixels. Throws std::runtime_error with the line number on anything else.
Art parseArt(std::string_view text);

// "BM" file header, 40-byte information header, rows bottom-up, each padded to four bytes.
std::vector<std::uint8_t> encodeBmp(const Art& art);

}  // namespace marks
