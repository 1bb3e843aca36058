#include "bridge.h"

#include "formwidget.h"
#include "widgets.h"

QWidget* widgetOf(const TForm& form)
{
    return &form.peer().widget;
}

QWidget* widgetOf(const TControl& control)
{
    return control.peer().widget();
}
