#include "style.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

QColor toQColor(TColor color)
{
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    const TRgb rgb = rgbOf(color, {static_cast<std::uint8_t>(windowText.red()), static_cast<std::uint8_t>(windowText.green()),
                                   static_cast<std::uint8_t>(windowText.blue())});
    return {rgb.r, rgb.g, rgb.b};
}

QStringList qtFontFamilies()
{
    static const QStringList families = [] {
        QStringList list;
        for (const char* family : fontFamilies())
            list << QString::fromLatin1(family);
        return list;
    }();
    return families;
}

QFont toQFont(const TFont& font)
{
    QFont f;
    f.setFamilies(qtFontFamilies());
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
