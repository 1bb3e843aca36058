#pragma once

// The Qt widget that shows a form or a control of the form layer, for the code that works with Qt
// itself beside the form layer: the tests of the window, the benchmark. The program's own code
// goes through the form layer alone.

class QWidget;
class TControl;
class TForm;

// The form's top-level window.
QWidget* widgetOf(const TForm& form);
// The control's widget, a child of its form's.
QWidget* widgetOf(const TControl& control);
