#include "accessibility.h"
#include "forms.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <string>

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

namespace {

// While the toolkit starts, its messages are held back: if it cannot open a display it would
// print several lines and abort, and the user should see one line and a plain exit status.
std::string heldMessages;
std::string firstWarning;

void startupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "lorvante: cannot open a display%s%s\n", firstWarning.empty() ? "" : ": ",
                     firstWarning.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::string text = message.toStdString();
    if (firstWarning.empty() && type >= QtWarningMsg)
        firstWarning = text.substr(0, text.find('\n'));
    heldMessages += text + '\n';
}

}  // namespace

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
    qInstallMessageHandler(startupMessageHandler);
    qt_ = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(nullptr);
    quietAccessibilityKeyTimeouts();
    if (!heldMessages.empty())
        std::fputs(heldMessages.c_str(), stderr);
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
