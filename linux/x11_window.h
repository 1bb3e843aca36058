#pragma once

// The program's window on an X server, asked of the server itself rather than of the events seen
// so far, which a window manager sends in several steps: its state and frame now, the frame a
// window manager will put around it before it exists, and the property changes that tell of a new
// frame. Nothing here changes the window.

#include "platform.h"

#include <QByteArray>
#include <QMargins>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

// What the X server says of the window, or nothing where no X server is behind it (another of
// Qt's platforms, or the offscreen one, which has an X11 interface without a server).
std::optional<windowing::WindowFacts> x11Facts(QWindow* window);

// The frame the window manager will put around the program's window, asked for before the toolkit
// has connected to the X server, over a connection of its own, for a stand-in window that is never
// mapped: the answer is in by the time the real window is placed, which can then be mapped at its
// final size.
class X11FrameEstimate {
public:
    X11FrameEstimate();
    ~X11FrameEstimate();
    X11FrameEstimate(const X11FrameEstimate&) = delete;
    X11FrameEstimate& operator=(const X11FrameEstimate&) = delete;

    // Asks and returns at once. The stand-in window carries the program's class (`name` for both
    // its parts, as the toolkit gives them) and window type.
    void Ask(const QByteArray& name);
    // The window manager's answer, if it has given one by now; the connection ends here.
    std::optional<QMargins> Take();

private:
    struct Asking;
    std::unique_ptr<Asking> asking_;
};

// A window manager tells of a new frame only through the window's _NET_FRAME_EXTENTS property,
// and Qt turns a change of it into no event of its own: `changed` is called on any change of one
// of the window's properties.
std::unique_ptr<windowing::FrameWatch> watchX11Properties(QWindow* window, std::function<void()> changed);
