// Where the tree's patterns come from: the working directory's "cells" when
// there is one, exactly as the catalogue lists it; otherwise the installed
// library, beside the program or in $XDG_DATA_DIRS.
#include "app_test_support.h"

#include "cells_file.h"
#include "pattern_library.h"

using namespace test_support;
using Tessarin::PatternNode;

namespace {

// The tree as text, one entry a line, a group's children indented; a
// file's tag relative to `root`.
QString render(const std::vector<PatternNode>& nodes, const QDir& root, int depth = 0) {
    QString out;
    for (const PatternNode& n : nodes) {
        out += QString(depth * 2, u' ') + n.text;
        if (n.tag) out += " -> " + root.relativeFilePath(*n.tag);
        out += u'\n' + render(n.children, root, depth + 1);
    }
    return out;
}

// Sets an environment variable for one scope, as it was before afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace

class LibraryTest : public QObject, WindowFixture {
    Q_OBJECT

    QDir root;

    void make(const QString& relative) {
        QVERIFY(QDir(folder->path("")).mkpath(QFileInfo(relative).path()));
        write_file(folder->path(relative), "OOO\n");
    }

private slots:
    void init() {
        open_folder();
        root = QDir(QDir(folder->path("")).canonicalPath());
        QVERIFY(QDir(folder->path("cells")).removeRecursively());
    }
    void cleanup() { close_all(); }

    void the_tree_lists_one_folder_data() {
        QTest::addColumn<QStringList>("files");     // made under the working directory
        QTest::addColumn<QByteArray>("data_dirs");  // $XDG_DATA_DIRS, "@" for the test's folder
        QTest::addColumn<QString>("tree");
        const QStringList libraries{"one/tessarin/cells/guns/gun.lif", "two/tessarin/cells/b.cells"};
        QTest::newRow("cells here, the libraries passed over")
            << QStringList{"cells/a.cells"} + libraries << QByteArray("@/one:@/two") << "a.cells -> cells/a.cells\n";
        QTest::newRow("an empty cells here lists nothing") << QStringList{"cells/readme"} + libraries
                                                           << QByteArray("@/one:@/two") << "";
        QTest::newRow("no cells: the first library") << libraries << QByteArray("@/one:@/two")
                                                     << ":: guns ::\n  gun.lif -> one/tessarin/cells/guns/gun.lif\n";
        QTest::newRow("no cells: past folders without one, and relative ones")
            << libraries << QByteArray("@/none:one:@/two") << "b.cells -> two/tessarin/cells/b.cells\n";
        QTest::newRow("a file named cells is no folder") << QStringList{"cells"} + libraries
                                                         << QByteArray("@/two") << "b.cells -> two/tessarin/cells/b.cells\n";
        QTest::newRow("no cells, no library") << QStringList{} << QByteArray("@/none") << "";
    }
    void the_tree_lists_one_folder() {
        QFETCH(QStringList, files);
        QFETCH(QByteArray, data_dirs);
        QFETCH(QString, tree);
        for (const QString& file : files) make(file);
        const ScopedEnv env("XDG_DATA_DIRS", data_dirs.replace("@", QFile::encodeName(root.path())));
        std::vector<PatternNode> nodes;
        Tessarin::register_pattern_library(nodes);
        QCOMPARE(render(nodes, root), tree);
        // With a "cells" folder, the tree is the catalogue's own.
        if (QFileInfo("cells").isDir()) {
            std::vector<PatternNode> catalogue;
            Tessarin::CellsFile::RegisterFiles(catalogue);
            QCOMPARE(render(nodes, root), render(catalogue, root));
        }
    }

    // The program's own install first, whatever $XDG_DATA_DIRS says; that
    // unset or empty means its default folders.
    void the_places_tried_data() {
        QTest::addColumn<QByteArray>("data_dirs");
        QTest::addColumn<QStringList>("after_the_program");
        QTest::newRow("empty") << QByteArray() << QStringList{"/usr/local/share/tessarin/cells", "/usr/share/tessarin/cells"};
        QTest::newRow("two") << QByteArray("/opt/a/:/b") << QStringList{"/opt/a/tessarin/cells", "/b/tessarin/cells"};
        QTest::newRow("relative and empty entries") << QByteArray("a::/b") << QStringList{"/b/tessarin/cells"};
    }
    void the_places_tried() {
        QFETCH(QByteArray, data_dirs);
        QFETCH(QStringList, after_the_program);
        const ScopedEnv env("XDG_DATA_DIRS", data_dirs);
        const QStringList places = Tessarin::installed_library_folders();
        QVERIFY(!places.isEmpty());
        QVERIFY2(places.front().endsWith("/share/tessarin/cells"), qPrintable(places.front()));
        QVERIFY(QDir::isAbsolutePath(places.front()));
        QCOMPARE(places.mid(1), after_the_program);
    }

    // The window's tree takes its catalogue from there.
    void the_window_lists_the_library_without_cells() {
        make("lib/tessarin/cells/b.cells");
        const ScopedEnv env("XDG_DATA_DIRS", QFile::encodeName(root.filePath("lib")));
        open_window();
        QCOMPARE(window->treeView1->topLevelItemCount(), 2);
        QTreeWidgetItem* leaf = window->treeView1->topLevelItem(1);
        QCOMPARE(leaf->text(0), QString("b.cells"));
        QCOMPARE(leaf->data(0, Qt::UserRole).toString(), root.filePath("lib/tessarin/cells/b.cells"));
    }
};

TESSARIN_QTEST_MAIN(LibraryTest)
#include "library_test.moc"
