#include "startup.h"

#include "look.h"
#include "platform.h"

#include <QFontDatabase>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

std::string heldMessages;
std::string missingPlugin;   // the platform plugin Qt did not find, if it did not
std::string firstWarning;

bool isSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

void fail(const std::string& line)
{
    std::fprintf(stderr, "lorvante: %s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// Qt's last word where no platform could start names the plugins there are.
std::string availablePlugins(const std::string& fatal)
{
    std::smatch m;
    if (!std::regex_search(fatal, m, std::regex("Available platform plugins are: ([^\\n]*?)\\.?\\s*$")))
        return {};
    return m[1];
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string text = message.toStdString();
    if (type == QtFatalMsg) {
        if (!missingPlugin.empty()) {
            const std::string package = platform().pluginPackage(missingPlugin);
            fail("no Qt platform plugin \"" + missingPlugin + "\"" + (package.empty() ? "" : " (Debian package " + package + ")") +
                 "; available: " + availablePlugins(text));
        }
        if (const std::string display = platform().displayName(); !display.empty())
            fail("cannot open the display \"" + display + "\"");
        fail("cannot start Qt: " + (firstWarning.empty() ? text.substr(0, text.find('\n')) : firstWarning));
    }
    std::smatch m;
    if (std::regex_search(text, m, std::regex("Could not find the Qt platform plugin \"([^\"]*)\"")))
        missingPlugin = m[1];
    if (firstWarning.empty() && type >= QtWarningMsg)
        firstWarning = text.substr(0, text.find('\n'));
    // Where XDG_RUNTIME_DIR is unset Qt says so on every start, though the program keeps nothing there.
    if (!isSet("XDG_RUNTIME_DIR") && text.rfind("QStandardPaths: XDG_RUNTIME_DIR not set", 0) == 0)
        return;
    heldMessages += qFormatLogMessage(type, context, message).toStdString() + '\n';
}

}  // namespace

void holdStartupMessages()
{
    qInstallMessageHandler(startupMessageHandler);
}

void releaseStartupMessages()
{
    qInstallMessageHandler(nullptr);
    if (!heldMessages.empty())
        std::fputs(heldMessages.c_str(), stderr);
    heldMessages.clear();
}

void checkFonts()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : fontFamilies()) {
        if (installed.contains(family))
            return;
    }
    std::fprintf(stderr, "lorvante: none of the faces for the window's texts (%s) is installed; "
                 "the Debian package fonts-dejavu-core provides one\n",
                 fontFamilies().join(", ").toStdString().c_str());
}
