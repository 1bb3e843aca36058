/*
 * Plays random user input on a real window and on a model of it side by side, then lists where the
 * two disagree. EventSource::next picks an event from the model's current state, Window::apply
 * carries it out on both, and Window::differences reads the widgets back and compares. The model
 * is never corrected from the window, so both must start fresh together and see the same events in
 * the same order. A Window is usable only when ok() is true; otherwise widget pointers may be
 * null. Random choices come from one seeded generator, so a seed can replay a sequence.
 */
#include "driver.h"

#include "bridge.h"
#include "form1.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include <cstdlib>

namespace drive {

namespace {

QString where(QPoint p) { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); }

QString nameOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("nothing");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

}  // namespace

QString Event::text() const
{
    switch (kind) {
    case Click:
        // The two-argument arg fills both places in one pass, so a percent sign inside aim can't
        // be taken for a placeholder.
        return QStringLiteral("click %1 aimed at %2").arg(where(at), aim);
    case DoubleClick:
        return QStringLiteral("double click %1 aimed at %2").arg(where(at), aim);
    case Slide:
        return QStringLiteral("press at %1 aimed at %2, release at %3").arg(where(at), aim, where(to));
    case Tab:
        return QStringLiteral("Tab");
    case Backtab:
        return QStringLiteral("Shift+Tab (Backtab)");
    case ShiftTab:
        return QStringLiteral("Shift+Tab (Tab with Shift)");
    case Space:
        return QStringLiteral("Space");
    case Enter:
        return QStringLiteral("Enter (keypad)");
    case Return:
        return QStringLiteral("Return");
    case Escape:
        return QStringLiteral("Escape");
    case Resize:
        return QStringLiteral("resize to %1x%2").arg(at.x()).arg(at.y());
    }
    return {};
}

unsigned long long envNumber(const char* name, unsigned long long fallback)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return fallback;
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex and leading-zero octal, so 0x10 gives 16 and 010 gives 8. The
    // whole text must be a number: 12x leaves end at the x and yields the fallback.
    const unsigned long long n = std::strtoull(value, &end, 0);
    return end && *end == '\0' ? n : fallback;
}

Window::Window()
{
    form_ = new TForm1;
    for (int i = 1; i <= 12; ++i) {
        answers_[i] = child(exercise::answerName(i));
        marks_[i] = child(exercise::markName(i));
    }
    grade_ = child(QStringLiteral("Label17"));
    exit_ = child(QStringLiteral("Button1"));
    ok2_ = child(QStringLiteral("Button2"));
    review_ = child(QStringLiteral("Button3"));
    // Tested only after all the lookups, so that problem_ names every missing control at once.
    // Returning here leaves ok_ false and the window unshown.
    if (!problem_.isEmpty())
        return;
    window()->show();
    if (!QTest::qWaitForWindowExposed(window())) {
        problem_ = QStringLiteral("the window was never exposed");
        return;
    }
    if (!QTest::qWaitForWindowActive(window())) {
        problem_ = QStringLiteral("the window never became active");
        return;
    }
    QCoreApplication::processEvents();
    // Records where the labels stand once pending events have run. labels_ keeps whole rectangles
    // for aiming; fixed_ keeps only positions, so a label may change size with its text without
    // being reported.
    for (const TControl* control : form_->Controls())
        if (dynamic_cast<const TLabel*>(control)) {
            QWidget* label = widgetOf(*control);
            labels_.push_back(label->geometry());
            fixed_.emplace_back(label, label->pos());
        }
    for (int m = 1; m <= 12; ++m)
        fixed_.emplace_back(marks_[m], marks_[m]->pos());
    ok_ = true;
}

