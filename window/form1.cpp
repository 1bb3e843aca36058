#include "form1.h"

#include "bitmap.h"
#include "layout.h"
#include "markdata.h"

#include <type_traits>
#include <utility>

TForm1* Form1 = nullptr;

namespace {

TImage loadMark(std::span<const unsigned char> bitmap)
{
    marks::Pixels pixels = marks::decodeBmp(bitmap);
    return transparentByBottomLeft(TImage{pixels.width, pixels.height, std::move(pixels.argb)});
}

// Each picture exists once; the six marks that show it share it.
const TImage& markImage(layout::Glyph glyph)
{
    static const TImage cross = loadMark(marks::crossBitmap);
    static const TImage tick = loadMark(marks::tickBitmap);
    return glyph == layout::Glyph::Cross ? cross : tick;
}

template <class T>
struct ControlType;
template <class T>
struct ControlType<T* TForm1::*> {
    using type = T;
};

}  // namespace

TForm1::TForm1()
{
    SetCaption(layout::window.caption);
    SetColor(layout::window.color);
    SetFont(layout::window.font);

    for (const layout::Row& row : layout::controls) {
        std::visit(
            [&](auto reference) {
                using Kind = typename ControlType<decltype(reference)>::type;
                Kind* control = new Kind(this);
                this->*reference = control;
                control->SetName(row.name);
                control->SetBounds(row.left, row.top, row.width, row.height);
                control->SetFont(row.font);
                if constexpr (std::is_same_v<Kind, TSpeedButton>) {
                    control->SetGlyph(markImage(row.glyph));
                    control->SetAccessibleName(spoken::markName(row.glyph));
                } else {
                    control->SetCaption(row.caption);
                    control->SetLanguage(spoken::language(row.caption));
                }
                control->SetVisible(row.visible);
                if (row.click)
                    control->OnClick = [this, click = row.click](TObject* sender) { (this->*click)(sender); };
                if (row.tab != layout::NoTab)
                    control->SetTabOrder(row.tab);
            },
            row.control);
    }

    SetOuterBounds(layout::window.left, layout::window.top, layout::window.width, layout::window.height);
    ShowBoard();
}

void TForm1::Answer(int button)
{
    board.answer(button);
    ShowBoard({spoken::News::Answer, button});
}

void TForm1::ShowBoard(spoken::News news)
{
    using layout::Shows;
    for (const layout::Row& row : layout::controls) {
        std::visit(
            [&](auto reference) {
                auto* control = this->*reference;
                switch (row.shows.what) {
                case Shows::AnswerButton: {
                    const quiz::ButtonState& b = board.answerButton(row.shows.number);
                    control->SetLeft(b.left);
                    control->SetTop(b.top);
                    control->SetVisible(b.visible);
                    control->SetDescription(spoken::description(row.shows.number, board));
                    break;
                }
                case Shows::Mark:
                    control->SetVisible(board.markVisible(row.shows.number));
                    break;
                case Shows::Grade:
                    if constexpr (std::is_same_v<decltype(control), TLabel*>) {
                        control->SetCaption(std::string(board.gradeText()));
                        control->SetLanguage(spoken::language(board.gradeText()));
                    }
                    break;
                case Shows::ReviewCommand:
                    control->SetVisible(board.reviewVisible());
                    break;
                case Shows::Nothing:
                    break;
                }
            },
            row.control);
    }
    if (const std::string said = spoken::announcement(news, board); !said.empty())
        Announce(said);
}

void TForm1::BitBtn1Click(TObject*) { Answer(1); }
void TForm1::BitBtn2Click(TObject*) { Answer(2); }
void TForm1::BitBtn3Click(TObject*) { Answer(3); }
void TForm1::BitBtn4Click(TObject*) { Answer(4); }
void TForm1::BitBtn5Click(TObject*) { Answer(5); }
void TForm1::BitBtn6Click(TObject*) { Answer(6); }
void TForm1::BitBtn7Click(TObject*) { Answer(7); }
void TForm1::BitBtn8Click(TObject*) { Answer(8); }
void TForm1::BitBtn9Click(TObject*) { Answer(9); }
void TForm1::BitBtn10Click(TObject*) { Answer(10); }
void TForm1::BitBtn11Click(TObject*) { Answer(11); }
void TForm1::BitBtn12Click(TObject*) { Answer(12); }

void TForm1::Button1Click(TObject*)
{
    // The window that holds the button: in the program that is Form1, but a window made any other
    // way (without the global set) must close too rather than crash.
    Close();
}

void TForm1::Button2Click(TObject*)
{
    board.grade();
    ShowBoard({spoken::News::Grade});
    ReportResult(board.correctCount(), quiz::QuestionCount, quiz::passes(board.correctCount()));
}

void TForm1::Button3Click(TObject*)
{
    board.review();
    ShowBoard({spoken::News::Review});
}
