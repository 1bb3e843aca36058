#include "layout.h"

namespace layout {

namespace {

using enum TColor;

constexpr TFont sentence{clBlue, 16, true, false};
constexpr TFont schoolYear{clRed, 16, true, false};
constexpr TFont mark{clBlack, 11, false, false};
constexpr TFont grade{clRed, 16, true, true};
constexpr TFont answer{clGreen, 19, true, false};
constexpr TFont exitCommand{clBlue, 16, false, true};
constexpr TFont okCommand{clWindowText, 24, true, false};
constexpr TFont reviewCommand{clBlue, 13, true, true};

}  // namespace

const WindowRow window{"LORVANTE", 192, 114, 725, 482, clBlack, {clWindowText, 11, false, false}};

// name, reference, Left, Top, Width, Height, Caption, font, visible at start, tab, click, picture, shows
const std::array<Row, 44> controls{{
    {"Label1", &TForm1::Label1, 48, 40, 11, 20, "1", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label2", &TForm1::Label2, 48, 104, 11, 20, "2", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label3", &TForm1::Label3, 48, 168, 11, 20, "3", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label4", &TForm1::Label4, 48, 232, 11, 20, "4", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label5", &TForm1::Label5, 48, 296, 11, 20, "5", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label6", &TForm1::Label6, 48, 360, 11, 20, "6", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label7", &TForm1::Label7, 600, 16, 69, 20, "2 класс.", schoolYear, true, NoTab, nullptr, Glyph::None, {}},
    {"Label8", &TForm1::Label8, 72, 40, 33, 20, "Das", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label9", &TForm1::Label9, 200, 40, 43, 20, "Anna", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label10", &TForm1::Label10, 72, 104, 33, 20, "Das", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label11", &TForm1::Label11, 200, 104, 113, 20, "Rudi und Otto", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label12", &TForm1::Label12, 152, 168, 30, 20, "das", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label13", &TForm1::Label13, 192, 168, 32, 20, "Uli?", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label14", &TForm1::Label14, 152, 232, 173, 20, "das Lene und Anton?", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label15", &TForm1::Label15, 152, 296, 140, 20, "das ist nicht Ada.", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"Label16", &TForm1::Label16, 152, 360, 117, 20, "das ist Hanna.", sentence, true, NoTab, nullptr, Glyph::None, {}},
    {"SpeedButton1", &TForm1::SpeedButton1, 344, 40, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Cross, {Shows::Mark, 1}},
    {"SpeedButton2", &TForm1::SpeedButton2, 344, 40, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Tick, {Shows::Mark, 2}},
    {"SpeedButton3", &TForm1::SpeedButton3, 344, 104, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Cross, {Shows::Mark, 3}},
    {"SpeedButton4", &TForm1::SpeedButton4, 344, 104, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Tick, {Shows::Mark, 4}},
    {"SpeedButton5", &TForm1::SpeedButton5, 344, 168, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Cross, {Shows::Mark, 5}},
    {"SpeedButton6", &TForm1::SpeedButton6, 344, 168, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Tick, {Shows::Mark, 6}},
    {"SpeedButton7", &TForm1::SpeedButton7, 344, 232, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Cross, {Shows::Mark, 7}},
    {"SpeedButton8", &TForm1::SpeedButton8, 344, 232, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Tick, {Shows::Mark, 8}},
    {"SpeedButton9", &TForm1::SpeedButton9, 344, 296, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Cross, {Shows::Mark, 9}},
    {"SpeedButton10", &TForm1::SpeedButton10, 344, 296, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Tick, {Shows::Mark, 10}},
    {"SpeedButton11", &TForm1::SpeedButton11, 344, 360, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Cross, {Shows::Mark, 11}},
    {"SpeedButton12", &TForm1::SpeedButton12, 344, 360, 23, 22, nullptr, mark, false, NoTab, nullptr, Glyph::Tick, {Shows::Mark, 12}},
    {"Label17", &TForm1::Label17, 464, 200, 15, 20, "", grade, true, NoTab, nullptr, Glyph::None, {Shows::Grade}},
    {"BitBtn1", &TForm1::BitBtn1, 72, 72, 65, 17, "ist", answer, true, 0, &TForm1::BitBtn1Click, Glyph::None, {Shows::AnswerButton, 1}},
    {"BitBtn2", &TForm1::BitBtn2, 184, 72, 65, 17, "sind", answer, true, 1, &TForm1::BitBtn2Click, Glyph::None, {Shows::AnswerButton, 2}},
    {"BitBtn3", &TForm1::BitBtn3, 72, 136, 65, 17, "ist", answer, true, 2, &TForm1::BitBtn3Click, Glyph::None, {Shows::AnswerButton, 3}},
    {"BitBtn4", &TForm1::BitBtn4, 184, 136, 65, 17, "sind", answer, true, 3, &TForm1::BitBtn4Click, Glyph::None, {Shows::AnswerButton, 4}},
    {"BitBtn5", &TForm1::BitBtn5, 72, 200, 65, 17, "ist", answer, true, 4, &TForm1::BitBtn5Click, Glyph::None, {Shows::AnswerButton, 5}},
    {"BitBtn6", &TForm1::BitBtn6, 184, 200, 65, 17, "sind", answer, true, 5, &TForm1::BitBtn6Click, Glyph::None, {Shows::AnswerButton, 6}},
    {"BitBtn7", &TForm1::BitBtn7, 72, 264, 65, 17, "ist", answer, true, 6, &TForm1::BitBtn7Click, Glyph::None, {Shows::AnswerButton, 7}},
    {"BitBtn8", &TForm1::BitBtn8, 184, 264, 65, 17, "sind", answer, true, 7, &TForm1::BitBtn8Click, Glyph::None, {Shows::AnswerButton, 8}},
    {"BitBtn9", &TForm1::BitBtn9, 72, 328, 65, 17, "Ja", answer, true, 8, &TForm1::BitBtn9Click, Glyph::None, {Shows::AnswerButton, 9}},
    {"BitBtn10", &TForm1::BitBtn10, 184, 328, 65, 17, "Nein", answer, true, 9, &TForm1::BitBtn10Click, Glyph::None, {Shows::AnswerButton, 10}},
    {"BitBtn11", &TForm1::BitBtn11, 72, 392, 65, 17, "Ja", answer, true, 10, &TForm1::BitBtn11Click, Glyph::None, {Shows::AnswerButton, 11}},
    {"BitBtn12", &TForm1::BitBtn12, 184, 392, 65, 17, "Nain", answer, true, 11, &TForm1::BitBtn12Click, Glyph::None, {Shows::AnswerButton, 12}},
    {"Button1", &TForm1::Button1, 632, 392, 75, 25, "выход", exitCommand, true, 12, &TForm1::Button1Click, Glyph::None, {}},
    {"Button2", &TForm1::Button2, 328, 392, 75, 25, "OK", okCommand, true, 13, &TForm1::Button2Click, Glyph::None, {}},
    {"Button3", &TForm1::Button3, 416, 392, 209, 25, "просмотреть ошибки", reviewCommand, false, 14, &TForm1::Button3Click, Glyph::None, {Shows::ReviewCommand}},
}};

const char* kindName(const Control& control)
{
    static constexpr const char* names[] = {"TLabel", "TBitBtn", "TSpeedButton", "TButton"};
    return names[control.index()];
}

}  // namespace layout
