// The window on a real Wayland compositor, as a user meets it: started with
// Qt's Wayland platform, the world read back from the compositor's own
// screenshots (weston-screenshooter), a pattern loaded with Set, the world
// animated with Start, and the window closed, after which the program ends
// as the real one does. Run by wayland_test.sh inside a headless weston.
//   wayland_run SHOTS_DIR      (in a folder with the shipped cells/)
#include "mirvane.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

constexpr QRgb kAlive = qRgb(0, 96, 96);
constexpr QRgb kDead = qRgb(240, 240, 255);
constexpr int kWorld = 1024;
constexpr int kGliderCells = 5;

// The world as the screen shows it: where its two colours lie, how many
// pixels have each, and whether anything else lies between them.
struct WorldOnScreen {
    QImage shot;
    QRect box;
    long alive = 0, dead = 0, other_inside = 0;
};

bool is_world(QRgb p) {
    p |= 0xFF000000u;
    return p == kAlive || p == kDead;
}

// The world's top-left corner is where the first row of 1024 pixels in its
// colours starts (the icon and the panel hold a few such pixels too, but
// never a whole row of them); empty when there is none.
QRect find_world(const QImage& shot) {
    for (int y = 0; y + kWorld <= shot.height(); ++y) {
        int run = 0;
        for (int x = 0; x < shot.width(); ++x) {
            run = is_world(shot.pixel(x, y)) ? run + 1 : 0;
            if (run == kWorld) return QRect(x - kWorld + 1, y, kWorld, kWorld);
        }
    }
    return {};
}

bool failed = false;
bool check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "--" : "FAIL:", what);
    failed = failed || !ok;
    return ok;
}

WorldOnScreen screenshot(const QString& shots, const QString& name) {
    const QString dir = shots + "/raw";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    QProcess shooter;
    shooter.setWorkingDirectory(dir);
    shooter.start("weston-screenshooter", {});
    WorldOnScreen w;
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0) return w;
    const QStringList files = QDir(dir).entryList({"*.png"}, QDir::Files);
    if (files.isEmpty()) return w;
    w.shot = QImage(dir + "/" + files.first()).convertToFormat(QImage::Format_RGB32);
    w.shot.save(shots + "/" + name + ".png");
    w.box = find_world(w.shot);
    for (int y = w.box.top(); y <= w.box.bottom(); ++y)
        for (int x = w.box.left(); x <= w.box.right(); ++x) {
            const QRgb p = w.shot.pixel(x, y) | 0xFF000000u;
            w.alive += p == kAlive;
            w.dead += p == kDead;
            w.other_inside += p != kAlive && p != kDead;
        }
    std::printf("   %s: world at %dx%d+%d+%d, %ld alive, %ld dead, %ld other pixels in it\n", qPrintable(name),
                w.box.width(), w.box.height(), w.box.x(), w.box.y(), w.alive, w.dead, w.other_inside);
    return w;
}

// Screenshots until `ready` holds, for up to twenty seconds.
WorldOnScreen wait_for(const QString& shots, const QString& name, const std::function<bool(const WorldOnScreen&)>& ready) {
    WorldOnScreen w;
    for (int i = 0; i < 200; ++i) {
        QTest::qWait(100);
        w = screenshot(shots, name);
        if (ready(w)) break;
    }
    return w;
}

bool whole_world(const WorldOnScreen& w) { return !w.box.isEmpty() && w.other_inside == 0; }

QTreeWidgetItem* item_tagged(QTreeWidgetItem* item, const QString& suffix) {
    if (item->data(0, Qt::UserRole).toString().endsWith(suffix)) return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = item_tagged(item->child(i), suffix)) return found;
    return nullptr;
}

void drive(QWidget& window, const QString& shots) {
    check(QGuiApplication::platformName() == "wayland", "Qt runs on its Wayland platform");
    // Room for the whole world beside the panel.
    window.resize(Tessarin::Mirvane::WORLD_ORIGIN.x() + kWorld + 10, Tessarin::Mirvane::WORLD_ORIGIN.y() + kWorld + 10);
    check(QTest::qWaitForWindowExposed(&window), "the compositor shows the window");

    // A random world at start: both colours, about half and half.
    const WorldOnScreen start = wait_for(shots, "1-started", [](const WorldOnScreen& w) {
        return whole_world(w) && w.alive > kWorld * kWorld / 3 && w.dead > kWorld * kWorld / 3;
    });
    check(whole_world(start), "the screen shows the whole 1024 x 1024 world in its two colours only");
    check(start.alive > kWorld * kWorld / 3 && start.dead > kWorld * kWorld / 3, "the world starts random");

    auto* tree = window.findChild<QTreeWidget*>("treeView1");
    auto* start_stop = window.findChild<QPushButton*>("button1");
    auto* set = window.findChild<QPushButton*>("button2");
    if (!check(tree && start_stop && set, "the panel has its tree and buttons")) return;
    QTreeWidgetItem* glider = item_tagged(tree->invisibleRootItem(), "/spaceships/glider.lif");
    if (!check(glider != nullptr, "the tree lists cells/spaceships/glider.lif")) return;
    tree->setCurrentItem(glider);
    QTest::mouseClick(set, Qt::LeftButton);
    const WorldOnScreen loaded = wait_for(shots, "2-glider", [](const WorldOnScreen& w) {
        return whole_world(w) && w.alive == kGliderCells;
    });
    check(whole_world(loaded) && loaded.alive == kGliderCells, "Set loads the glider: five live cells");

    QTest::mouseClick(start_stop, Qt::LeftButton);
    const WorldOnScreen moved = wait_for(shots, "3-animated", [&loaded](const WorldOnScreen& w) {
        return whole_world(w) && w.alive == kGliderCells && w.shot.copy(w.box) != loaded.shot.copy(loaded.box);
    });
    check(whole_world(moved) && moved.alive == kGliderCells && moved.shot.copy(moved.box) != loaded.shot.copy(loaded.box),
          "Start animates it: the glider moves and stays a glider");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wayland_run SHOTS_DIR\n");
        return 2;
    }
    const QString shots = QString::fromLocal8Bit(argv[1]);
    int one = 1;
    QApplication app(one, argv);
    QApplication::setDesktopFileName("org.tessarin.tessarin");
    int code = -1;
    {
        Tessarin::Mirvane window;
        window.show();
        // Closed while animating, as a user would; the loop then ends.
        QTimer::singleShot(0, &window, [&] {
            drive(window, shots);
            window.close();
        });
        code = QApplication::exec();
    }
    check(code == 0, "closing the window ends the program with exit code 0");
    std::printf("%s\n", failed ? "wayland run FAILED" : "wayland run passed");
    return failed ? 1 : code;
}
