#pragma once

#include <span>

namespace marks {

// The two mark images as Windows bitmap files, made from window/marks/*.txt when the program is built.
extern const std::span<const unsigned char> crossBitmap;
extern const std::span<const unsigned char> tickBitmap;

}  // namespace marks
