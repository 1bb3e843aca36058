#include "application.h"
#include "form1.h"
#include "icon.h"

int main()
{
    Application->Initialize();
    // The icon of the window and the desktop entry it belongs to, so that desktops show the two alike.
    Application->SetIcon(TImage{icon::size, icon::size, {icon::pixels, icon::pixels + icon::size * icon::size}});
    Application->SetDesktopName("org.lorvante.Lorvante");
    Application->CreateForm(Form1);
    return Application->Run();
}
