#pragma once

// The window's looks checked pixel by pixel, for the window's tests: a control as the exercise has
// it (a row of the test's own control table), where it shows on a board of exercise::Model, its
// caption drawn by the test itself in its face, size, style and colour, and the whole window
// compared with what its visible controls make.

#include "exercise.h"

#include <QColor>
#include <QDebug>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <span>

namespace looks {

enum class Kind { Label, BitBtn, SpeedButton, Button };  // TLabel, TBitBtn, TSpeedButton, TButton

struct Rgb {
    int r, g, b;
};

inline constexpr Rgb windowText{-1, -1, -1};  // the system's window-text colour, known only at run time

struct Control {
    const char* name;
    Kind kind;
    int left, top, width, height;
    const char* caption;  // nullptr: none
    Rgb colour;
    int px;
    bool bold, italic;
    bool visible;  // at start
    int tab;
    const char* click;  // the operation a click runs, nullptr: none
};

// The face the program sets every text in, where "MS Sans Serif" is missing. It is the program's
// choice, not the exercise's; the pixel checks draw their own text in it.
inline const QString face = QStringLiteral("DejaVu Sans Condensed");

// 1 to 12 for BitBtn1 ... BitBtn12 and SpeedButton1 ... SpeedButton12.
int numberOf(const Control& c);
QColor colourOf(Rgb c);
QFont fontOf(const Control& c);

template <class T>
QString str(const T& value)
{
    QString s;
    QDebug(&s).noquote().nospace() << value;
    return s;
}
QString str(const QColor& c);
QString str(QPoint p);
QString str(QSize s);

// What a control should show on a board: its place, whether it shows, its caption.
struct State {
    QPoint pos;
    bool visible;
    QString caption;
};

State stateOf(const Control& c, const exercise::Model& m);

// The line a label's caption takes: from its Left and Top, as wide as the text, one line high.
QRect textLine(const Control& c, QPoint pos, const QString& caption);

// Where a control is seen on a board: a button or mark at its place and size, a label's text line.
QRect placeOf(const Control& c, const exercise::Model& m);

// The caption as it should be drawn, by the test itself: a label's text from the top left of its
// line, within it, on the window's black; a button's centred on its face, clipped to it, in the
// answer button's font colour or the system's button-text colour of a command. The face is the
// button's own, taken from a column of it that no caption reaches.
QImage drawnCaption(const QImage& shot, const Control& c, const QFont& font, QRect area, QPoint place, const QString& caption);

// How many pixels of `area` of the shot differ from `drawn`, which covers `area` from its top left;
// with `shift`, the shot moved by it.
int differingPixels(const QImage& shot, const QImage& drawn, QRect area, QPoint shift = {});

// What a board looks like on the screen: each caption drawn exactly in its font and colour at its
// place; each mark's spot showing columns 4 to 26 and rows 4 to 25 of its visible marks' images,
// the later above the earlier, their transparent colour not drawn; and black wherever no visible
// control of `controls` is. Every way in which the shot differs, one sentence each.
QStringList problems(const QImage& shot, std::span<const Control> controls, const exercise::Model& m);

// How many pixels of `image` inside `rect` (logical coordinates) satisfy `test`.
template <class Test>
int countPixels(const QImage& image, QRect rect, Test test)
{
    const qreal dpr = image.devicePixelRatio();
    const QRect device(qRound(rect.x() * dpr), qRound(rect.y() * dpr), qRound(rect.width() * dpr), qRound(rect.height() * dpr));
    int n = 0;
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += test(Rgb{c.red(), c.green(), c.blue()}) ? 1 : 0;
        }
    return n;
}

inline bool isBlack(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }
inline bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
inline bool isBrightGreen(Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; }

}  // namespace looks
