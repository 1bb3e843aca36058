#include "accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// To a screen reader a speed button is a picture, known by its accessible name, and a form is
// a window, known by its caption.
QAccessibleInterface* formsAccessible(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TSpeedButton"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    if (className == QLatin1String("TForm"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

void installAccessibleFactory()
{
    static const bool installed = (QAccessible::installFactory(formsAccessible), true);
    (void)installed;
}
