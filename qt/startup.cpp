/*
 * Keeps Qt's messages back while the toolkit starts, and turns a failed start into a single line.
 * The handler must be in place before the QApplication is made; releasing gives logging back to Qt
 * and prints what was held. Qt passes the handler one message at a time, so the clues for the
 * fatal line wait in file-level strings between calls. checkFonts() queries the font database and
 * so needs the QApplication.
 */
#include "startup.h"

#include "platform.h"
#include "style.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

std::string heldMessages;
std::string missingPlugin;   // the platform plugin Qt did not find, if it did not
std::string firstWarning;

bool isSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

// Never returns, so the handler's cases need no return after it. std::_Exit runs no destructors or
// exit handlers, which matters with Qt only half started.
void fail(const std::string& line)
{
    std::fprintf(stderr, "lorvante: %s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// What follows `lead` up to `end` in `text`, where both stand there.
std::string between(const std::string& text, const std::string& lead, char end)
{
    // The last occurrence counts; an absent lead or end gives an empty string.
    const auto at = text.rfind(lead);
    if (at == std::string::npos)
        return {};
    const auto from = at + lead.size();
    const auto to = text.find(end, from);
    return to == std::string::npos ? std::string() : text.substr(from, to - from);
}

// Qt's last word where no platform could start names the plugins there are, on its last line.
std::string availablePlugins(const std::string& fatal)
{
    std::string last = fatal;
    while (!last.empty() && std::isspace(static_cast<unsigned char>(last.back())))
        last.pop_back();
    // The trimmed text has lost its final newline, so one is put back for between() to stop at.
    std::string plugins = between(last + '\n', "Available platform plugins are: ", '\n');
    if (!plugins.empty() && plugins.back() == '.')
        plugins.pop_back();
    return plugins;
}

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string text = message.toStdString();
    if (type == QtFatalMsg) {
        // The most specific cause goes first: a plugin noted from an earlier message, then the
        // display, then the first warning or, without one, the fatal text's first line.
        if (!missingPlugin.empty()) {
            const std::string package = windowing::platform().pluginPackage(missingPlugin);
            fail("no Qt platform plugin \"" + missingPlugin + "\"" + (package.empty() ? "" : " (Debian package " + package + ")") +
                 "; available: " + availablePlugins(text));
        }
        if (const std::string display = windowing::platform().displayName(); !display.empty())
            fail("cannot open the display \"" + display + "\"");
        fail("cannot start Qt: " + (firstWarning.empty() ? text.substr(0, text.find('\n')) : firstWarning));
    }
    if (const std::string plugin = between(text, "Could not find the Qt platform plugin \"", '"'); !plugin.empty())
        missingPlugin = plugin;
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
    // One installed face is enough, as the list is tried in order.
    for (const QString& family : qtFontFamilies()) {
        if (installed.contains(family))
            return;
    }
    std::fprintf(stderr, "lorvante: none of the faces for the window's texts (%s) is installed; "
                 "the Debian package fonts-dejavu-core provides one\n",
                 qtFontFamilies().join(", ").toStdString().c_str());
}
