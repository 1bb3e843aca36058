/*
 * Runs Board through its public calls and compares it with expectations worked out here: small
 * formulas give a button's question, partner and home, and tables give the key and the gaps. The
 * tests click answers, grade and review, checking after a step both what changed and what had to
 * stay. Whole boards are compared with ==, which covers buttons, marks, grade text and the review
 * flag at once. The largest test walks through all 729 combinations of answers.
 */
#include "board.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

using quiz::Answer;
using quiz::Board;

namespace {

// The answer key and layout as the exercise sheet gives them, written here independently of the
// core's own table so that a slip in either shows.
constexpr std::array<Answer, 6> key{Answer::Left, Answer::Right, Answer::Left, Answer::Right, Answer::Right, Answer::Left};
// Indexed by question minus one, each entry as x then y: gaps[2] is question 3's gap at (72, 168).
constexpr std::array<std::array<int, 2>, 6> gaps{{{120, 40}, {120, 104}, {72, 168}, {72, 232}, {72, 296}, {72, 360}}};

int leftButton(int q) { return 2 * q - 1; }
int rightButton(int q) { return 2 * q; }
int homeX(int button) { return button % 2 == 1 ? 72 : 184; }
// Integer division puts both buttons of a question in one row: 7 and 8 both give 3, so y = 72 + 64
// * 3 = 264.
int homeY(int button) { return 72 + 64 * ((button - 1) / 2); }

std::string expectedGrade(int correct)
{
    if (correct == 6)
        return "ОТЛИЧНО!";
    if (correct == 5)
        return "ХОРОШО!";
    if (correct >= 3)
        return "УДОВЛЕТВОРИТЕЛЬНО!";
    return "НЕУДОВЛЕТВОРИТЕЛЬНО!";
}

// Plays one choice per question on a fresh board. With reversed set, questions are clicked from 6
// down to 1, which lets a caller show that the order has no effect; None means no click for that
// question.
Board answered(const std::array<Answer, 6>& choice, bool reversed = false)
{
    Board b;
    for (int i = 0; i < 6; ++i) {
        const int q = reversed ? 6 - i : i + 1;
        if (choice[q - 1] == Answer::Left)
            b.answer(leftButton(q));
        else if (choice[q - 1] == Answer::Right)
            b.answer(rightButton(q));
    }
    return b;
}

// One character per question, for failure messages: question 1 left, question 2 right and the rest
// open reads LR----.
std::string describe(const std::array<Answer, 6>& choice)
{
    std::string s;
    for (Answer a : choice)
        s += a == Answer::None ? '-' : a == Answer::Left ? 'L' : 'R';
    return s;
}

}  // namespace

TEST(Board, StartsWithEveryButtonAtHomeAndNothingElseShown)
{
    const Board b;
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(b.answerButton(n), (quiz::ButtonState{homeX(n), homeY(n), true})) << "BitBtn" << n;
        EXPECT_FALSE(b.markVisible(n)) << "SpeedButton" << n;
    }
    for (int q = 1; q <= 6; ++q) {
        EXPECT_EQ(b.answerOf(q), Answer::None);
        EXPECT_FALSE(b.correct(q));
    }
    EXPECT_EQ(b.gradeText(), "");
    EXPECT_FALSE(b.reviewVisible());
}

// Each of the twelve answer operations moves its own button into the gap, hides its partner and
// touches nothing else; a second click on the same button changes nothing.
TEST(Board, AnswerMovesTheButtonHidesThePartnerOnly)
{
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("BitBtn" + std::to_string(n));
        // Button 7 gives q = 4 and partner 8; button 8 gives q = 4 and partner 7.
        const int q = (n + 1) / 2;
        const int partner = n % 2 == 1 ? n + 1 : n - 1;
        Board b;
        b.answer(n);
        for (int m = 1; m <= 12; ++m) {
            // Expected states start from home and are then adjusted: the partner only loses its
            // visibility, so its coordinates must still be those of its home.
            quiz::ButtonState want{homeX(m), homeY(m), true};
            if (m == n)
                want = {gaps[q - 1][0], gaps[q - 1][1], true};
            if (m == partner)
                want.visible = false;
            EXPECT_EQ(b.answerButton(m), want) << "BitBtn" << m;
            EXPECT_FALSE(b.markVisible(m));
        }
        EXPECT_EQ(b.answerOf(q), n % 2 == 1 ? Answer::Left : Answer::Right);
        EXPECT_EQ(b.gradeText(), "");
        EXPECT_FALSE(b.reviewVisible());

        const Board once = b;
        b.answer(n);
        EXPECT_EQ(b, once);
        b.answer(partner);  // hidden: it can't take a click, and the answer stays
        EXPECT_EQ(b, once);
    }
}

TEST(Board, QuestionSixIsRightOnlyWithJa)
{
    Board nain;
    nain.answer(12);
    nain.answer(11);
    EXPECT_FALSE(nain.correct(6));
    EXPECT_EQ(nain.answerOf(6), Answer::Right);

    Board ja;
    ja.answer(11);
    EXPECT_TRUE(ja.correct(6));
}

