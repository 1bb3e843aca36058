#pragma once

// The program's look, shared by every control: the named colours, fonts by their character height
// in pixels, the one face the texts are set in with the faces tried after it, and the style the
// widgets are drawn in. Nothing here makes a widget.

#include <QColor>
#include <QFont>
#include <QStringList>

enum class TColor { clBlack, clBlue, clRed, clGreen, clWindowText };

QColor toQColor(TColor color);

// A font by its character height in pixels (the em, without internal leading), colour and style.
// The face is always the program's one face.
struct TFont {
    TColor Color = TColor::clWindowText;
    int Height = 11;
    bool Bold = false;
    bool Italic = false;
};

QFont toQFont(const TFont& font);

// The face the window's texts are set in, and the faces tried after it, in order.
QStringList fontFamilies();

// The program's look, the same on every desktop: Qt's Fusion style.
void UseProgramStyle();
