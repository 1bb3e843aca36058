#include "toolkit.h"

#include "accessibility.h"
#include "formwidget.h"
#include "platform.h"
#include "startup.h"
#include "style.h"
#include "widgets.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>

#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

namespace {

// Ends the process with the status at once, once the program has released what it owns. The
// process's end closes its connections all the same.
[[noreturn]] void endWithoutTeardown(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

TApplication::TApplication() : peer_(std::make_unique<Peer>())
{
    Application = this;
}

TApplication::~TApplication()
{
    windowing::platform().takeFrame();  // where Run never did
    forms_.clear();          // before the toolkit goes
    peer_->qt.reset();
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
    // The window takes no text, only clicks and keys on buttons, so it needs no input method:
    // without one the toolkit does not load its compose plugin at start. A user's choice stands.
    if (qEnvironmentVariableIsEmpty("QT_IM_MODULE"))
        qputenv("QT_IM_MODULE", "none");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (const auto problem = windowing::platform().choose()) {
            std::fprintf(stderr, "lorvante: %s\n", problem->c_str());
            std::exit(1);
        }
    }
    // The window manager works out the frame of our window while the toolkit starts.
    windowing::platform().askFrame(name);
    holdStartupMessages();
    peer_->qt = std::make_unique<QApplication>(argc, argv);
    releaseStartupMessages();
    quietAccessibilityKeyTimeouts();
    UseProgramStyle();
    // Fusion draws each button face into a picture and would keep every one for later repaints,
    // about 90 kB for this window; redrawing a face costs microseconds and draws the same pixels.
    QPixmapCache::setCacheLimit(0);
    if (!peer_->icon.isNull()) {
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(peer_->icon)));
        peer_->icon = QImage();
    }
}

void TApplication::SetIcon(const TImage& icon)
{
    if (icon.empty())
        return;
    // TImage's pixels are 0xAARRGGBB, not premultiplied, top row first: Qt's ARGB32. The pixmap is
    // a copy of its own.
    const QImage image(reinterpret_cast<const uchar*>(icon.argb.data()), icon.width, icon.height, QImage::Format_ARGB32);
    if (!peer_->qt) {
        peer_->icon = image.copy();
        return;
    }
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

void TApplication::SetDesktopName(const std::string& name)
{
    QGuiApplication::setDesktopFileName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TApplication::creating()
{
    qtforms::LabelWidget::DeferFitting();
}

int TApplication::Run()
{
    TForm* form = MainForm();
    qtforms::FormWidget& window = form->peer().widget;
    if (const auto frame = windowing::platform().takeFrame())
        window.ExpectFrame(*frame);
    window.show();
    window.activateWindow();
    // show() has sent the window to the windowing system; while it is framed and mapped, the font
    // database is read and the texts are measured, before anything is painted.
    checkFonts();
    qtforms::LabelWidget::FitDeferred(*form);
    const int status = QApplication::exec();
    if (windowing::platform().teardownHangs()) {
        forms_.clear();
        endWithoutTeardown(status);
    }
    return status;
}
