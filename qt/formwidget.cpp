#include "formwidget.h"

#include "platform.h"
#include "style.h"
#include "widgets.h"

#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

// The form as the form layer has it: it holds what it shows, and its widget shows it.

TForm::TForm() : peer_(std::make_unique<Peer>(this)) {}

TForm::~TForm()
{
    while (!controls_.empty()) {
        TControl* last = controls_.back();
        controls_.pop_back();
        delete last;
    }
}

void TForm::SetCaption(const std::string& caption)
{
    caption_ = caption;
    peer_->widget.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void TForm::SetColor(TColor color)
{
    color_ = color;
    peer_->widget.SetColor(color);
}

void TForm::SetFont(const TFont& font)
{
    font_ = font;
    peer_->widget.setFont(toQFont(font));
}

void TForm::SetOuterBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    peer_->widget.SetOuterBounds(left, top, width, height);
}

void TForm::Close()
{
    peer_->widget.close();
}

void TForm::Announce(const std::string& text)
{
    peer_->widget.Announce(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// A desktop program is graded by its window alone.
void TForm::ReportResult(int, int, bool) {}

namespace qtforms {

FormWidget::FormWidget(TForm* form) : form_(form)
{
    installAccessibleFactory();
    setAutoFillBackground(true);
}

FormWidget::~FormWidget() = default;

void FormWidget::SetColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(color));
    setPalette(p);
}

void FormWidget::SetOuterBounds(int left, int top, int width, int height)
{
    outer_ = QRect(left, top, width, height);
    placed_ = false;
    // At once, so that the native window is made where it is to stand: a window manager may place
    // a window by where it was made and take no later move.
    if (!windowHandle())
        place();
}

void FormWidget::ExpectFrame(const QMargins& frame)
{
    expected_ = frame;
    if (placed_ && !windowHandle())
        place();
}

namespace {

// The place nearest to the given one where an outer frame lies wholly inside the work area, or,
// where it is too large for that, where at least its top-left corner and title bar do.
QPoint insideWorkArea(const QRect& outer, const QRect& area)
{
    const int x = std::max(area.left(), std::min(outer.left(), area.left() + area.width() - outer.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.top() + area.height() - outer.height()));
    return {x, y};
}

}  // namespace

bool FormWidget::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        if (!shownBefore_) {
            shownBefore_ = true;
            chainKeyboardOrder();
        }
        if (!placed_)
            place();
        if (windowHandle()) {
            // A fit that the window manager carries out only once it has given the window yet
            // another frame brings no move or resize, for Qt took the asked-for geometry as the
            // window's when it asked: the expose of the grown client area tells of it.
            windowHandle()->installEventFilter(this);
            if (!watch_)
                watch_ = windowing::platform().watchFrame(windowHandle(), [this] { scheduleFit(); });
        }
        scheduleFit();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        scheduleFit();
        break;
    case QEvent::Paint:
        if (!painted_) {
            painted_ = true;
            if (expected_)
                scheduleFit();  // the window manager's steps held back until now
        }
        break;
    default:
        break;
    }
    return handled;
}

// The controls' widgets in the form's keyboard order, the first with the focus, which it takes as
// soon as the window is active.
void FormWidget::chainKeyboardOrder()
{
    std::vector<const TControl*> order;
    for (const TControl* control : form_->Controls())
        if (control->TabOrder() >= 0)
            order.push_back(control);
    std::ranges::stable_sort(order, {}, &TControl::TabOrder);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1]->peer().widget(), order[i]->peer().widget());
    if (!order.empty())
        order.front()->peer().widget()->setFocus();
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        scheduleFit();
    return QWidget::eventFilter(watched, event);
}

