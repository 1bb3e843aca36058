#include "accessibility.h"

#include <QAccessibleWidget>

namespace {

// To a screen reader a speed button is a picture, known by its accessible name, a form is a
// window, known by its caption, and an announcer is a notification.
QAccessibleInterface* formsAccessible(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("qtforms::SpeedButtonWidget"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == QLatin1String("qtforms::FormWidget"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("qtforms::Announcer"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

QtMessageHandler passedOn = nullptr;

void dropKeyTimeouts(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The second is what the bridge says when the answer for a key it has already handed on
    // arrives after all.
    if (type == QtWarningMsg
        && (message.startsWith(QLatin1String("QSpiApplication::keyEventError"))
            || message.startsWith(QLatin1String("QSpiApplication::notifyKeyboardListenerCallback"))))
        return;
    passedOn(type, context, message);
}

}  // namespace

void installAccessibleFactory()
{
    static const bool installed = (QAccessible::installFactory(formsAccessible), true);
    (void)installed;
}

void describeControl(QWidget* control, const QString& description)
{
    if (control->accessibleDescription() != description)
        control->setAccessibleDescription(description);
}

void quietAccessibilityKeyTimeouts()
{
    QtMessageHandler previous = qInstallMessageHandler(dropKeyTimeouts);
    if (previous != dropKeyTimeouts)
        passedOn = previous;
}

namespace qtforms {

Announcer::Announcer(QWidget* owner) : QWidget(owner)
{
    installAccessibleFactory();
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Announcer::Announce(const QString& text)
{
    setAccessibleName(text);
    // The screen reader speaks the notification when it starts to show, so it is hidden first.
    hide();
    show();
}

}  // namespace qtforms
