// Loads through the running worker: paths that are not regular files, and a
// load cut short by closing the window. The test sees only what the user
// sees: the frames the worker paints and the message it raises.
#include "app_test_support.h"

#include "loading_sign.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QClipboard>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QTimer>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using namespace test_support;
using Tessarin::BackgroundThread;

namespace {

bool is_open_here(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == canonical) return true;
    return false;
}

// A file that takes minutes to read at any reader's speed and costs no disk:
// a terabyte of holes, zero bytes to every reader.
void write_endless_file(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(qint64(1) << 40));
}

}  // namespace

class LoadTest : public QObject, WindowFixture {
    Q_OBJECT

    QImage world_shown() { return world_part(window->surface_copy()); }
    Tessarin::LoadingSign* sign() { return window->findChild<Tessarin::LoadingSign*>("loadingSign"); }

    // A shown window on a fresh random world, loading `endless` (made here).
    void start_endless_load(const QString& endless) {
        write_endless_file(endless);
        start_long_load(endless);
    }
    // The same for a long file made by the test.
    void start_long_load(const QString& path) {
        open_window();
        window->show();
        QTRY_COMPARE(colours(world_shown()).size(), 2);
        window->post(path);
        QTRY_VERIFY(is_open_here(path));
    }
    // Whether the world in a frame painted after now is `expected`.
    bool world_still(const QImage& expected) { return window->frame_painted_after_now() && world_shown() == expected; }

private slots:
    void init() { open_folder(); }
    void cleanup() { close_all(); }