// Before the window is first mapped, so that the window manager finds it at its place: the client
// area inside the outer frame the window manager said it will put around it; else the outer
// frame's top-left corner, with the frame Qt knows of so far (none, as a rule); or, where the
// native window was there before the form had its bounds, when it is first shown.
void FormWidget::place()
{
    if (outer_.isNull())
        return;
    if (const QScreen* s = screen())
        outer_.moveTopLeft(insideWorkArea(outer_, s->availableGeometry()));
    const QMargins frame = expected_ ? *expected_ : windowHandle() ? windowHandle()->frameMargins() : QMargins();
    fitted_ = frame;
    placed_ = true;
    firstFrame_ = true;
    if (expected_) {
        setGeometry(outer_.marginsRemoved(frame));
        return;
    }
    resize(outer_.size().shrunkBy(frame));
    move(outer_.topLeft());
}

// A window manager changes a window in several steps (frame, state, geometry), each an event of
// its own: the form looks once those that have come in are handled, and then asks the windowing
// system how things stand.
void FormWidget::scheduleFit()
{
    // Until the first paint, which is of the expected frame, the window manager's steps wait: the
    // answers to the questions asked of the windowing system would keep the first paint waiting.
    if (expected_ && !painted_)
        return;
    if (fitPending_)
        return;
    fitPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        fitPending_ = false;
        fitToFrame();
    }, Qt::QueuedConnection);
}

// A window manager can drop a request that comes while it takes over the screen from another one
// (openbox, started with --replace on a busy machine), and then sends nothing that would bring the
// form to look again. So the form looks again a little later, a few times, each time longer, and
// asks again where the client area is still as it was.
void FormWidget::askAgainLater(const QRect& client)
{
    constexpr int Tries = 4;
    if (asked_->due) {
        asked_->due = false;
        ++asked_->again;
        // Qt takes the asked-for geometry as the window's until the windowing system tells it
        // otherwise, and would not ask again for a geometry it takes the window to have.
        setGeometry(client);
        setGeometry(asked_->to);
    }
    if (asked_->waiting || asked_->again >= Tries)
        return;
    asked_->waiting = true;
    QTimer::singleShot(150 << asked_->again, this, [this] {
        if (!asked_)
            return;
        asked_->waiting = false;
        asked_->due = true;
        fitToFrame();
    });
}

void FormWidget::fitToFrame()
{
    if (!placed_ || !isVisible() || !windowHandle())
        return;
    const windowing::WindowFacts now = windowing::platform().facts(windowHandle());
    if (!now.settled)
        return;
    if (now.away) {
        awayFrame_ = now.frame;
        return;
    }
    if (now.frame == fitted_) {
        awayFrame_.reset();
        // Framed as fitted: from now on the outer frame's corner is where it is seen, which is the
        // user's once they move the window.
        if (now.client.size() == outer_.size().shrunkBy(fitted_)) {
            corner_ = now.client.topLeft() - QPoint(fitted_.left(), fitted_.top());
            firstFrame_ = false;
            asked_.reset();
            return;
        }
        // Another size is the user's resize, which stays; the size the form asked to change is a
        // request not carried out yet.
        if (asked_ && now.client.size() == asked_->from)
            askAgainLater(now.client);
        return;
    }
    // A window manager gives a maximised window back in steps (openbox: the normal state, then
    // the frame, then the geometry). While it still shows the frame the window had maximised, or
    // the client area is not of the size the form gave it, it has not done yet, and the steps to
    // come bring the look here again. A client area of another size is also the user's resize,
    // which stays.
    if ((awayFrame_ && now.frame == *awayFrame_) || now.client.size() != outer_.size().shrunkBy(fitted_))
        return;
    // Framed anew in the normal state. The first frame goes where the window was placed; a later
    // one where the outer frame stood before, as last seen with the frame it had: by now the
    // window manager may have moved the client area to keep the frame's corner (mutter does), or
    // not.
    const QPoint corner = firstFrame_ ? outer_.topLeft() : corner_;
    firstFrame_ = false;
    fitted_ = now.frame;
    asked_ = Asked{now.client.size(), QRect(corner + QPoint(now.frame.left(), now.frame.top()), outer_.size().shrunkBy(now.frame))};
    setGeometry(asked_->to);
}

}  // namespace qtforms
