#pragma once

// The program's look (form/look.h) as Qt draws it: the named colours and the fonts as Qt's own,
// the face list as Qt takes it, and the style the widgets are drawn in. Nothing here makes a
// widget.

#include "look.h"

#include <QColor>
#include <QFont>
#include <QStringList>

// The colour's value, with the window-text colour of the application's palette.
QColor toQColor(TColor color);

QFont toQFont(const TFont& font);

// The face the window's texts are set in, and the faces tried after it, in order.
QStringList qtFontFamilies();

// The program's look, the same on every desktop: Qt's Fusion style.
void UseProgramStyle();
