// The Linux desktop: X11, Xwayland included, wherever an X display is named, and Wayland only
// where none is.
#include "platform.h"

#include "x11_window.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

namespace {

bool isSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

bool onWayland()
{
    return qgetenv("QT_QPA_PLATFORM").startsWith("wayland");
}

class LinuxDesktop : public windowing::Platform {
public:
    // X11 wherever an X display is named, Xwayland included, for there the window stands at its
    // place with the window manager's frame; Wayland only where no X display is.
    std::optional<std::string> choose() override
    {
        if (isSet("DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            return std::nullopt;
        }
        if (isSet("WAYLAND_DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "wayland");
            return std::nullopt;
        }
        return "cannot open a display: DISPLAY is not set";
    }

    void askFrame(const QByteArray& name) override
    {
        if (qgetenv("QT_QPA_PLATFORM").startsWith("xcb"))
            estimate_.Ask(name);
    }

    std::optional<QMargins> takeFrame() override { return estimate_.Take(); }

    windowing::WindowFacts facts(QWindow* window) override
    {
        if (const auto x11 = x11Facts(window))
            return *x11;
        return windowing::Platform::facts(window);
    }

    std::unique_ptr<windowing::FrameWatch> watchFrame(QWindow* window, std::function<void()> lookAgain) override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        return watchX11Properties(window, std::move(lookAgain));
    }

    std::string displayName() override { return qgetenv(onWayland() ? "WAYLAND_DISPLAY" : "DISPLAY").toStdString(); }

    std::string pluginPackage(const std::string& plugin) override
    {
        return plugin == "wayland" ? "qt6-wayland" : std::string();
    }

    // Qt 6.4's Wayland teardown stops its two event threads one after the other, and one that was
    // just handed a read can end without giving it back, so that the other waits for it for ever.
    // A sanitizer build checks for leaks on X11 only, where the same code runs.
    bool teardownHangs() override { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

private:
    X11FrameEstimate estimate_;
};

}  // namespace

windowing::Platform& windowing::platform()
{
    static LinuxDesktop desktop;
    return desktop;
}
