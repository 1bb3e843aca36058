#pragma once

// What the windowing system says of a top-level window at the moment it is asked: its state, the
// frame the window manager has put around it, and where its client area stands. On X11 the
// answer comes from the X server itself, not from the events seen so far, which a window manager
// sends in several steps; elsewhere it is what Qt knows. It changes nothing. And, before a window
// exists, the frame the window manager says it will put around one.

#include <QByteArray>
#include <QMargins>
#include <QRect>

#include <memory>
#include <optional>

class QWindow;

struct WindowFacts {
    bool settled = false;  // shown and framed, not halfway through the window manager's framing
    bool away = false;     // maximised, minimised or full screen
    QMargins frame;     // the visible frame: title bar and borders, without any shadow
    QRect client;       // the client area on the screen
};

WindowFacts windowFacts(QWindow* window);

// The frame the window manager will put around the program's window, asked for before the toolkit
// has connected to the X server, over a connection of its own, for a stand-in window that is never
// mapped: the answer is in by the time the real window is placed, which can then be mapped at its
// final size. Only an estimate, which the frame fitting checks once the window is framed; nothing
// on other platforms, or where the window manager has not answered in time.
class FrameEstimate {
public:
    FrameEstimate();
    ~FrameEstimate();
    FrameEstimate(const FrameEstimate&) = delete;
    FrameEstimate& operator=(const FrameEstimate&) = delete;

    // Asks and returns at once, where the toolkit is to run on X11. The stand-in window carries
    // the program's class (`name` for both its parts, as the toolkit gives them) and window type.
    void Ask(const QByteArray& name);
    // The window manager's answer, if it has given one by now; the connection ends here.
    std::optional<QMargins> Take();

private:
    struct Asking;
    std::unique_ptr<Asking> asking_;
};
