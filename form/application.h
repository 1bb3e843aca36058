#pragma once

// The application: it starts the implementation's toolkit or page, owns the forms, and runs the
// event loop until the main form (the first one created) has closed. It takes no command line and
// keeps nothing.
//
// Free of any toolkit: the implementation defines the functions declared here without a body.

#include "form.h"
#include "image.h"

#include <memory>
#include <string>
#include <vector>

class TApplication {
public:
    class Peer;

    TApplication();
    ~TApplication();

    // Starts the toolkit. Where no display can be opened it says so in one line on standard error
    // and ends the program with status 1.
    void Initialize();

    // The program's icon, shown by the windowing system with its windows.
    void SetIcon(const TImage& icon);
    // The name the desktop knows the program by (its desktop entry, without ".desktop").
    void SetDesktopName(const std::string& name);

    // Makes a form and stores it in `reference`; the application owns it.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        creating();
        auto form = std::make_unique<Form>();
        reference = form.get();
        forms_.push_back(std::move(form));
    }

    // Shows the main form and runs the event loop; the program's exit status.
    int Run();

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    Peer& peer() const { return *peer_; }

private:
    // Whatever the implementation must do before a form is made.
    void creating();

    std::unique_ptr<Peer> peer_;
    std::vector<std::unique_ptr<TForm>> forms_;  // the first is the main form
};

extern TApplication* Application;
