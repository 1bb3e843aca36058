#include "form1.h"

#include <QApplication>
#include <QIcon>

int main()
{
    TApplication application;
    Application->Initialize();
    // The icon of the window and the desktop entry it belongs to, so that desktops show the two alike.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.lorvante.Lorvante.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lorvante.Lorvante"));
    Application->CreateForm(Form1);
    return Application->Run();
}
