#include "background_thread.h"
#include "mirvane.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

bool is_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// True unless QT_QPA_PLATFORM asks only for platforms that need no display
// server (offscreen, vnc, eglfs, ...). It may list several, "wayland;xcb",
// each with options after a colon.
bool platform_needs_display() {
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    if (asked == nullptr || *asked == '\0') return true;
    for (std::string_view rest(asked); !rest.empty();) {
        const auto end = rest.find(';');
        const std::string_view name = rest.substr(0, end);
        if (name.starts_with("xcb") || name.starts_with("wayland")) return true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt ends a program that finds no display with abort(), which leaves a
    // core dump to whoever started it from a text console or over SSH.
    if (platform_needs_display() && !is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY")) {
        std::fputs("tessarin: needs a graphical display, but neither DISPLAY (X11) "
                   "nor WAYLAND_DISPLAY (Wayland) is set\n",
                   stderr);
        return 1;
    }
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
