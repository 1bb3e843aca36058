#include "accessibility.h"
#include "forms.h"
#include "platform.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

TApplication::TApplication()
{
    Application = this;
}

TApplication::~TApplication()
{
    forms_.clear();  // before the toolkit goes
    qt_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // The program takes no command line: the toolkit sees only the program's name.
    static int argc = 1;
    static char name[] = "lorvante";
    static char* argv[] = {name, nullptr};
    // Where no session bus runs, the toolkit's screen-reader bridge would have D-Bus start one
    // (dbus-launch writes under ~/.dbus and leaves its daemon running after we end). Without a
    // session bus there is no screen reader to talk to, so give D-Bus an address that it refuses
    // without opening anything.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    if (const auto problem = choosePlatform()) {
        std::fprintf(stderr, "lorvante: %s\n", problem->c_str());
        std::exit(1);
    }
    holdStartupMessages();
    qt_ = std::make_unique<QApplication>(argc, argv);
    releaseStartupMessages();
    quietAccessibilityKeyTimeouts();
    checkFonts();
    UseProgramStyle();
}

void UseProgramStyle()
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
}

int TApplication::Run()
{
    MainForm()->show();
    MainForm()->activateWindow();
    return QApplication::exec();
}
