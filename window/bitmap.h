#pragma once

// Pixel art as text and its encoding as an uncompressed Windows bitmap, and the decoding of such a
// bitmap back into pixels. The mark images are kept in the tree as text (one character a pixel,
// with a legend of colours), turned into bitmaps when the program is built and decoded here when
// the window is made. No toolkit is involved, and no other kind of bitmap is read.

#include <array>
#include <cstdint>
#include <span>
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

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // 0xFFRRGGBB, top row first
};

// The pixels of a bitmap of the form encodeBmp writes: uncompressed, bottom-up, 8 bits a pixel
// with a palette or 24 bits without. Throws std::runtime_error on any other or a damaged one.
Pixels decodeBmp(std::span<const unsigned char> bmp);

}  // namespace marks
