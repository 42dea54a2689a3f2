// Gainscope: plots four soft-limiter transfer curves in one window.
#include "mainform.h"

#include <QApplication>

#include <cstdio>

namespace {

// Qt aborts with a long report when it finds no display; say it in one line.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplay()) {
        std::fputs("gainscope: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);

    // The window centres itself on the screen as it is shown.
    TMainForm mainForm;
    mainForm.show();
    return app.exec();
}
