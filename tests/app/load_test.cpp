// Loads through the running worker: paths that are not regular files, and a
// load cut short by closing the window. The test sees only what the user
// sees: the frames the worker paints and the message it raises.
#include "app_test_support.h"

#include <QFile>
#include <QMessageBox>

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

}  // namespace

class LoadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CellsFolder> folder;
    std::unique_ptr<TestWindow> window;

    QImage world_shown() { return world_part(window->surface_copy()); }
    // The world in a frame painted after the worker's last command.
    QImage settled_world() {
        QTest::qWait(250);
        return world_shown();
    }

private slots:
    void init() { folder = std::make_unique<CellsFolder>(); }
    void cleanup() {
        window.reset();
        folder.reset();
    }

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
        window = std::make_unique<TestWindow>();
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

        const QImage before = settled_world();
        window->press_set(leaf);
        QTRY_VERIFY(window->findChild<QMessageBox*>("loadFailure"));
        auto* message = window->findChild<QMessageBox*>("loadFailure");
        QVERIFY2(message->text().contains(path), qPrintable(message->text()));
        QCOMPARE(settled_world(), before);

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

    // A load far longer than the close may wait: closing abandons it, the
    // half-read world is never painted, and the worker ends in time.
    void closing_during_a_long_load_never_shows_it() {
        const QString path = folder->path("cells/long.lif");
        QByteArray body = "x = 1024, y = 1024\n";
        body += QByteArray("1024o$").repeated(10'000'000);  // 60 MB of full rows
        write_file(path, body);
        window = std::make_unique<TestWindow>();
        window->show();
        window->press_set(window->builtin("<clear>"));
        QTRY_COMPARE(colours(world_shown()), QSet<QRgb>{DEAD});

        window->cmdstr.put(path);
        QTRY_VERIFY(is_open_here(path));
        const int let_go = BackgroundThread::left_running();
        QVERIFY(window->close());
        QTest::qWait(300);
        QVERIFY2(colours(world_shown()) == QSet<QRgb>{DEAD}, "a loaded world was painted after the close");
        window.reset();
        QCOMPARE(BackgroundThread::left_running(), let_go);
    }
};

TESSARIN_QTEST_MAIN(LoadTest)
#include "load_test.moc"
