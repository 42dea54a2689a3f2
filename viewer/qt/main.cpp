// Gainscope: plots four soft-limiter transfer curves in one window.
#include "commandline.h"
#include "mainform.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Qt tells of a display it cannot reach in several messages and then
// aborts. While the application starts, its messages are held back: a
// failure is said in one line, with exit status 1; a start that succeeds
// passes them on.
struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler passOn = nullptr;

void holdStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, QString::fromLatin1(context.category), text});
        return;
    }
    for (const HeldMessage &held : heldMessages)
        if (held.category.startsWith(QLatin1String("qt.qpa.xcb"))) {
            std::fprintf(stderr, "gainscope: cannot open display %s\n", qgetenv("DISPLAY").constData());
            std::_Exit(1);
        }
    std::fprintf(stderr, "gainscope: cannot start: %s\n", qPrintable(text.section(u'\n', 0, 0)));
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    const StartRequest &start = commandLine.start;
    const bool exporting = !start.exportPath.isEmpty();

    // A picture to write needs no screen: unless told otherwise, Qt draws it
    // off-screen.
    if (exporting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!hasDisplay()) {
        std::fputs("gainscope: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                   stderr);
        return 1;
    }

    // Every argument has been read: Qt is given the program's name alone.
    int qtArgc = 1;
    passOn = qInstallMessageHandler(holdStartMessage);
    QApplication app(qtArgc, argv);
    qInstallMessageHandler(passOn);
    for (const HeldMessage &held : std::exchange(heldMessages, {})) {
        const QByteArray category = held.category.toLatin1();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(held.type, context, held.text);
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("gainscope"));

    // The window centres itself on the screen as it is shown.
    TMainForm mainForm;
    mainForm.setSettings(start.settings, start.style);
    if (exporting) {
        QString error;
        if (!mainForm.saveFile(start.exportPath, error)) {
            std::fprintf(stderr, "gainscope: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    mainForm.show();
    return app.exec();
}