    // Each path names a regular file while the tree is filled and is then
    // replaced by something else, as happens while the program runs.
    void a_path_that_is_not_a_regular_file_is_refused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("becomes");
        QTest::newRow("FIFO") << "pipe.lif" << "fifo";
        QTest::newRow("symlink to a FIFO") << "pipe-link.cells" << "link to fifo";
        // An empty device: a reader that took it for a file would clear the world.
        QTest::newRow("device") << "/dev/null" << "";
        QTest::newRow("symlink to a device") << "null.cells" << "link to /dev/null";
        QTest::newRow("directory named x.lif") << "x.lif" << "directory";
        QTest::newRow("symlink to a directory") << "dir-link.lif" << "link to directory";
        QTest::newRow("file deleted after the tree was filled") << "gone.cells" << "deleted";
        QTest::newRow("symlink to a deleted file") << "gone-link.cells" << "link to deleted";
    }
    void a_path_that_is_not_a_regular_file_is_refused() {
        QFETCH(QString, name);
        QFETCH(QString, becomes);
        // A system path such as a device is only read, never replaced.
        const bool ours = !name.startsWith('/');
        const QString path = ours ? folder->path("cells/" + name) : name;
        if (ours) write_file(path, "OOO\n");
        open_window();
        QTreeWidgetItem* leaf = window->find_leaf(path);
        if (!leaf) leaf = window->add_file_leaf(name, path);
        window->show();

        if (ours) QVERIFY(QFile::remove(path));
        std::optional<Fifo> fifo;
        const QString aside = folder->path("aside");
        if (becomes == "fifo" || becomes == "link to fifo") {
            fifo.emplace(becomes == "fifo" ? path : aside);
            QVERIFY(fifo->ok());
        }
        if (becomes == "directory" || becomes == "link to directory")
            QVERIFY(QDir().mkdir(becomes == "directory" ? path : aside));
        if (becomes == "link to /dev/null") QVERIFY(QFile::link("/dev/null", path));
        if (becomes.startsWith("link to") && becomes != "link to /dev/null") QVERIFY(QFile::link(aside, path));

        QTRY_COMPARE(colours(world_shown()).size(), 2);  // the first frame, a random world
        const QImage before = world_shown();
        window->press_set(leaf);
        QTRY_VERIFY(window->findChild<QMessageBox*>("loadFailure"));
        auto* message = window->findChild<QMessageBox*>("loadFailure");
        QVERIFY2(message->text().contains(path), qPrintable(message->text()));
        QVERIFY(world_still(before));

        // Still at the user's command once the message is read, and gone
        // promptly when closed.
        message->accept();
        window->press_set(window->builtin("<clear>"));
        QTRY_COMPARE(colours(world_shown()), QSet<QRgb>{DEAD});
        const int let_go = BackgroundThread::left_running();
        QVERIFY(window->close());
        window.reset();
        QCOMPARE(BackgroundThread::left_running(), let_go);
    }

    // A command given during a load that would take minutes: the load is
    // given up and the command runs at once; meanwhile the world keeps the
    // last picture painted, although the reader has cleared the grid.
    void a_command_during_a_long_load_runs_at_once_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("<clear>") << "<clear>";
        QTest::newRow("<random>") << "<random>";
        QTest::newRow("another file") << "row.cells";
    }
    void a_command_during_a_long_load_runs_at_once() {
        QFETCH(QString, command);
        const QString row = folder->path("cells/row.cells");
        write_file(row, "OOO\n");
        const QString endless = folder->path("cells/endless.cells");
        start_endless_load(endless);
        const QImage before = world_shown();
        QVERIFY(colours(before).size() == 2);

        QElapsedTimer since_set;
        since_set.start();
        window->press_set(command == "row.cells" ? window->find_leaf(row) : window->builtin(command));
        QTRY_VERIFY(!is_open_here(endless));
        const qint64 given_up_ms = since_set.elapsed();
        if (command == "<clear>") QTRY_COMPARE(colours(world_shown()), QSet<QRgb>{DEAD});
        if (command == "<random>") QTRY_VERIFY(world_shown() != before && colours(world_shown()).size() == 2);
        if (command == "row.cells") QTRY_COMPARE(live_pixels(world_shown()), 3);
        qInfo("load given up %lld ms after Set", given_up_ms);
    }

    // A load given up for one that fails to open: the world shown is the one
    // from before both, not the first load's half-read grid (blank for
    // holes, full rows for the RLE).
    void a_given_up_load_then_a_failed_one_keep_the_world_from_before_data() {
        QTest::addColumn<QString>("long_load");
        QTest::newRow("a terabyte of holes") << "endless.cells";
        QTest::newRow("full rows, then holes") << "long.lif";
    }
    void a_given_up_load_then_a_failed_one_keep_the_world_from_before() {
        QFETCH(QString, long_load);
        const QString path = folder->path("cells/" + long_load);
        if (long_load == "long.lif") {
            write_file(path, "x = 1024, y = 1024\n" + QByteArray("1024o$").repeated(100'000));
            QVERIFY(QFile::resize(path, qint64(1) << 40));
        }
        long_load == "long.lif" ? start_long_load(path) : start_endless_load(path);
        const QImage before = world_shown();
        window->press_set(window->add_file_leaf("gone.cells", folder->path("cells/gone.cells")));
        QTRY_VERIFY(window->findChild<QMessageBox*>("loadFailure"));
        QVERIFY(!is_open_here(path));
        QVERIFY(world_still(before));
    }

    // A paste during a load of minutes gives it up at once; a paste that is
    // no pattern then leaves the world from before the load.
    void a_paste_during_a_long_load_runs_at_once_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("live");
        QTest::newRow("a pattern") << "OOO\n" << 3;
        QTest::newRow("a letter") << "a" << -1;
    }
    void a_paste_during_a_long_load_runs_at_once() {
        QFETCH(QString, text);
        QFETCH(int, live);
        const QString endless = folder->path("cells/endless.cells");
        start_endless_load(endless);
        const QImage before = world_shown();
        QGuiApplication::clipboard()->setText(text);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window->treeView1, Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(!is_open_here(endless));
        if (live > 0) {
            QTRY_COMPARE(live_pixels(world_shown()), live);
        } else {
            QTRY_VERIFY(window->findChild<QMessageBox*>("loadFailure"));
            QVERIFY(world_still(before));
        }
    }

    // A FIFO dropped on the window is refused with a notice, at once.
    void a_dropped_fifo_is_refused() {
        Fifo fifo(folder->path("pipe.rle"));
        QVERIFY(fifo.ok());
        open_window();
        window->show();
        QTRY_COMPARE(colours(world_shown()).size(), 2);
        const QImage before = world_shown();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(folder->path("pipe.rle"))});
        QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        QTRY_VERIFY(window->findChild<QMessageBox*>("loadFailure"));
        QVERIFY(window->findChild<QMessageBox*>("loadFailure")->text().contains("pipe.rle"));
        QVERIFY(world_still(before));
    }

    void the_world_shown_during_a_load_is_the_last_painted() {
        start_endless_load(folder->path("cells/endless.cells"));
        const QImage during = world_shown();
        QVERIFY(colours(during).size() == 2);  // the random world, not the cleared grid
        // Half a second into the load, with part of the file read.
        QTRY_VERIFY(sign()->isVisible());
        QTRY_VERIFY(!sign()->text().contains(": 0 bytes"));
        QCOMPARE(world_shown(), during);
    }

    // Shown once a load has run half a second, above the world and right
    // of the counter, and gone when the load ends; a quick load never shows it.
    void the_loading_sign_names_the_file_and_how_far_it_got() {
        QElapsedTimer since_put;
        since_put.start();
        start_endless_load(folder->path("cells/endless.cells"));
        if (since_put.elapsed() < 300) QVERIFY(!sign()->isVisible());
        QTRY_VERIFY(sign()->isVisible());
        QVERIFY(since_put.elapsed() >= Tessarin::LoadingSign::SHOW_AFTER.count());
        QTRY_VERIFY(!sign()->text().contains(": 0 bytes"));
        const QString text = sign()->text();
        QVERIFY2(text.startsWith("Loading endless.cells: ") && text.contains(" of 1.0 TiB (") && text.endsWith(" %)"),
                 qPrintable(text));

        const QRect placed = sign()->geometry();
        QVERIFY(!placed.isEmpty());
        const QRect world(Tessarin::Mirvane::WORLD_ORIGIN, QSize(1024, 1024));
        for (const QRect& kept : {window->panel1->geometry(), Tessarin::Mirvane::LABEL_MOST, world})
            QVERIFY2(!placed.intersects(kept), qPrintable(QString("sign at %1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                                              .arg(placed.width()).arg(placed.height())));

        window->press_set(window->builtin("<clear>"));
        QTRY_VERIFY(!sign()->isVisible());
        window->press_set(window->add_file_leaf("row.cells", folder->path("cells/row.cells")));
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(20);
            QVERIFY(!sign()->isVisible());
        }
    }

    void describe_says_what_and_how_far_data() {
        QTest::addColumn<qint64>("read");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("known size") << qint64(3 << 20) << qint64(12 << 20) << "Loading a.lif: 3.0 MiB of 12.0 MiB (25 %)";
        QTest::newRow("nothing read yet") << qint64(0) << qint64(2048) << "Loading a.lif: 0 bytes of 2.0 KiB (0 %)";
        QTest::newRow("size unknown") << qint64(5 << 20) << qint64(-1) << "Loading a.lif: 5.0 MiB read";
        QTest::newRow("grown past its size") << qint64(3000) << qint64(2048) << "Loading a.lif: 2.9 KiB read";
        QTest::newRow("a terabyte") << (qint64(1) << 39) << (qint64(1) << 40) << "Loading a.lif: 512.0 GiB of 1.0 TiB (50 %)";
        QTest::newRow("pasted text") << qint64(1 << 20) << qint64(4 << 20) << "Loading the pasted text: 1.0 MiB of 4.0 MiB (25 %)";
    }
    void describe_says_what_and_how_far() {
        QFETCH(qint64, read);
        QFETCH(qint64, size);
        QFETCH(QString, expected);
        const QLocale saved;
        QLocale::setDefault(QLocale::c());  // the figures as the table writes them
        const QString path = QString(QTest::currentDataTag()) == "pasted text" ? QString() : "/any/dir/a.lif";
        const QString described = Tessarin::LoadingSign::describe(path, read, size);
        QLocale::setDefault(saved);
        QCOMPARE(described, expected);
    }

    // The notice about a file that could not be read blocks nothing: the
    // animation goes on behind it, and closing the window ends the program.
    void the_load_failure_notice_blocks_nothing() {
        open_window();
        window->show();
        QTest::mouseClick(window->button1, Qt::LeftButton);
        window->press_set(window->add_file_leaf("gone.cells", folder->path("cells/gone.cells")));
        QTRY_VERIFY(window->findChild<QMessageBox*>("loadFailure"));
        auto* notice = window->findChild<QMessageBox*>("loadFailure");
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->windowModality(), Qt::NonModal);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        const int64_t steps = window->steps();
        QTRY_VERIFY(window->steps() > steps);

        // The program's loop ends when the window closes, notice or not.
        QTimer::singleShot(0, window.get(), [this] { window->close(); });
        QTimer too_long;  // ends with the test, so it cannot stop a later one
        too_long.setSingleShot(true);
        connect(&too_long, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        too_long.start(5000);
        QCOMPARE(QApplication::exec(), 0);
    }

    // A load far longer than the close may wait: closing abandons it, the
    // half-read world is never painted, and the worker ends in time.
    void closing_during_a_long_load_never_shows_it() {
        const QString path = folder->path("cells/long.lif");
        QByteArray body = "x = 1024, y = 1024\n";
        body += QByteArray("1024o$").repeated(100'000);  // full rows, then holes to a terabyte
        write_file(path, body);
        QVERIFY(QFile::resize(path, qint64(1) << 40));
        open_window();
        window->show();
        window->press_set(window->builtin("<clear>"));
        QTRY_COMPARE(colours(world_shown()), QSet<QRgb>{DEAD});

        window->post(path);
        QTRY_VERIFY(is_open_here(path));
        const int let_go = BackgroundThread::left_running();
        QVERIFY(window->close());
        QTRY_VERIFY(window->worker_ended());  // the load given up, the turn over
        QVERIFY2(colours(world_shown()) == QSet<QRgb>{DEAD}, "a loaded world was painted after the close");
        window.reset();
        QCOMPARE(BackgroundThread::left_running(), let_go);
    }
};

TESSARIN_QTEST_MAIN(LoadTest)
#include "load_test.moc"
