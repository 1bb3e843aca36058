#pragma once

// The exercise's six gap sentences and the answer board: everything of the window that changes
// while the program runs (where the twelve answer buttons stand and whether they show, which marks
// show, the grade text, whether the review command shows) and the operations that change it.
// It knows nothing of any toolkit, window or drawing: the window copies a board into its widgets.

#include <array>
#include <string_view>

namespace quiz {

inline constexpr int QuestionCount = 6;
inline constexpr int AnswerButtonCount = 2 * QuestionCount;  // BitBtn1 ... BitBtn12
inline constexpr int MarkCount = 2 * QuestionCount;          // SpeedButton1 ... SpeedButton12

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(Point, Point) = default;
};

enum class Side { Left, Right };

// One gap sentence. Buttons and marks are numbered as the window names them (BitBtn1, SpeedButton1).
struct Question {
    int leftButton;
    int rightButton;
    std::string_view leftWord;
    std::string_view rightWord;
    Side rightOption;
    int homeRow;  // y of both answer buttons before the question is answered
    Point gap;    // where the chosen answer button goes
    int wrongMark;
    int rightMark;

    constexpr int wrongButton() const { return rightOption == Side::Left ? rightButton : leftButton; }
};

inline constexpr int LeftHomeX = 72;
inline constexpr int RightHomeX = 184;

inline constexpr std::array<Question, QuestionCount> questions{{
    {1, 2, "ist", "sind", Side::Left, 72, {120, 40}, 1, 2},     // Das ... Anna
    {3, 4, "ist", "sind", Side::Right, 136, {120, 104}, 3, 4},  // Das ... Rudi und Otto
    {5, 6, "ist", "sind", Side::Left, 200, {72, 168}, 5, 6},    // ... das Uli?
    {7, 8, "ist", "sind", Side::Right, 264, {72, 232}, 7, 8},   // ... das Lene und Anton?
    {9, 10, "Ja", "Nein", Side::Right, 328, {72, 296}, 9, 10},  // ... das ist nicht Ada.
    {11, 12, "Ja", "Nain", Side::Left, 392, {72, 360}, 11, 12}, // ... das ist Hanna.
}};

// The question that answer button `button` (1 to 12) belongs to.
const Question& questionOf(int button);

// The grade for a number of correct answers, 0 to 6.
std::string_view gradeFor(int correctAnswers);
// Whether that grade passes: "УДОВЛЕТВОРИТЕЛЬНО!" or better.
bool passes(int correctAnswers);

enum class Answer { None, Left, Right };

struct ButtonState {
    int left = 0;
    int top = 0;
    bool visible = true;
    friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

class Board {
public:
    Board();  // the start state: every question unanswered, no mark, no grade, no review command

    // A click on answer button `button` (1 to 12): it moves into its sentence's gap and its partner
    // goes, for good. A further click on it writes what is already there; a hidden button does nothing.
    void answer(int button);
    // "OK": shows the review command and replaces the grade text with the grade of the board as it is.
    void grade();
    // The review: shows the tick of every correct question and the cross of every other one.
    // Marks are only ever added.
    void review();

    const ButtonState& answerButton(int button) const;  // 1 to 12
    bool markVisible(int mark) const;                   // 1 to 12
    Answer answerOf(int question) const;                // 1 to 6
    bool correct(int question) const;                   // 1 to 6
    int correctCount() const;
    std::string_view gradeText() const { return grade_; }
    bool reviewVisible() const { return reviewVisible_; }

    friend bool operator==(const Board&, const Board&) = default;

private:
    static const Question& question(int n);
    ButtonState& button(int n);
    bool& mark(int n);

    std::array<ButtonState, AnswerButtonCount> buttons_;
    std::array<bool, MarkCount> marks_{};
    std::string_view grade_;  // always one of the grade texts, or empty
    bool reviewVisible_ = false;
};

}  // namespace quiz
