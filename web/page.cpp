// The program's side of its web page (index.html, start.js).
//
// Qt 6.4's wasm platform draws the window into one canvas and tells the browser's screen reader
// nothing. The page therefore keeps an accessible mirror of the window: a hidden HTML button for
// each button the keyboard reaches, in the window's keyboard order, named and described as the
// window's accessible objects are, and a live region that speaks what the window announces. This
// file follows the window's accessibility events, hands the page what it shows, and runs a mirror
// button's press as a screen reader's press of the control.
//
// In a browser the event loop never returns and the program cannot end: when its last window has
// closed, the page is told, and says that the exercise has ended.

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using emscripten::val;

// The functions the page handed to this instance of the program when it started it.
val page()
{
    return val::module_property("lorvantePage");
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The controls the page has been told of, by the number it knows each by.
std::vector<QPointer<QWidget>> controls;

int idOf(QWidget* control)
{
    const auto known = std::find(controls.begin(), controls.end(), control);
    if (known != controls.end())
        return static_cast<int>(known - controls.begin());
    controls.emplace_back(control);
    return static_cast<int>(controls.size()) - 1;
}

QWidget* controlOf(int id)
{
    return id >= 0 && id < static_cast<int>(controls.size()) ? controls[static_cast<std::size_t>(id)].data() : nullptr;
}

QWidget* shownWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            return window;
    return nullptr;
}

QAccessibleActionInterface* pressable(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return nullptr;
    return actions;
}

// The buttons that Tab reaches, in the order it reaches them, and the one with the focus.
void mirror()
{
    val buttons = val::array();
    if (QWidget* window = shownWindow()) {
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
            if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || !pressable(w))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
            val button = val::object();
            button.set("id", idOf(w));
            button.set("name", utf8(accessible->text(QAccessible::Name)));
            button.set("description", utf8(accessible->text(QAccessible::Description)));
            buttons.call<void>("push", button);
        }
    }
    QWidget* focused = QApplication::focusWidget();
    page().call<void>("mirror", buttons, focused ? idOf(focused) : -1);
}

// One look at the window once the events of a change have come in, not one for each of them.
bool mirrorPending = false;

void mirrorSoon()
{
    if (mirrorPending)
        return;
    mirrorPending = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            mirrorPending = false;
            mirror();
        },
        Qt::QueuedConnection);
}

void followAccessibility(QAccessibleEvent* event)
{
    // A notification that shows is what the window has a screen reader speak at once.
    if (event->type() == QAccessible::ObjectShow) {
        QAccessibleInterface* accessible = event->accessibleInterface();
        if (accessible && accessible->role() == QAccessible::Notification)
            page().call<void>("announce", utf8(accessible->text(QAccessible::Name)));
    }
    mirrorSoon();
}

void press(int id)
{
    if (QWidget* control = controlOf(id))
        if (QAccessibleActionInterface* actions = pressable(control))
            actions->doAction(QAccessibleActionInterface::pressAction());
}

// The mirror button of `id` has the page's focus: the window's focus goes with it.
void focus(int id)
{
    if (QWidget* control = controlOf(id))
        control->setFocus(Qt::TabFocusReason);
}

void start()
{
    // Qt sends accessibility events only where its platform says a screen reader listens.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QAccessible::installUpdateHandler(followAccessibility);
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [] { page().call<void>("ended"); });
    mirror();
}

void prepare()
{
    // Quitting would end the program's runtime under the page, which the browser reports as an
    // error; the page takes over instead.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Once the application and its window are made, in the event loop.
    QMetaObject::invokeMethod(QCoreApplication::instance(), start, Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(prepare)

EMSCRIPTEN_BINDINGS(lorvante_page)
{
    emscripten::function("lorvantePress", &press);
    emscripten::function("lorvanteFocus", &focus);
}
