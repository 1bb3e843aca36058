#include "accessibility.h"
#include "forms.h"
#include "windowfacts.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstring>

// A window manager tells of a new frame only through the window's _NET_FRAME_EXTENTS property,
// and Qt turns a change of it into no event of its own. Any change of one of the window's
// properties makes the form look at its frame again.
class FrameWatch : public QAbstractNativeEventFilter {
public:
    explicit FrameWatch(TForm* form) : form_(form) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        // An X PropertyNotify event: type 28 in the first byte (the top bit marks sent events),
        // the window in bytes 4 to 7.
        const auto* bytes = static_cast<const unsigned char*>(message);
        if ((bytes[0] & 0x7f) != 28)
            return false;
        std::uint32_t window;
        std::memcpy(&window, bytes + 4, sizeof window);
        if (form_->windowHandle() && window == form_->windowHandle()->winId())
            form_->scheduleFit();
        return false;
    }

private:
    TForm* form_;
};

TForm::TForm()
{
    installAccessibleFactory();
    setAutoFillBackground(true);
    watch_ = std::make_unique<FrameWatch>(this);
    QCoreApplication::instance()->installNativeEventFilter(watch_.get());
}

TForm::~TForm() = default;

void TForm::SetColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(color));
    setPalette(p);
}

void TForm::SetOuterBounds(int left, int top, int width, int height)
{
    outer_ = QRect(left, top, width, height);
    placed_ = false;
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

bool TForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        if (!placed_)
            place();
        scheduleFit();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        scheduleFit();
        break;
    default:
        break;
    }
    return handled;
}

// Before the window is first mapped, so that the window manager finds it at its place: the outer
// frame's top-left corner, with the frame Qt knows of so far (none, as a rule).
void TForm::place()
{
    if (outer_.isNull())
        return;
    if (const QScreen* s = screen())
        outer_.moveTopLeft(insideWorkArea(outer_, s->availableGeometry()));
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    fitted_ = frame;
    placed_ = true;
    firstFrame_ = true;
    resize(outer_.width() - frame.left() - frame.right(), outer_.height() - frame.top() - frame.bottom());
    move(outer_.topLeft());
}

// A window manager changes a window in several steps (frame, state, geometry), each an event of
// its own: the form looks once those that have come in are handled, and then asks the windowing
// system how things stand.
void TForm::scheduleFit()
{
    if (fitPending_)
        return;
    fitPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        fitPending_ = false;
        fitToFrame();
    }, Qt::QueuedConnection);
}

void TForm::fitToFrame()
{
    if (!placed_ || !isVisible() || !windowHandle())
        return;
    const WindowFacts now = windowFacts(windowHandle());
    if (!now.settled)
        return;
    if (now.away) {
        awayFrame_ = now.frame;
        return;
    }
    // Back in the normal state, a window manager may still show the frame and place it had while
    // maximised (openbox sets the state first, then the frame, then the geometry): that is no new
    // frame, and the steps still to come bring the look here again.
    if (awayFrame_ && now.frame == *awayFrame_ && now.frame != fitted_)
        return;
    awayFrame_.reset();
    if (now.frame == fitted_)
        return;
    // Framed anew in the normal state. The first frame goes where the window was placed; a later
    // one where the frame stood before: the client area, which the window manager leaves in place
    // (it was placed by its own corner since), less the frame it had.
    const QPoint corner = firstFrame_ ? outer_.topLeft() : now.client.topLeft() - QPoint(fitted_.left(), fitted_.top());
    firstFrame_ = false;
    fitted_ = now.frame;
    setGeometry(QRect(corner + QPoint(now.frame.left(), now.frame.top()),
                      QSize(outer_.width() - now.frame.left() - now.frame.right(),
                            outer_.height() - now.frame.top() - now.frame.bottom())));
}
