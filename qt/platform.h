#pragma once

// What the form layer asks of the windowing system beneath Qt, where Qt alone does not tell or do
// it: which of Qt's platforms to start on, the frame a window manager will put around the window
// and has put around it, and whether Qt's own teardown is safe at the end. Each desktop's folder
// of the tree (linux/, windows/) gives its answers by defining windowing::platform(); what is not
// overridden is what Qt knows by itself, for a platform with no window manager to ask.

#include <QByteArray>
#include <QMargins>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWindow;

// In a namespace of its own: a static program holds the toolkit's platform code too, whose own
// names would otherwise meet these.
namespace windowing {

// A top-level window as the windowing system has it at the moment it is asked.
struct WindowFacts {
    bool settled = false;  // shown and framed, not halfway through the window manager's framing
    bool away = false;     // maximised, minimised or full screen
    QMargins frame;        // the visible frame: title bar and borders, without any shadow
    QRect client;          // the client area on the screen
};

// Ends a frame watch (see Platform::watchFrame) when it goes.
class FrameWatch {
public:
    virtual ~FrameWatch() = default;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Where the user has named no platform (QT_QPA_PLATFORM), names the one to start on; what
    // stands in the way of starting, in one line in the user's terms, or nothing.
    virtual std::optional<std::string> choose() = 0;

    // Asks, before the toolkit starts, what frame the window manager will put around a window of
    // the program's class `name`, and returns at once; takeFrame() has its answer, if it has come
    // by then, and ends the asking. Only an estimate, which the form checks once it is framed.
    virtual void askFrame(const QByteArray& name);
    virtual std::optional<QMargins> takeFrame();

    // What the windowing system says of the window now, not what the events seen so far told.
    virtual WindowFacts facts(QWindow* window);

    // Has `lookAgain` called whenever the window may have been given a new frame that no event of
    // Qt's tells of, for as long as the watch lives; nothing where every change comes as an event.
    virtual std::unique_ptr<FrameWatch> watchFrame(QWindow* window, std::function<void()> lookAgain);

    // The display Qt was to open, as the user's environment names it, where there is one.
    virtual std::string displayName();

    // The package that brings Qt's platform plugin `plugin`, where the system has one to name.
    virtual std::string pluginPackage(const std::string& plugin);

    // Whether Qt's own teardown at the end may hang, so that the program ends without it.
    virtual bool teardownHangs();
};

// The platform the program is built for, defined by its platform folder.
Platform& platform();

}  // namespace windowing
