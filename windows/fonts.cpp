// The Windows build carries the window's face, DejaVu Sans Condensed, in its four styles, and
// registers it as the application starts, before any window asks for a font. No Windows ships it,
// and the faces a stock Windows (or Wine) has under the layout's own face name are bitmap faces of
// a few fixed sizes: the texts would come out at other widths, or not in the asked-for style.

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
