#include "background_thread.h"
#include "mirvane.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    // Arguments are accepted and ignored, Qt's own options included.
    int no_arguments = argc > 0 ? 1 : 0;
    QApplication app(no_arguments, argv);
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QApplication::setDesktopFileName(TESSARIN_APP_ID);
    {
        Tessarin::Mirvane window;
        window.show();
        QApplication::exec();
    }
    // A worker stuck where no flag reaches it (a system call that never
    // returns) must not keep the process alive, nor run into the statics
    // that a normal exit destroys: end at once, as for a background thread.
    if (Tessarin::BackgroundThread::left_running() > 0) std::_Exit(0);
    return 0;
}
