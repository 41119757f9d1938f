#pragma once
// Shared by the window and worker tests: a window that lets tests reach the
// members the worker shares, a clock they control, and world snapshots.

#include "background_thread.h"
#include "grid_cells.h"
#include "life.h"
#include "mirvane.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>
#include <vector>

namespace test_support {

using Tessarin::Ticks;

class TestWindow : public Tessarin::Mirvane {
public:
    using Mirvane::button1;
    using Mirvane::button2;
    using Mirvane::panel1;
    using Mirvane::panel2;
    using Mirvane::treeView1;

    bool animating() const { return worker_state->is_animating(); }
    void set_animating(bool on) { worker_state->set_animating(on); }
    int64_t steps() const { return worker_state->generations(); }
    void set_steps(int64_t count) { worker_state->set_generations(count); }
    // A command as Set gives it, straight to the worker.
    void post(const QString& command) { worker_state->post({Tessarin::Command::Kind::Named, command}); }
    bool command_pending() const { return worker_state->command_pending(); }
    int pace() const { return worker_state->pace(); }
    void set_pace(int generations_a_second) { worker_state->set_pace(generations_a_second); }
    void next_generation() { worker_state->next_generation(); }
    // The worker's thread has returned, dropping its share of the state, so
    // it paints nothing more. (The thread starts when the window shows.)
    bool worker_ended() const { return worker_state.use_count() == shares_without_worker; }
    // Text as a paste gives it, straight to the worker.
    void post_text(const QString& text) { worker_state->post({Tessarin::Command::Kind::Text, text}); }

    Tessarin::TurnOutcome worker_turn(Tessarin::WorkerPace& pace, Tessarin::WorkerClock& clock) {
        return worker_state->worker_turn(pace, clock);
    }
    const QImage& bmp() const { return worker_state->world_image(); }
    QImage surface_copy() { return worker_state->surface_copy(); }

    // Adds a top-level leaf whose tag is `path`, as the catalogue would.
    QTreeWidgetItem* add_file_leaf(const QString& text, const QString& path) {
        auto* item = new QTreeWidgetItem(QStringList{text});
        item->setData(0, Qt::UserRole, path);
        treeView1->addTopLevelItem(item);
        return item;
    }

    // The tree's leaf whose tag is `path`, as the catalogue filled it.
    QTreeWidgetItem* find_leaf(const QString& path) {
        for (QTreeWidgetItemIterator it(treeView1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == path) return *it;
        return nullptr;
    }

    void select(QTreeWidgetItem* item) {
        treeView1->clearSelection();
        if (item) item->setSelected(true);
    }
    void press_set(QTreeWidgetItem* item) {
        select(item);
        QTest::mouseClick(button2, Qt::LeftButton);
    }
    QTreeWidgetItem* builtin(const QString& text) {
        QTreeWidgetItem* group = treeView1->topLevelItem(0);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->text(0) == text) return group->child(i);
        return nullptr;
    }

    // Waits until a frame that the worker ends after now has been painted,
    // shown or not: true at once after the turn that ran a command, or
    // false after `timeout_ms`, which only a hung worker reaches. Each frame
    // asks the window for a repaint, one request in flight at a time; the
    // one on its way now may come from an earlier frame, the next comes
    // from a frame that ended later. The notice of a failed load is the only
    // other call the worker sends the window: wait for it first, since one
    // arriving during the wait would count as a frame.
    bool frame_painted_after_now(int timeout_ms = 20000) {
        const int from = calls_from_worker;
        return QTest::qWaitFor([&] { return calls_from_worker >= from + 2; }, timeout_ms);
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::MetaCall) ++calls_from_worker;
        return Mirvane::event(event);
    }

private:
    int calls_from_worker = 0;  // queued calls delivered to the window
    const long shares_without_worker = worker_state.use_count();
};

