#pragma once

// What the windowing system says of a top-level window at the moment it is asked: its state, the
// frame the window manager has put around it, and where its client area stands. On X11 the
// answer comes from the X server itself, not from the events seen so far, which a window manager
// sends in several steps; elsewhere it is what Qt knows. It changes nothing.

#include <QMargins>
#include <QRect>

class QWindow;

struct WindowFacts {
    bool settled = false;  // shown and framed, not halfway through the window manager's framing
    bool away = false;     // maximised, minimised or full screen
    QMargins frame;     // the visible frame: title bar and borders, without any shadow
    QRect client;       // the client area on the screen
};

WindowFacts windowFacts(QWindow* window);