Window::~Window()
{
    // Deletes the form first, then delivers the deletions Qt has put off, so that none of them is
    // left pending when another window is created.
    delete form_;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QWidget* Window::window() const { return widgetOf(*form_); }

// Finds a control by name and gives its widget. Problems are appended to problem_, so several
// lookups can fail and all be told. The object name must match as well, since the focus check
// compares object names with the model's names.
QWidget* Window::child(const QString& name)
{
    const TControl* control = form_->FindControl(name.toStdString());
    if (!control) {
        problem_ += QStringLiteral("no control named %1; ").arg(name);
        return nullptr;
    }
    QWidget* w = widgetOf(*control);
    if (w->objectName() != name)
        problem_ += QStringLiteral("the widget of %1 is named %2; ").arg(name, w->objectName());
    return w;
}

QSize Window::clientSize() const { return window()->size(); }

// Events go to the QWindow, so Qt itself decides which widget lies under the point or holds the
// focus, as for a user. The input is paired with the model call expected to have the same effect.
// Escape and a resize have no model call: they are expected to change nothing that the model
// tracks.
void Window::apply(const Event& e, exercise::Model& model)
{
    QWindow* window = this->window()->windowHandle();
    switch (e.kind) {
    case Event::Click:
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, e.at);
        model.click(e.at);
        break;
    case Event::DoubleClick:
        // A double click counts as two clicks, and the model looks up the button again for the
        // second. At (80, 80) the first click sends BitBtn1 to its gap at (120, 40), so the second
        // finds nothing there.
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, e.at);
        model.click(e.at);
        model.click(e.at);
        break;
    case Event::Slide:
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, e.at);
        QTest::mouseMove(window, e.to);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, e.to);
        model.slide(e.at, e.to);
        break;
    case Event::Tab:
        QTest::keyClick(window, Qt::Key_Tab);
        model.tab(true);
        break;
    case Event::Backtab:
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        model.tab(false);
        break;
    case Event::ShiftTab:
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        model.tab(false);
        break;
    case Event::Space:
        QTest::keyClick(window, Qt::Key_Space);
        model.pressFocused();
        break;
    case Event::Enter:
        QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
        model.pressFocused();
        break;
    case Event::Return:
        QTest::keyClick(window, Qt::Key_Return);
        model.pressFocused();
        break;
    case Event::Escape:
        QTest::keyClick(window, Qt::Key_Escape);
        break;
    case Event::Resize:
        this->window()->resize(e.at.x(), e.at.y());
        break;
    }
    QCoreApplication::processEvents();
}

QStringList Window::differences(const exercise::Model& model) const
{
    QStringList out;
    auto expect = [&out](bool same, const QString& what) {
        if (!same)
            out << what;
    };
    const bool open = window()->isVisible();
    expect(open == !model.closed, QStringLiteral("window: expected %1, seen %2")
                                      .arg(model.closed ? "closed" : "open", open ? "open" : "closed"));
    // Children of a closed window report themselves hidden, so comparing further would only add
    // false differences.
    if (!open)
        return out;
    for (int b = 1; b <= 12; ++b) {
        QWidget* w = answers_[b];
        const bool shown = model.answerVisible(b);
        expect(w->isVisible() == shown, QStringLiteral("%1: expected %2, seen %3")
                                            .arg(exercise::answerName(b), shown ? "visible" : "hidden",
                                                 w->isVisible() ? "visible" : "hidden"));
        // Position matters only when both sides call the button visible; a hidden one may stand
        // anywhere, and a visibility mismatch is already reported.
        if (shown && w->isVisible())
            expect(w->pos() == model.answerPos(b), QStringLiteral("%1: expected at %2, seen at %3")
                                                       .arg(exercise::answerName(b), where(model.answerPos(b)),
                                                            where(w->pos())));
    }
    for (int m = 1; m <= 12; ++m)
        expect(marks_[m]->isVisible() == model.mark[m],
               QStringLiteral("%1: expected %2, seen %3")
                   .arg(exercise::markName(m), model.mark[m] ? "visible" : "hidden",
                        marks_[m]->isVisible() ? "visible" : "hidden"));
    // The static cast is unchecked: Label17's widget has to be a QLabel.
    const QString grade = static_cast<QLabel*>(grade_)->text();
    expect(grade == model.grade,
           QStringLiteral("Label17: expected \"%1\", seen \"%2\"").arg(model.grade, grade));
    expect(review_->isVisible() == model.reviewShown,
           QStringLiteral("Button3: expected %1, seen %2")
               .arg(model.reviewShown ? "visible" : "hidden", review_->isVisible() ? "visible" : "hidden"));
    const QString focus = nameOf(QApplication::focusWidget());
    expect(focus == model.focus, QStringLiteral("focus: expected on %1, seen on %2").arg(model.focus, focus));
    expect(exit_->geometry() == exercise::exitRect, QStringLiteral("Button1 moved"));
    expect(ok2_->geometry() == exercise::gradeRect, QStringLiteral("Button2 moved"));
    expect(review_->geometry() == exercise::reviewRect, QStringLiteral("Button3 moved"));
    for (const auto& [w, at] : fixed_)
        expect(w->pos() == at, QStringLiteral("%1: moved from %2 to %3").arg(nameOf(w), where(at), where(w->pos())));
    return out;
}

EventSource::EventSource(unsigned long long seed) : rng_(seed)
{
    // Each table is drawn from once per sequence. With shyness 0.998 only about 1 in 500 attempts
    // at an open question gets through; with knowledge 1 a wrong answer never does.
    static constexpr double shyness[] = {0, 0.9, 0.99, 0.998};
    static constexpr double knowledge[] = {0, 0.5, 0.8, 1};
    shyness_ = shyness[uniform(0, 3)];
    knowledge_ = knowledge[uniform(0, 3)];
}

