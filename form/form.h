#pragma once

// A top-level window whose outer frame (title bar and borders included) stands at a given place
// and size on the screen, inside the work area where it fits there. The frame is known only once
// the window manager has framed the window and may change later (another theme, decorations
// switched): the client area is fitted again each time, in the normal state only. Maximised,
// minimised or full screen, the window is the window manager's, which gives it back as it was.
// Where the user moves or resizes it, it stays so. It lays out nothing inside.

#include "accessibility.h"
#include "look.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace windowing {
class FrameWatch;
}

class TForm : public QWidget {
    Q_OBJECT
public:
    TForm();
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    void SetColor(TColor color);
    void SetOuterBounds(int left, int top, int width, int height);
    QRect OuterBounds() const { return outer_; }
    // The frame the window manager is expected to put around the window, known before it is first
    // shown, so that it can be mapped at its final size.
    void ExpectFrame(const QMargins& frame);
    void Close() { close(); }
    // Has a screen reader speak `text` now, without moving the focus or changing what shows.
    void Announce(const QString& text) { announcer_.Announce(text); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void scheduleFit();
    void fitToFrame();
    void askAgainLater(const QRect& client);

    TAnnouncer announcer_{this};

    QRect outer_;            // the outer frame in the normal state
    std::optional<QMargins> expected_;
    QMargins fitted_;        // the frame the client area was last fitted to
    QPoint corner_;          // where the outer frame stood when last seen with that frame
    std::optional<QMargins> awayFrame_;  // the frame last seen maximised or minimised, until back
    bool placed_ = false;
    bool firstFrame_ = false;  // placed, and not yet fitted to a frame
    bool fitPending_ = false;
    bool painted_ = false;  // the window has been painted once
    struct Asked {
        QSize from;            // the client area's size when the form asked
        QRect to;              // the client area it asked for
        int again = 0;         // how many times it has asked again
        bool waiting = false;  // to look again later
        bool due = false;      // looking again later: to ask again if it is still as it was
    };
    std::optional<Asked> asked_;  // the last fit, until the client area is seen fitted
    std::unique_ptr<windowing::FrameWatch> watch_;
};
