#pragma once

// What the program says while the toolkit starts: Qt's own messages, held back until it has
// started and then printed, or turned into the one line that says why it cannot start; and
// whether the window's texts have a face. Each says what is wrong in the user's terms, in one
// line on standard error.

// Qt's messages while it starts are held back and printed, each with its category, once it has
// started. Where it cannot start, the one line that says why and exit status 1.
void holdStartupMessages();
void releaseStartupMessages();

// Says so, in one line, where none of the window's faces is installed.
void checkFonts();
