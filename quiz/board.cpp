/*
 * Keeps the state of a quiz whose questions each have a pair of answer buttons, and grades it. No
 * answer is stored as such: answer() moves the chosen button into the question's gap and hides its
 * partner, and answerOf() and correct() read the result back from which button is still visible.
 * grade() and review() build on correct(). Numbers count from 1, and one out of range throws
 * std::out_of_range.
 */
#include "board.h"

#include <stdexcept>

namespace quiz {

std::string_view gradeFor(int correctAnswers)
{
    if (correctAnswers < 0 || correctAnswers > QuestionCount)
        throw std::out_of_range("gradeFor: a count of correct answers is 0 to 6");
    if (correctAnswers == 6)
        return "ОТЛИЧНО!";
    if (correctAnswers == 5)
        return "ХОРОШО!";
    if (correctAnswers >= 3)
        return "УДОВЛЕТВОРИТЕЛЬНО!";
    return "НЕУДОВЛЕТВОРИТЕЛЬНО!";
}

bool passes(int correctAnswers)
{
    // Compares with the grade for 0, so the pass limit stands only in gradeFor(): 3 passes, 2 does
    // not.
    return gradeFor(correctAnswers) != gradeFor(0);
}

const Question& questionOf(int button)
{
    if (button < 1 || button > AnswerButtonCount)
        throw std::out_of_range("answer buttons are numbered 1 to 12");
    // Buttons 5 and 6 both give index 2, the third question: the table's order must match the
    // button numbers.
    return questions[static_cast<std::size_t>((button - 1) / 2)];
}

Board::Board()
{
    for (const Question& q : questions) {
        button(q.leftButton) = {LeftHomeX, q.homeRow, true};
        button(q.rightButton) = {RightHomeX, q.homeRow, true};
    }
}

ButtonState& Board::button(int n)
{
    if (n < 1 || n > AnswerButtonCount)
        throw std::out_of_range("answer buttons are numbered 1 to 12");
    return buttons_[static_cast<std::size_t>(n - 1)];
}

bool& Board::mark(int n)
{
    if (n < 1 || n > MarkCount)
        throw std::out_of_range("marks are numbered 1 to 12");
    return marks_[static_cast<std::size_t>(n - 1)];
}

// The cast shares button()'s range check; nothing is written, and the caller gets a const
// reference.
const ButtonState& Board::answerButton(int n) const { return const_cast<Board*>(this)->button(n); }

bool Board::markVisible(int n) const { return const_cast<Board*>(this)->mark(n); }

void Board::answer(int n)
{
    ButtonState& chosen = button(n);
    if (!chosen.visible)
        return;  // a hidden button can't be clicked; ignoring it keeps one button of every pair
    const Question& q = questionOf(n);
    chosen.left = q.gap.x;
    chosen.top = q.gap.y;
    button(n == q.leftButton ? q.rightButton : q.leftButton).visible = false;
}

Answer Board::answerOf(int n) const
{
    const Question& q = question(n);
    const bool left = answerButton(q.leftButton).visible;
    const bool right = answerButton(q.rightButton).visible;
    // answer() never hides both buttons of a pair, so past this test exactly one is visible.
    if (left && right)
        return Answer::None;
    return left ? Answer::Left : Answer::Right;
}

const Question& Board::question(int n)
{
    if (n < 1 || n > QuestionCount)
        throw std::out_of_range("questions are numbered 1 to 6");
    return questions[static_cast<std::size_t>(n - 1)];
}

// While a question is unanswered its wrong button is still visible, so it counts as not correct.
bool Board::correct(int n) const { return !answerButton(question(n).wrongButton()).visible; }

int Board::correctCount() const
{
    int n = 0;
    for (int q = 1; q <= QuestionCount; ++q)
        n += correct(q) ? 1 : 0;
    return n;
}

void Board::grade()
{
    reviewVisible_ = true;
    grade_ = gradeFor(correctCount());
}

void Board::review()
{
    // An unanswered question gets its wrong mark too.
    for (int n = 1; n <= QuestionCount; ++n)
        mark(correct(n) ? question(n).rightMark : question(n).wrongMark) = true;
}

}  // namespace quiz
