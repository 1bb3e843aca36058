#include "platform.h"

#include <QWindow>

namespace windowing {

void Platform::askFrame(const QByteArray&) {}

std::optional<QMargins> Platform::takeFrame()
{
    return std::nullopt;
}

WindowFacts Platform::facts(QWindow* window)
{
    WindowFacts facts;
    facts.away = (window->windowStates() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) != 0;
    facts.frame = window->frameMargins();
    facts.client = window->geometry();
    // Where Qt draws the frame itself, it knows it once the native window is there, and a client
    // area fitted before the windowing system first shows the window is the size it shows.
    facts.settled = window->handle() && window->isVisible();
    return facts;
}

std::unique_ptr<FrameWatch> Platform::watchFrame(QWindow*, std::function<void()>)
{
    return nullptr;
}

std::string Platform::displayName()
{
    return {};
}

std::string Platform::pluginPackage(const std::string&)
{
    return {};
}

bool Platform::teardownHangs()
{
    return false;
}

}  // namespace windowing
