#include "look.h"

TRgb rgbOf(TColor color, TRgb windowText)
{
    switch (color) {
    case TColor::clBlack:
        return {0, 0, 0};
    case TColor::clBlue:
        return {0, 0, 255};
    case TColor::clRed:
        return {255, 0, 0};
    case TColor::clGreen:
        return {0, 128, 0};
    case TColor::clWindowText:
        break;
    }
    return windowText;
}

std::span<const char* const> fontFamilies()
{
    // DejaVu Sans Condensed comes closest to the widths the layout was made for; the others cover
    // Latin and Cyrillic where it is missing. One list, shared by every control's font.
    static constexpr const char* families[] = {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans", "Noto Sans",
                                               "FreeSans"};
    return families;
}
