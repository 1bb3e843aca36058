#include "application.h"
#include "form1.h"
#include "icon.h"

#include <cstddef>
#include <cstdint>
#include <vector>

int main()
{
    TApplication application;
    Application->Initialize();
    // The icon of the window and the desktop entry it belongs to, so that desktops show the two alike.
    const std::size_t pixels = static_cast<std::size_t>(icon::size) * static_cast<std::size_t>(icon::size);
    Application->SetIcon(TImage{icon::size, icon::size, std::vector<std::uint32_t>(icon::pixels, icon::pixels + pixels)});
    Application->SetDesktopName("org.lorvante.Lorvante");
    Application->CreateForm(Form1);
    return Application->Run();
}
