#include "look.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

QColor toQColor(TColor color)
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
    return QApplication::palette().color(QPalette::WindowText);
}

QStringList fontFamilies()
{
    // DejaVu Sans Condensed comes closest to the widths the layout was made for; the others cover
    // Latin and Cyrillic where it is missing. One list, shared by every control's font.
    static const QStringList families{"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans", "Noto Sans",
                                      "FreeSans"};
    return families;
}

QFont toQFont(const TFont& font)
{
    QFont f;
    f.setFamilies(fontFamilies());
    f.setPixelSize(font.Height);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    // Every text of the window is German or Russian, which each of the faces covers whole: asking
    // for no glyph merging spares fontconfig's fallback search for each style and script. Neither
    // script needs shaping, and none of the window's fixed texts holds a pair that the face kerns:
    // without HarfBuzz the glyphs come straight from the face's character map, to the same pixels,
    // and no font engine carries HarfBuzz's copies of the face's layout tables.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    return f;
}

void UseProgramStyle()
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
}
