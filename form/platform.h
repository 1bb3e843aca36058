#pragma once

// Start-up and shutdown concerns of the application below its form layer: which of Qt's platforms
// to run on, what Qt says while it starts, whether the window's texts have a face, and how the
// program ends on Wayland. Each says what is wrong in the user's terms, in one line on standard
// error.

#include <optional>
#include <string>

// Where the user has named no platform (QT_QPA_PLATFORM): X11 wherever an X display is named,
// Xwayland included, for there the window stands at its place with the window manager's frame;
// Wayland only where no X display is. What stands in the way of either, or nothing.
std::optional<std::string> choosePlatform();

// Qt's messages while it starts are held back and printed, each with its category, once it has
// started. Where it cannot start, the one line that says why and exit status 1.
void holdStartupMessages();
void releaseStartupMessages();

// Says so, in one line, where none of the window's faces is installed.
void checkFonts();

// Whether the toolkit's own teardown at the end may hang: on Wayland (see endWithoutTeardown).
bool toolkitTeardownHangs();

// Ends the process with the status at once, once the program has released what it owns: Qt 6.4's
// Wayland teardown stops its two event threads one after the other, and one that was just handed
// a read can end without giving it back, so that the other waits for it for ever. The process's
// end closes the connection all the same; a sanitizer build checks for leaks on X11 only.
[[noreturn]] void endWithoutTeardown(int status);
