#pragma once

// The application: it starts the toolkit on the platform the program is built for, owns the
// forms, and runs the event loop until the main form (the first one created) has closed. It takes
// no command line and keeps nothing.

#include "controls.h"
#include "form.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class QApplication;

class TApplication {
public:
    TApplication();
    ~TApplication();

    // Starts the toolkit. Where no display can be opened it says so in one line on standard error
    // and ends the program with status 1.
    void Initialize();

    // Makes a form; its labels are measured only once it is on its way to the screen (Run).
    template <class Form>
    void CreateForm(Form*& reference)
    {
        TLabel::DeferFitting();
        auto form = std::make_unique<Form>();
        reference = form.get();
        adopt(std::move(form));
    }

    // Shows the main form and runs the event loop; the program's exit status.
    int Run();

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

private:
    void adopt(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

    std::unique_ptr<QApplication> qt_;
    std::vector<std::unique_ptr<TForm>> forms_;  // the first is the main form
};

extern TApplication* Application;
