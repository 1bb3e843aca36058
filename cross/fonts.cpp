// The Windows and the browser build carry the window's face, DejaVu Sans Condensed, in its four
// styles, and register it as the application starts, before any window asks for a font (see
// fonts.cmake). No Windows ships it, and the faces a stock Windows (or Wine) has under the layout's
// own face name are bitmap faces of a few fixed sizes: the texts would come out at other widths, or
// not in the asked-for style. A browser gives a page's program no fonts at all.

#include <QCoreApplication>
#include <QFontDatabase>
#include <QString>

namespace {

void addEmbeddedFonts()
{
    for (const char* name : {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf",
                             "DejaVuSansCondensed-Oblique.ttf", "DejaVuSansCondensed-BoldOblique.ttf"})
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + QLatin1String(name));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(addEmbeddedFonts)