// Every board a pupil can reach is a choice of nothing, left or right for each question: 3^6 = 729.
// For each: the answer order doesn't matter, grading gives the grade of its correct answers, and a
// review shows exactly the tick of each correct question and the cross of each other one.
TEST(Board, EveryReachableBoardGradesAndReviewsByTheKey)
{
    for (int code = 0; code < 729; ++code) {
        std::array<Answer, 6> choice{};
        int correct = 0;
        // Reads code as six base-3 digits, lowest first, relying on Answer's order None = 0, Left
        // = 1, Right = 2. Code 5 is 2 + 1 * 3: question 1 right, question 2 left, the others open.
        for (int q = 0, c = code; q < 6; ++q, c /= 3) {
            choice[q] = static_cast<Answer>(c % 3);
            correct += choice[q] == key[q] ? 1 : 0;
        }
        SCOPED_TRACE(describe(choice));

        Board b = answered(choice);
        // ASSERT ends the whole test here, since the checks below assume a board that depends on
        // the choice alone.
        ASSERT_EQ(b, answered(choice, true));
        for (int q = 1; q <= 6; ++q) {
            EXPECT_EQ(b.answerOf(q), choice[q - 1]);
            EXPECT_EQ(b.correct(q), choice[q - 1] == key[q - 1]);
        }

        const Board before = b;
        b.grade();
        EXPECT_EQ(b.gradeText(), expectedGrade(correct));
        EXPECT_TRUE(b.reviewVisible());
        for (int n = 1; n <= 12; ++n) {
            EXPECT_EQ(b.answerButton(n), before.answerButton(n));
            EXPECT_FALSE(b.markVisible(n));
        }

        const Board graded = b;
        b.review();
        for (int q = 1; q <= 6; ++q) {
            const bool right = choice[q - 1] == key[q - 1];
            EXPECT_EQ(b.markVisible(2 * q), right) << "tick of question " << q;
            EXPECT_EQ(b.markVisible(2 * q - 1), !right) << "cross of question " << q;
        }
        EXPECT_EQ(b.gradeText(), graded.gradeText());
        EXPECT_TRUE(b.reviewVisible());
        for (int n = 1; n <= 12; ++n)
            EXPECT_EQ(b.answerButton(n), graded.answerButton(n));

        const Board reviewed = b;
        b.review();
        EXPECT_EQ(b, reviewed);
    }
}

TEST(Board, AllRightGivesExcellentAndSixTicks)
{
    Board b;
    // The right button of each question, per the key. Ticks are the even marks, crosses the odd
    // ones.
    for (int n : {1, 4, 5, 8, 10, 11})
        b.answer(n);
    b.grade();
    EXPECT_EQ(b.gradeText(), "ОТЛИЧНО!");
    b.review();
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(b.markVisible(n), n % 2 == 0) << "SpeedButton" << n;
}

TEST(Board, GradingAgainReplacesTheGradeWithTheBoardsCurrentOne)
{
    Board b;
    // Four right answers fall in the 3 to 4 band; 10 below makes it five. 12 is then question 6's
    // wrong option, so the count stays at five.
    for (int n : {1, 4, 5, 8})
        b.answer(n);
    b.grade();
    EXPECT_EQ(b.gradeText(), "УДОВЛЕТВОРИТЕЛЬНО!");
    const Board graded = b;
    b.grade();
    EXPECT_EQ(b, graded);

    b.answer(10);
    b.grade();
    EXPECT_EQ(b.gradeText(), "ХОРОШО!");
    b.answer(12);  // wrong: the grade stays
    b.grade();
    EXPECT_EQ(b.gradeText(), "ХОРОШО!");
}

TEST(Board, ReviewOnlyAddsMarks)
{
    Board b;
    b.answer(2);  // question 1 wrong, question 2 left open
    b.grade();
    b.review();
    // Marks 1 and 3 are the crosses of questions 1 and 2; mark 4 is question 2's tick. An open
    // question is crossed just like a wrong one.
    EXPECT_TRUE(b.markVisible(1));
    EXPECT_TRUE(b.markVisible(3));
    EXPECT_FALSE(b.markVisible(4));

    b.answer(4);  // question 2 now right: its tick joins its cross
    b.review();
    EXPECT_TRUE(b.markVisible(3));
    EXPECT_TRUE(b.markVisible(4));
    EXPECT_TRUE(b.markVisible(1));
    EXPECT_FALSE(b.markVisible(2));
}

TEST(Board, GradeTextsByCount)
{
    for (int n = 0; n <= 6; ++n)
        EXPECT_EQ(quiz::gradeFor(n), expectedGrade(n)) << n;
}

TEST(Board, PassesFromSatisfactoryOn)
{
    const struct {
        int right;
        bool passes;
    } rows[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, true}, {5, true}, {6, true}};
    for (const auto& row : rows)
        EXPECT_EQ(quiz::passes(row.right), row.passes) << row.right;
    EXPECT_THROW((void)quiz::passes(7), std::out_of_range);
}

TEST(Board, NumbersOutsideTheBoardAreRejected)
{
    Board b;
    const Board start;
    for (int n : {0, 13, -1}) {
        EXPECT_THROW(b.answer(n), std::out_of_range);
        EXPECT_THROW((void)b.answerButton(n), std::out_of_range);
        EXPECT_THROW((void)b.markVisible(n), std::out_of_range);
    }
    for (int q : {0, 7}) {
        EXPECT_THROW((void)b.correct(q), std::out_of_range);
        EXPECT_THROW((void)b.answerOf(q), std::out_of_range);
    }
    EXPECT_THROW((void)quiz::gradeFor(7), std::out_of_range);
    // The rejected answer calls must have left the board as it was built.
    EXPECT_EQ(b, start);
}
