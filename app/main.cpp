#include "application.h"
#include "form1.h"
#include "icon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

int main()
{
    TApplication application;
    Application->Initialize();
    // The icon of the window and the desktop entry it belongs to, so that desktops show the two alike.
    const QImage image(reinterpret_cast<const uchar*>(icon::pixels), icon::size, icon::size, QImage::Format_ARGB32);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lorvante.Lorvante"));
    Application->CreateForm(Form1);
    return Application->Run();
}
