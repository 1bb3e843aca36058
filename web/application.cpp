// The application in the browser: the page is its toolkit and the browser runs the event loop.
// main() returns once the main form is open; the application and its forms live on, as this
// file's own objects, until the page takes the exercise's end.
#include "application.h"

#include "elements.h"

namespace {

TApplication application;

}  // namespace

TApplication* Application = &application;

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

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
    return 0;
}

void TApplication::Peer::end() { application.forms_.clear(); }
