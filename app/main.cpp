#include "mirvane.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Arguments are accepted and ignored, Qt's own options included.
    int no_arguments = argc > 0 ? 1 : 0;
    QApplication app(no_arguments, argv);
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QApplication::setDesktopFileName(TESSARIN_APP_ID);
    Tessarin::Mirvane window;
    window.show();
    QApplication::exec();
    return 0;
}
