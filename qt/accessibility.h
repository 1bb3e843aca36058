#pragma once

// How the form layer's controls show to a screen reader, where Qt's defaults do not fit them, and
// the one way this Qt and Orca have of telling a screen reader something it would not notice by
// itself. Nothing here draws or takes input: what the screen shows is the controls' own business.

#include <QString>
#include <QWidget>

// Installs, once, the accessibility factory for the form layer's own kinds of control.
void installAccessibleFactory();

// Sets a control's accessible description, which a screen reader speaks with the control when it
// gets the focus. An unchanged text is not set again, so a screen reader hears of no change.
void describeControl(QWidget* control, const QString& description);

// Drops the warnings Qt's AT-SPI bridge prints when a screen reader takes longer than the bridge's
// 100 ms to answer for a key: the bridge then hands the key to the window itself, as it should.
// Every other message goes on to the handler that was installed before.
void quietAccessibilityKeyTimeouts();

namespace qtforms {

// A notification for a screen reader: an empty widget without size, never seen, which a screen
// reader speaks, with its text, each time it is shown. Orca speaks neither a new name nor a new
// description of the focused control with this Qt (the bridge sends the object, not the text), and
// ignores renamed labels, but it speaks a notification that shows.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* owner);
    // Has `text` spoken now, even when it is the text of the last announcement.
    void Announce(const QString& text);
};

}  // namespace qtforms