bool EventSource::holdsBack(const exercise::Model& model, const QString& button)
{
    if (!button.startsWith(QLatin1String("BitBtn")))
        return false;
    const int b = button.mid(6).toInt();
    const int q = exercise::questionOf(b);
    if (model.chosen[q] != 0)
        return false;
    // The two draws are independent. With shyness 0.9 and knowledge 0.5 a right button passes one
    // time in ten, a wrong one one time in twenty.
    return chance(shyness_) || (b != exercise::rightButtonOf(q) && chance(knowledge_));
}

int EventSource::uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

bool EventSource::chance(double p) { return std::bernoulli_distribution(p)(rng_); }

QPoint EventSource::in(const QRect& r, bool edges)
{
    // QRect's right and bottom are the last pixels inside, which suits uniform's inclusive bounds.
    // For BitBtn1 at (72, 72), 65 wide, right() is 136, and an off of 1 below aims at 137, just
    // outside.
    if (!edges)
        return {uniform(r.left(), r.right()), uniform(r.top(), r.bottom())};
    // A pixel of the rectangle's outermost ring, or just outside it.
    const int off = chance(0.25) ? 1 : 0;
    switch (uniform(0, 3)) {
    case 0:
        return {uniform(r.left(), r.right()), r.top() - off};
    case 1:
        return {uniform(r.left(), r.right()), r.bottom() + off};
    case 2:
        return {r.left() - off, uniform(r.top(), r.bottom())};
    default:
        return {r.right() + off, uniform(r.top(), r.bottom())};
    }
}

QPoint EventSource::aimClick(const Window& window, const exercise::Model& model, QString& aim)
{
    // Cumulative limits: 32% showing buttons, 14% empty spots, 16% labels and rows, 14% marks,
    // then 8% for the grown part if there is one. The remaining 16%, or 24% without a grown part,
    // goes anywhere.
    const int pick = uniform(0, 99);
    if (pick < 32) {  // a showing button
        std::vector<std::pair<QString, QRect>> shown;
        for (int b = 1; b <= 12; ++b)
            if (model.answerVisible(b))
                shown.emplace_back(exercise::answerName(b), QRect(model.answerPos(b), exercise::AnswerSize));
        // The commands as often as an answer button each, and more once fewer answers are left.
        for (int i = 0; i < 2; ++i) {
            shown.emplace_back(QStringLiteral("Button2"), exercise::gradeRect);
            if (model.reviewShown)
                shown.emplace_back(QStringLiteral("Button3"), exercise::reviewRect);
        }
        const auto& [name, rect] = shown[uniform(0, static_cast<int>(shown.size()) - 1)];
        const bool edges = chance(0.2);
        aim = name + (edges ? QStringLiteral(" (edge)") : QString());
        return in(rect, edges);
    }
    if (pick < 46) {  // where no button shows: a hidden one's or a moved one's old spot, an empty gap
        // Never ends up empty: an open question adds its gap, an answered one the old spots of
        // both its buttons. On a fresh board that makes six gaps and Button3's spot.
        std::vector<std::pair<QString, QRect>> spots;
        for (int b = 1; b <= 12; ++b)
            if (model.answerPos(b) != exercise::homeOf(b) || !model.answerVisible(b))
                spots.emplace_back(exercise::answerName(b) + QStringLiteral("'s old spot"),
                                   QRect(exercise::homeOf(b), exercise::AnswerSize));
        for (int q = 1; q <= exercise::Questions; ++q)
            if (model.chosen[q] == 0)
                spots.emplace_back(QStringLiteral("the empty gap of question %1").arg(q),
                                   QRect(exercise::gapOf(q), exercise::AnswerSize));
        if (!model.reviewShown)
            spots.emplace_back(QStringLiteral("hidden Button3's spot"), exercise::reviewRect);
        const auto& [name, rect] = spots[uniform(0, static_cast<int>(spots.size()) - 1)];
        aim = name;
        return in(rect, false);
    }
    if (pick < 62) {  // a label, or a sentence's row, or the grade's place
        const auto& labels = window.labelRects();
        // Two values past the last label index stand for the other targets: size() means a
        // sentence row, size() + 1 the grade's place.
        const int which = uniform(0, static_cast<int>(labels.size()) + 1);
        if (which < static_cast<int>(labels.size())) {
            aim = QStringLiteral("a label");
            return in(labels[which], false);
        }
        if (which == static_cast<int>(labels.size())) {
            const int q = uniform(1, exercise::Questions);
            aim = QStringLiteral("sentence row %1").arg(q);
            return {uniform(exercise::numberLabelLeft, 340), uniform(exercise::rowTop(q), exercise::rowTop(q) + 19)};
        }
        aim = QStringLiteral("the grade's place");
        return in(QRect(exercise::gradeLabelPos, QSize(240, 20)), false);
    }
    if (pick < 76) {  // a mark, shown or not
        const int m = uniform(1, 12);
        aim = exercise::markName(m) + (model.mark[m] ? QString() : QStringLiteral(" (hidden)"));
        return in(exercise::markRect(m), chance(0.15));
    }
    const QSize size = window.clientSize();
    if (pick < 84 && (size.width() > exercise::ClientSize.width() || size.height() > exercise::ClientSize.height())) {
        aim = QStringLiteral("the window's grown part");
        // The min keeps uniform's lower bound from passing its upper one when the window is wider
        // but shorter than ClientSize: at 900 x 300 it gives 299, the bottom row alone.
        return chance(0.5) && size.width() > exercise::ClientSize.width()
                   ? QPoint(uniform(exercise::ClientSize.width(), size.width() - 1), uniform(0, size.height() - 1))
                   : QPoint(uniform(0, size.width() - 1),
                            uniform(std::min(exercise::ClientSize.height(), size.height() - 1), size.height() - 1));
    }
    aim = QStringLiteral("anywhere");
    return {uniform(0, size.width() - 1), uniform(0, size.height() - 1)};
}

