#include "accessibility.h"
#include "forms.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QScreen>
#include <QWindow>

#include <cstdint>
#include <cstring>

// The window manager tells of a new frame only through the window's _NET_FRAME_EXTENTS property,
// which Qt reads but reports with no event of its own. Any change of one of the window's
// properties makes the form look at its frame again, once Qt has seen the change.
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
    scheduleFit();
}

bool TForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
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

// A window manager changes a window in several steps (frame, state, geometry), each an event of
// its own: the form looks once all that has come in has been handled.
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

void TForm::fitToFrame()
{
    if (outer_.isNull() || !isVisible() || !windowHandle())
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        away_ = true;
        return;
    }
    const QMargins frame = windowHandle()->frameMargins();
    if (!placed_) {
        if (const QScreen* s = screen())
            outer_.moveTopLeft(insideWorkArea(outer_, s->availableGeometry()));
        placed_ = true;
        fit(frame, outer_);
    } else if (away_ || frame != fitted_) {
        // Back from maximised or minimised, or framed anew: the outer frame where it stood.
        fit(frame, outer_);
    } else {
        // Neither the frame nor the state changed: the user has moved or resized the window.
        outer_ = windowHandle()->frameGeometry();
    }
    away_ = false;
}

void TForm::fit(const QMargins& frame, const QRect& outer)
{
    fitted_ = frame;
    resize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
    move(outer.topLeft());
}
