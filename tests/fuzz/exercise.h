#pragma once

// How the exercise's window should behave: where every control stands and what a click, a key or
// a resize does, written down here on its own, not taken from the window's layout table nor from
// the quiz core, so that a slip in either shows up against this model.
//
// Buttons and marks are numbered as the window names them: answer buttons 1 to 12 (BitBtn1 ...),
// marks 1 to 12 (SpeedButton1 ...), questions 1 to 6.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

namespace exercise {

inline constexpr int Questions = 6;
inline constexpr QSize ClientSize{725, 482};
inline constexpr QSize AnswerSize{65, 17};
inline constexpr QSize MarkSize{23, 22};

inline int questionOf(int button) { return (button + 1) / 2; }
inline bool isLeftButton(int button) { return button % 2 == 1; }
inline int partnerOf(int button) { return isLeftButton(button) ? button + 1 : button - 1; }
inline int rowTop(int question) { return 40 + 64 * (question - 1); }  // the sentence's row

// Where an answer button stands before its question is answered.
inline QPoint homeOf(int button)
{
    return {isLeftButton(button) ? 72 : 184, 72 + 64 * (questionOf(button) - 1)};
}

// Where the chosen answer button of a question goes.
inline QPoint gapOf(int question)
{
    static constexpr std::array<QPoint, Questions> gaps{
        {{120, 40}, {120, 104}, {72, 168}, {72, 232}, {72, 296}, {72, 360}}};
    return gaps[question - 1];
}

// The right answer's button: q1 left, q2 right, q3 left, q4 right, q5 right, q6 left.
inline int rightButtonOf(int question)
{
    static constexpr std::array<bool, Questions> left{true, false, true, false, false, true};
    return left[question - 1] ? 2 * question - 1 : 2 * question;
}

inline int tickOf(int question) { return 2 * question; }
inline int crossOf(int question) { return 2 * question - 1; }
inline QRect markRect(int mark) { return {QPoint(344, rowTop((mark + 1) / 2)), MarkSize}; }

inline const QRect exitRect{632, 392, 75, 25};     // Button1 "выход"
inline const QRect gradeRect{328, 392, 75, 25};    // Button2 "OK"
inline const QRect reviewRect{416, 392, 209, 25};  // Button3 "просмотреть ошибки"
inline constexpr QPoint gradeLabelPos{464, 200};   // Label17
inline constexpr QPoint classLabelPos{600, 16};    // "2 класс."
inline constexpr int numberLabelLeft = 48;

inline QString answerName(int button) { return QStringLiteral("BitBtn%1").arg(button); }
inline QString markName(int mark) { return QStringLiteral("SpeedButton%1").arg(mark); }

inline QString gradeFor(int correct)
{
    if (correct == 6)
        return QStringLiteral("ОТЛИЧНО!");
    if (correct == 5)
        return QStringLiteral("ХОРОШО!");
    if (correct >= 3)
        return QStringLiteral("УДОВЛЕТВОРИТЕЛЬНО!");
    return QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
}

// What the window should show, and what each thing a user can do changes in it.
struct Model {
    std::array<int, Questions + 1> chosen{};  // per question: the button put into its gap, or 0
    std::array<bool, 13> mark{};              // per mark: shown
    QString grade;                            // Label17's text
    bool reviewShown = false;                 // Button3
    QString focus = QStringLiteral("BitBtn1");
    bool closed = false;

    bool answerVisible(int button) const
    {
        const int c = chosen[questionOf(button)];
        return c == 0 || c == button;
    }
    QPoint answerPos(int button) const
    {
        return chosen[questionOf(button)] == button ? gapOf(questionOf(button)) : homeOf(button);
    }
    int correctCount() const
    {
        int n = 0;
        for (int q = 1; q <= Questions; ++q)
            n += chosen[q] == rightButtonOf(q);
        return n;
    }

    // The visible buttons, in the keyboard's order.
    QStringList focusChain() const
    {
        QStringList chain;
        for (int b = 1; b <= 12; ++b)
            if (answerVisible(b))
                chain << answerName(b);
        chain << QStringLiteral("Button1") << QStringLiteral("Button2");
        if (reviewShown)
            chain << QStringLiteral("Button3");
        return chain;
    }

    // The showing button under a point of the client area, or an empty name: labels, marks and
    // the background take no click.
    QString buttonAt(QPoint p) const
    {
        for (int b = 1; b <= 12; ++b)
            if (answerVisible(b) && QRect(answerPos(b), AnswerSize).contains(p))
                return answerName(b);
        if (exitRect.contains(p))
            return QStringLiteral("Button1");
        if (gradeRect.contains(p))
            return QStringLiteral("Button2");
        if (reviewShown && reviewRect.contains(p))
            return QStringLiteral("Button3");
        return {};
    }

    // A button is pressed, by the mouse or by a key.
    void press(const QString& name)
    {
        if (name.startsWith(QLatin1String("BitBtn"))) {
            const int b = name.mid(6).toInt();
            if (!answerVisible(b))
                return;
            if (chosen[questionOf(b)] == 0)
                chosen[questionOf(b)] = b;
        } else if (name == QLatin1String("Button1")) {
            closed = true;
        } else if (name == QLatin1String("Button2")) {
            grade = gradeFor(correctCount());
            reviewShown = true;
        } else if (name == QLatin1String("Button3") && reviewShown) {
            for (int q = 1; q <= Questions; ++q)
                mark[chosen[q] == rightButtonOf(q) ? tickOf(q) : crossOf(q)] = true;
        }
    }

    void click(QPoint p)
    {
        const QString name = buttonAt(p);
        if (name.isEmpty())
            return;
        focus = name;
        press(name);
    }

    // The button is pressed at one point, the mouse moved with it held and released at another:
    // the button under the first point takes the focus, and is pressed only if the mouse is
    // still on it when released.
    void slide(QPoint from, QPoint to)
    {
        const QString name = buttonAt(from);
        if (name.isEmpty())
            return;
        focus = name;
        if (buttonAt(to) == name)
            press(name);
    }

    // Space, Enter or Return.
    void pressFocused()
    {
        if (!focus.isEmpty())
            press(focus);
    }

    void tab(bool forward)
    {
        const QStringList chain = focusChain();
        const qsizetype at = chain.indexOf(focus);
        if (at < 0)
            return;  // not expected to happen: the focus never rests on a hidden button
        const qsizetype n = chain.size();
        focus = chain[(at + (forward ? 1 : n - 1)) % n];
    }
};

}  // namespace exercise