Event EventSource::next(const Window& window, const exercise::Model& model)
{
    Event e;
    const int pick = uniform(0, 99);
    if (pick < 60) {
        const int how = uniform(0, 99);
        e.kind = how < 90 ? Event::Click : how < 95 ? Event::DoubleClick : Event::Slide;
        const QRect client(QPoint(0, 0), window.clientSize());
        // The point must lie in the window, must not be (0,0) (which QTest takes for "the middle"),
        // and must not fall on "выход".
        for (int tries = 0;; ++tries) {
            // Each try aims afresh and rolls holdsBack again, so a shy sequence mostly ends up on
            // points that answer nothing, but still answers now and then.
            e.at = aimClick(window, model, e.aim);
            if (client.contains(e.at) && !e.at.isNull() && !exercise::exitRect.contains(e.at) &&
                !holdsBack(model, model.buttonAt(e.at)))
                break;
            if (tries > 50) {
                // (1,1) holds no button and isn't the null point, so giving up can't answer or
                // close anything.
                e.at = QPoint(1, 1);
                e.aim = QStringLiteral("the corner");
                break;
            }
        }
        if (e.kind == Event::Slide) {
            // Mostly a little, as a shaky hand does; sometimes far, off the button.
            const int reach = chance(0.6) ? 4 : 200;
            for (int tries = 0;; ++tries) {
                e.to = e.at + QPoint(uniform(-reach, reach), uniform(-reach, reach));
                if ((client.contains(e.to) && !e.to.isNull() && !exercise::exitRect.contains(e.to) &&
                     !holdsBack(model, model.buttonAt(e.to))) ||
                    tries > 50)
                    break;
            }
            // When the tries run out, an unusable release point is replaced by the press point,
            // which turns the slide into a plain click.
            if (!client.contains(e.to) || e.to.isNull() || exercise::exitRect.contains(e.to))
                e.to = e.at;
        }
        return e;
    }
    if (pick < 69)
        e.kind = Event::Tab;
    else if (pick < 73)
        e.kind = Event::Backtab;
    else if (pick < 76)
        e.kind = Event::ShiftTab;
    else if (pick < 84)
        e.kind = Event::Space;
    else if (pick < 88)
        e.kind = Event::Enter;
    else if (pick < 92)
        e.kind = Event::Return;
    else if (pick < 95)
        e.kind = Event::Escape;
    else {
        e.kind = Event::Resize;
        // Sometimes smaller, sometimes larger than the window's own size, sometimes back to it.
        if (chance(0.2))
            e.at = QPoint(exercise::ClientSize.width(), exercise::ClientSize.height());
        else
            e.at = QPoint(uniform(120, 1100), uniform(90, 760));
        return e;
    }
    // Tab stands in for a press that must not happen, which also moves the focus on, so the next
    // key press meets another button.
    if ((e.kind == Event::Space || e.kind == Event::Enter || e.kind == Event::Return) &&
        (model.focus == QLatin1String("Button1") || holdsBack(model, model.focus)))
        e.kind = Event::Tab;  // pressing "выход" would close the window
    return e;
}

}  // namespace drive