// Reads advance the time by `per_read` (by default a whole frame period, so
// an animated turn makes one call); sleeping only records the request.
class FakeClock final : public Tessarin::WorkerClock {
public:
    Ticks t{1'000'000'000};
    Ticks per_read{Tessarin::FRAME_PERIOD};
    std::vector<std::chrono::milliseconds> sleeps;

    Ticks now() override {
        const Ticks r = t;
        t += per_read;
        return r;
    }
    void sleep(std::chrono::milliseconds span) override { sleeps.push_back(span); }
};

using World = std::vector<uint32_t>;

// Ends `window` before a test builds the next one. A worker that overran
// the close's grace is let go and may still step the world that every
// window shares; the next window must not start beside it.
inline void discard(std::unique_ptr<TestWindow>& window) {
    window.reset();
    QTRY_COMPARE_WITH_TIMEOUT(Tessarin::BackgroundThread::left_running(), 0, 30000);
}

inline World snapshot() { return World(std::begin(data1->data), std::end(data1->data)); }

// The dead cells' colour as Qt reads it from the blue-green-red image.
inline constexpr QRgb DEAD = qRgb(0xF0, 0xF0, 0xFF);

inline void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The parts of a painted surface the user looks at.
inline QImage world_part(const QImage& surface) {
    const QPoint at = Tessarin::Mirvane::WORLD_ORIGIN;
    return surface.copy(QRect(at, surface.size() - QSize(at.x(), at.y())));
}
// Pixels of `world` that show a live cell: at scale 1, the population.
inline int live_pixels(const QImage& world) {
    int live = 0;
    for (int y = 0; y < world.height(); ++y)
        for (int x = 0; x < world.width(); ++x) live += world.pixel(x, y) != DEAD;
    return live;
}
// The counter's box for the window's font (or `font`), cut from a surface.
inline QRect label_box(const QFont& font) { return Tessarin::CalculationWorker::label_rect_for(font); }
inline QImage label_part(const QImage& surface, const QFont& font = QFont()) {
    return surface.copy(label_box(font));
}

inline QSet<QRgb> colours(const QImage& image) {
    QSet<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) found.insert(image.pixel(x, y));
    return found;
}

// The label box as it should read: "generation N" in lime, in `font`, with
// its top-left corner 5 pixels right of the box's, on black, cut to the box.
inline QImage expected_label(int64_t n, const QFont& font) {
    QImage box(label_box(font).size(), QImage::Format_BGR888);
    box.fill(Qt::black);
    QPainter painter(&box);
    painter.setFont(font);
    painter.setPen(QColor(0, 255, 0));
    painter.drawText(QPointF(5, QFontMetricsF(font).ascent()), "generation " + QString::number(n));
    return box;
}

// A FIFO whose reader is let through at the end of the test, so that a
// reader that blocked in open() fails this test instead of hanging the next.
class Fifo {
public:
    explicit Fifo(QString path) : path_(std::move(path)) { ok_ = mkfifo(qPrintable(path_), 0600) == 0; }
    ~Fifo() {
        const int fd = open(qPrintable(path_), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
    bool ok() const { return ok_; }

private:
    QString path_;
    bool ok_ = false;
};

// Runs each test from a fresh folder holding a "cells" directory, the way
// the program finds its patterns beside its working directory.
class CellsFolder {
public:
    CellsFolder() {
        QDir(dir_.path()).mkpath("cells");
        saved_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    ~CellsFolder() { QDir::setCurrent(saved_); }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString saved_;
};

// What the window tests set up around each test: a fresh folder holding
// "cells" as the working directory, the window (built there, after the test
// has put its files in place), and a clock and pace for worker turns that
// the test runs on its own thread. A test class derives from QObject and
// this, and calls open_folder and open_window from its init() and
// close_all from its cleanup().
struct WindowFixture {
    std::unique_ptr<CellsFolder> folder;
    std::unique_ptr<TestWindow> window;
    FakeClock clock;
    Tessarin::WorkerPace pace;

    void open_folder() {
        folder = std::make_unique<CellsFolder>();
        clock = FakeClock();
        pace = Tessarin::WorkerPace();
    }
    void open_window() { window = std::make_unique<TestWindow>(); }
    void close_all() {
        discard(window);
        folder.reset();
    }
    // One turn of the worker, run here: the pending command, then a frame.
    void turn() { QCOMPARE(window->worker_turn(pace, clock), Tessarin::TurnOutcome::Continue); }
};

}  // namespace test_support

// QTest's own main, but offscreen unless the caller chose a platform: test
// discovery and ctest run without the test's environment.
#define TESSARIN_QTEST_MAIN(TestClass)                                                  \
    int main(int argc, char** argv) {                                                 \
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv);                                                 \
        TestClass test;                                                               \
        return QTest::qExec(&test, argc, argv);                                       \
    }
