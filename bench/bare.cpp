// The baseline for the benchmark: the least a Qt Widgets program does to put a window like the
// program's on the screen. A black top-level window whose outer frame stands at (192, 114) and is
// 725 x 482 pixels, with one line of text in the program's face, bold, 16 px, so that the font
// machinery is loaded as for any window with text. Nothing else. It sets no style: under the X
// server of the benchmark (no desktop, no platform theme, no QT_STYLE_OVERRIDE) a plain Qt program
// gets Fusion, the program's style, by itself (bench/run checks that with `bench_bare -style`), and
// the program's own switch to it is the program's cost.
//
// The frame's margins are not known before the window manager has framed the window. bench/run
// measures them once (from the program's own window) and passes them as
// BENCH_FRAME=left,top,right,bottom, so that the client area is right from the start, as it would
// be for a program that knew its frame.

#include "look.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <QStyle>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "-style") == 0) {
        // Which style a plain program gets here, without asking for one.
        std::printf("%s\n", qPrintable(QApplication::style()->name()));
        return 0;
    }

    int left = 0, top = 0, right = 0, bottom = 0;
    if (const char* frame = std::getenv("BENCH_FRAME"))
        std::sscanf(frame, "%d,%d,%d,%d", &left, &top, &right, &bottom);

    QWidget window;
    window.setWindowTitle("bare");
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    QLabel text("Das Anna", &window);
    QStringList families;
    for (const char* family : fontFamilies())
        families << QString::fromLatin1(family);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(16);
    font.setBold(true);
    text.setFont(font);
    text.move(72, 72);
    text.resize(text.sizeHint());

    window.move(192, 114);  // a top-level widget's position is that of its frame
    window.resize(725 - left - right, 482 - top - bottom);
    window.show();
    return app.exec();
}
