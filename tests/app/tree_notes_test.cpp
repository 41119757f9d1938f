// The pattern tree tells what each pattern is: resting the pointer on a file
// shows the name, discoverer and description its comment lines give, in
// each format's own lines, and a folder how many patterns it holds; the
// same text is the entry's accessible description. Files that cannot be
// read (changed into a FIFO or removed after the scan, or failing to read)
// show none, and do not hold up the others.
#include "app_test_support.h"

#include "pattern_note.h"
#include "pattern_tree.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

using namespace test_support;
using Tessarin::PatternNote;
using Tessarin::PatternTree;

class TreeNotesTest : public QObject, WindowFixture {
    Q_OBJECT

    std::unique_ptr<Fifo> fifo;

    QTreeWidgetItem* entry(const QString& relative) { return window->find_leaf(folder->path("cells/" + relative)); }
    QTreeWidgetItem* group(const QString& text) {
        for (QTreeWidgetItemIterator it(window->treeView1); *it; ++it)
            if ((*it)->text(0) == text) return *it;
        return nullptr;
    }
    // What the tree shows when the pointer rests on `item`.
    QString hover(QTreeWidgetItem* item) {
        QTreeWidget* tree = window->treeView1;
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QHelpEvent event(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &event);
        // The view takes the event only when it shows a tooltip.
        return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    }

private slots:
    void initTestCase() {
        open_folder();
        const QString cells = folder->path("cells/");
        for (const char* dir : {"0-unreadable", "life", "plain", "rle/nested"}) QVERIFY(QDir(cells).mkpath(dir));
        // Each format's own comment lines, around the cells; line ends of every kind.
        write_file(cells + "rle/glider.lif",
                   "#N Glider\n#O Richard K. Guy, 1969\n#C The smallest spaceship:\r\n"
                   "#C a cell each way every 4 generations.\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n");
        write_file(cells + "rle/nested/after.life", "x = 2, y = 2\n2o$2o!\n#N Block\n#C Four cells & no change.\n");
        write_file(cells + "life/boat.lif",
                   "#Life 1.05\r#D Name: Boat\r#D The only five-cell still life.\r#N\r#P -1 -1\r**\r*.*\r.*\r");
        write_file(cells + "plain/block.cells", "!Name: Block\n!Author: John Conway\n!\n!Four cells <b>still</b>.\nOO\nOO\n");
        write_file(cells + "plain/bare.cells", "OO\nOO\n");
        // Only the file's first kilobytes are read.
        write_file(cells + "plain/late.cells", QByteArray(Tessarin::kNoteHeadBytes, '.') + "\n!Name: Late\nO\n");
        // Regular files at the scan, changed before their notes are read.
        for (const char* name : {"fifo.cells", "gone.cells"}) write_file(cells + "0-unreadable/" + name, "!Name: X\nO\n");
        // A regular file whose reading fails, for root too.
        QVERIFY(QFile::link("/proc/self/mem", cells + "0-unreadable/mem.lif"));

        open_window();
        // Before the window's first turn, when the notes are first read.
        QVERIFY(QFile::remove(cells + "0-unreadable/fifo.cells"));
        fifo = std::make_unique<Fifo>(cells + "0-unreadable/fifo.cells");
        QVERIFY(fifo->ok());
        QVERIFY(QFile::remove(cells + "0-unreadable/gone.cells"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->treeView1->expandAll();
    }
    void cleanupTestCase() {
        close_all();
        fifo.reset();
    }

    void files_tell_what_they_are_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("description");  // the accessible description; empty for none
        QTest::newRow("RLE, #N #O #C") << "rle/glider.lif"
                                       << "Glider\nFound by Richard K. Guy, 1969\n"
                                          "The smallest spaceship: a cell each way every 4 generations.";
        QTest::newRow("RLE, its lines after the cells") << "rle/nested/after.life" << "Block\nFour cells & no change.";
        QTest::newRow("Life 1.05, #D Name: and #D") << "life/boat.lif" << "Boat\nThe only five-cell still life.";
        QTest::newRow("plaintext, !Name: !Author: and !")
            << "plain/block.cells" << "Block\nFound by John Conway\nFour cells <b>still</b>.";
        QTest::newRow("no comment lines") << "plain/bare.cells" << "";
        QTest::newRow("its name past the first kilobytes") << "plain/late.cells" << "";
        QTest::newRow("a FIFO by now") << "0-unreadable/fifo.cells" << "";
        QTest::newRow("removed by now") << "0-unreadable/gone.cells" << "";
        QTest::newRow("reading fails") << "0-unreadable/mem.lif" << "";
    }
    void files_tell_what_they_are() {
        QFETCH(QString, file);
        QFETCH(QString, description);
        QTreeWidgetItem* item = entry(file);
        QVERIFY2(item, qPrintable(file));
        // The files that have notes are read after those that do not, so by
        // the time theirs show, the others' would have too.
        QTRY_VERIFY(!entry("plain/block.cells")->toolTip(0).isEmpty());
        QTRY_VERIFY(!entry("rle/nested/after.life")->toolTip(0).isEmpty());
        QCOMPARE(item->data(0, Qt::AccessibleDescriptionRole).toString(), description);
        if (description.isEmpty()) {
            QCOMPARE(item->toolTip(0), QString());
            QCOMPARE(hover(item), QString());
        } else {
            QCOMPARE(hover(item), item->toolTip(0));
            // Shown as written, markup characters and all.
            QTextDocument shown;
            shown.setHtml(item->toolTip(0));
            QCOMPARE(shown.toPlainText(), description);
        }
    }

    void the_tooltip_sets_the_name_apart() {
        QTRY_VERIFY(!entry("rle/glider.lif")->toolTip(0).isEmpty());
        QCOMPARE(entry("rle/glider.lif")->toolTip(0),
                 QString("<p><b>Glider</b><br>Found by Richard K. Guy, 1969<br>"
                         "The smallest spaceship: a cell each way every 4 generations.</p>"));
    }

    void folders_count_their_patterns_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        QTest::newRow("files only") << ":: plain ::" << "3 patterns";
        QTest::newRow("with a folder inside") << ":: rle ::" << "2 patterns";
        QTest::newRow("one") << ":: nested ::" << "1 pattern";
        QTest::newRow("the built-in group holds none") << ":: 基本 ::" << "";
    }
    void folders_count_their_patterns() {
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QTreeWidgetItem* item = group(text);
        QVERIFY(item);
        QTRY_COMPARE(item->toolTip(0), tip);
        QCOMPARE(item->data(0, Qt::AccessibleDescriptionRole).toString(), tip);
        QCOMPARE(hover(item), tip);
    }

    // Entries added later are described too.
    void an_entry_added_later() {
        const QString path = folder->path("cells/plain/block.cells");
        QTreeWidgetItem* item = window->add_file_leaf("again", path);
        QTRY_COMPARE(item->data(0, Qt::AccessibleDescriptionRole).toString(),
                     entry("plain/block.cells")->data(0, Qt::AccessibleDescriptionRole).toString());
    }

    // A note that comes for an entry already gone is dropped.
    void an_entry_removed_before_its_note() {
        const QString path = folder->path("cells/plain/block.cells");
        QTreeWidgetItem* gone = window->add_file_leaf("gone", path);
        QTreeWidgetItem* kept = window->add_file_leaf("kept", path);
        // The window's next turn sends both to be read; their notes come
        // in a later one.
        QCoreApplication::processEvents();
        delete gone;
        QTRY_VERIFY(!kept->toolTip(0).isEmpty());
    }
};

TESSARIN_QTEST_MAIN(TreeNotesTest)
#include "tree_notes_test.moc"
