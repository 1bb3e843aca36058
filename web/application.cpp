// The application in the browser: the page is its toolkit and the browser runs the event loop.
// Run() opens the main form and leaves the program without returning from main(), so that the
// application and its forms, made there, live on until the page takes the exercise's end.
#include "application.h"

#include "elements.h"

#include <emscripten/emscripten.h>

TApplication* Application = nullptr;

TApplication::TApplication()
{
    Application = this;
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {}

// The page carries the icon (icon.png, the same pixels) and knows no desktop entry.
void TApplication::SetIcon(const TImage&) {}

void TApplication::SetDesktopName(const std::string&) {}

void TApplication::creating() {}

int TApplication::Run()
{
    if (TForm* main = MainForm()) {
        main->peer().open = true;
        lorvante_open(main->peer().element);
    }
    // The stack stays as it is: what main() made is kept, and the runtime stays for the clicks.
    emscripten_exit_with_live_runtime();
}

void TApplication::Peer::end()
{
    if (Application)
        Application->forms_.clear();
}
