#pragma once

// The window as data: its own properties and one row for each of its 44 controls, in creation
// order, which is also the stacking order (a later row lies above an earlier one).

#include "form1.h"

#include <array>
#include <variant>

namespace layout {

// Which reference of the form a row's control is stored in; its type is the control's kind.
using Control = std::variant<TLabel* TForm1::*, TBitBtn* TForm1::*, TSpeedButton* TForm1::*, TButton* TForm1::*>;
using Click = void (TForm1::*)(TObject* Sender);

enum class Glyph { None, Cross, Tick };

// What part of the answer board a control shows, if any: answer button or mark `number`, the
// grade text, or the review command's visibility.
struct Shows {
    enum What { Nothing, AnswerButton, Mark, Grade, ReviewCommand } what = Nothing;
    int number = 0;
};

inline constexpr int NoTab = -1;

struct Row {
    const char* name;
    Control control;
    int left, top, width, height;
    const char* caption;  // nullptr: the control has none
    TFont font;
    bool visible;         // at start
    int tab;              // place in the keyboard order, or NoTab
    Click click;          // nullptr: a click does nothing
    Glyph glyph;
    Shows shows;
};

struct WindowRow {
    const char* caption;
    int left, top, width, height;  // the outer frame on the screen, title bar and borders included
    TColor color;
    TFont font;                    // for controls without a font of their own; every row has one
};

extern const WindowRow window;
extern const std::array<Row, 44> controls;

// "TLabel", "TBitBtn", "TSpeedButton" or "TButton".
const char* kindName(const Control& control);

}  // namespace layout
