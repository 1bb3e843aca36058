#pragma once

// A real exercise window driven the way a user drives it: clicks and keys go to the window on the
// screen (not to a widget), resizes go to the window; and what it shows, read back from its
// widgets, compared with the model.

#include "exercise.h"

#include <QString>
#include <QStringList>

#include <array>
#include <random>
#include <vector>

class QWidget;
class TForm1;

namespace drive {

struct Event {
    enum Kind { Click, DoubleClick, Slide, Tab, Backtab, ShiftTab, Space, Enter, Return, Escape, Resize } kind = Click;
    QPoint at;     // Click, DoubleClick, Slide: the point pressed; Resize: the new width and height
    QPoint to;     // Slide: the point the mouse is moved to with the button held, and released at
    QString aim;   // what the point was chosen for, for the log
    bool isMouse() const { return kind == Click || kind == DoubleClick || kind == Slide; }
    QString text() const;
};

class Window {
public:
    // Creates and shows a window and waits until it is exposed and active; ok() says whether it is.
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return ok_; }
    const QString& problem() const { return problem_; }
    TForm1* form() const { return form_; }
    // The window on the screen, as Qt has it.
    QWidget* window() const;
    QSize clientSize() const;

    // Carries the event out on the window and in the model.
    void apply(const Event& event, exercise::Model& model);

    // Every difference between the window and the model, one line each; none when they agree.
    QStringList differences(const exercise::Model& model) const;

    QWidget* answer(int button) const { return answers_[button]; }
    QWidget* mark(int m) const { return marks_[m]; }
    // The rectangles of the window's labels, to aim clicks at.
    const std::vector<QRect>& labelRects() const { return labels_; }

private:
    QWidget* child(const QString& name);

    TForm1* form_ = nullptr;
    bool ok_ = false;
    QString problem_;
    std::array<QWidget*, 13> answers_{};
    std::array<QWidget*, 13> marks_{};
    QWidget* grade_ = nullptr;
    QWidget* exit_ = nullptr;
    QWidget* ok2_ = nullptr;
    QWidget* review_ = nullptr;
    std::vector<QRect> labels_;
    std::vector<std::pair<QWidget*, QPoint>> fixed_;  // labels and marks where they stood at start
};

// Random events, weighted so that showing buttons (inside and on their edges), hidden buttons'
// old spots, empty gaps, labels, marks and the bare background are all hit often. It never aims at
// "выход" and never presses it from the keyboard: closing the window would end the sequence.
class EventSource {
public:
    // Each sequence has its own shyness of answering, so that some answer everything at once and
    // others grade and review half-answered boards for a long time, and its own knowledge of the
    // right answers, so that every grade comes up.
    explicit EventSource(unsigned long long seed);
    Event next(const Window& window, const exercise::Model& model);
    double shyness() const { return shyness_; }

private:
    int uniform(int low, int high);  // low to high, both included
    bool chance(double p);
    QPoint in(const QRect& r, bool edges);
    QPoint aimClick(const Window& window, const exercise::Model& model, QString& aim);

    // Whether pressing the button would answer a question and the sequence holds back from it.
    bool holdsBack(const exercise::Model& model, const QString& button);

    std::mt19937_64 rng_;
    double shyness_ = 0;  // how likely an event that would answer a question is replaced
    double knowledge_ = 0;  // how likely one that would answer it wrongly is replaced
};

unsigned long long envNumber(const char* name, unsigned long long fallback);

}  // namespace drive
