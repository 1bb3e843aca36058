#include "accessibility.h"
#include "forms.h"

#include <QWindow>

TForm::TForm()
{
    installAccessibleFactory();
    setAutoFillBackground(true);
}

void TForm::SetColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(color));
    setPalette(p);
}

void TForm::SetOuterBounds(int left, int top, int width, int height)
{
    outer_ = QRect(left, top, width, height);
    placed_ = false;
    fitToFrame();
}

bool TForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        fitToFrame();
        break;
    default:
        break;
    }
    return handled;
}

void TForm::fitToFrame()
{
    if (outer_.isNull())
        return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (placed_ && frame == fitted_)
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;  // fitted again once it is back to its normal state
    // Once placed, the window stays wherever the user has moved it; only its client area changes.
    const QPoint frameTopLeft = placed_ ? frameGeometry().topLeft() : outer_.topLeft();
    fitted_ = frame;
    placed_ = true;
    resize(outer_.width() - frame.left() - frame.right(), outer_.height() - frame.top() - frame.bottom());
    move(frameTopLeft);
}
