// The window beside pattern folders that would never end if followed path
// by path: a lattice of links with 2^20 paths to its last folder, and a
// cells folder that is a link to /sys. The window opens at once, holds a
// bounded tree and says what it left out. The bounds are generous: only a
// scan that follows every path misses them.
#include "app_test_support.h"

#include <chrono>

using namespace test_support;

namespace {

constexpr auto kOpensWithin = std::chrono::seconds(2);

void link(const QString& target, const QString& at) {
    QVERIFY2(QFile::link(target, at), qPrintable(at));
}

int item_count(QTreeWidget* tree) {
    int count = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) ++count;
    return count;
}

bool says_left_out(QTreeWidget* tree) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(u"(left out")) return true;
    return false;
}

}  // namespace

class HostileFolderTest : public QObject {
    Q_OBJECT

    // Builds and shows the window; false when it took longer than it may.
    std::unique_ptr<TestWindow> open_window(std::chrono::steady_clock::duration& took) {
        const auto start = std::chrono::steady_clock::now();
        auto window = std::make_unique<TestWindow>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        took = std::chrono::steady_clock::now() - start;
        return window;
    }

private slots:
    void a_link_lattice_of_twenty_levels() {
        CellsFolder folder;
        constexpr int kLevels = 20;
        for (int level = 0; level <= kLevels; ++level) {
            const QString dir = level == 0 ? QStringLiteral("cells") : QStringLiteral("level%1").arg(level);
            QVERIFY(QDir(folder.path("")).mkpath(dir));
            write_file(folder.path(dir + "/p.cells"), "OO\nOO\n");
            if (level < kLevels) {
                link(QStringLiteral("../level%1").arg(level + 1), folder.path(dir + "/a"));
                link(QStringLiteral("../level%1").arg(level + 1), folder.path(dir + "/b"));
            }
        }
        std::chrono::steady_clock::duration took{};
        auto window = open_window(took);
        QVERIFY(window);
        QVERIFY2(took < kOpensWithin, "the window took too long to open");
        // Each level once: its group and its pattern, the built-in entries
        // and the note.
        QVERIFY(item_count(window->treeView1) < 4 * kLevels + 10);
        QVERIFY(says_left_out(window->treeView1));
        discard(window);
    }

    void cells_is_a_link_to_sys() {
        if (!QFileInfo(QStringLiteral("/sys/devices")).isDir()) QSKIP("no /sys here");
        CellsFolder folder;
        QVERIFY(QDir(folder.path("")).rmdir("cells"));
        link(QStringLiteral("/sys"), folder.path("cells"));
        std::chrono::steady_clock::duration took{};
        auto window = open_window(took);
        QVERIFY(window);
        QVERIFY2(took < kOpensWithin, "the window took too long to open");
        // /sys holds no pattern: the built-in group, at most a note.
        QVERIFY(item_count(window->treeView1) < 20);
        discard(window);
    }
};

TESSARIN_QTEST_MAIN(HostileFolderTest)
#include "hostile_folder_test.moc"
