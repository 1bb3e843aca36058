#pragma once

// The program's look as values, shared by every implementation of the form layer: the named
// colours, fonts by their character height in pixels, and the one face the texts are set in with
// the faces tried after it. Nothing here draws; how a colour or a font reaches the screen is the
// implementation's business.

#include <cstdint>
#include <span>

enum class TColor { clBlack, clBlue, clRed, clGreen, clWindowText };

struct TRgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(TRgb, TRgb) = default;
};

// The colour's value; clWindowText is the system's window-text colour, which the implementation
// gives (`windowText`).
TRgb rgbOf(TColor color, TRgb windowText);

// A font by its character height in pixels (the em, without internal leading), colour and style.
// The face is always the program's one face.
struct TFont {
    TColor Color = TColor::clWindowText;
    int Height = 11;
    bool Bold = false;
    bool Italic = false;
    friend bool operator==(const TFont&, const TFont&) = default;
};

// The face the window's texts are set in, and the faces tried after it where it is missing, in
// order; the first is the one the program carries where a system has none of them.
std::span<const char* const> fontFamilies();
