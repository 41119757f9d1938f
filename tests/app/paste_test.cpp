// Patterns from outside the tree: pasted with Ctrl+V or Shift+Insert, and
// files or text dropped on the window. Each must give the world Set gives
// for the same text; what is not a pattern leaves the world and says why.
#include "app_test_support.h"

#include "cells_file.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

using namespace test_support;

class PasteTest : public QObject, WindowFixture {
    Q_OBJECT

    // The world Set gives for `text` saved under `name`, from a random world.
    World set_world(const QString& name, const QByteArray& text) {
        const QString path = folder->path("cells/" + name);
        write_file(path, text);
        window->press_set(window->add_file_leaf(name, path));
        turn();
        return snapshot();
    }
    // The window's paste, as its keys trigger it (see the shortcut test).
    void paste() { window->findChild<QAction*>("paste")->trigger(); }
    void paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        paste();
    }
    // A window shown and active, its worker's thread running.
    void show_running() {
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Drags `data` onto the world, as a file manager or browser would.
    bool drop(QMimeData* data) {
        const QPoint at = Tessarin::Mirvane::WORLD_ORIGIN + QPoint(100, 100);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        return dropped.isAccepted();
    }
    bool drop_file(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        return drop(&data);
    }
    QMessageBox* notice() { return window->findChild<QMessageBox*>("loadFailure"); }

private slots:
    void init() {
        open_folder();
        open_window();
    }
    void cleanup() { close_all(); }

    // The formats a paste is told by, each against Set on the same text
    // in a file whose extension picks that reader.
    void a_paste_gives_the_world_set_gives_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("live");
        QTest::newRow("RLE") << QByteArray("x = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n") << "g.lif" << 5;
        QTest::newRow("RLE after comments") << QByteArray("#N glider\n#C c\nx = 3, y = 3\nbo$2bo$3o!\n") << "g.lif" << 5;
        QTest::newRow("Life 1.06") << QByteArray("#Life 1.06\n0 0\n1 0\n-1 2\n") << "p.lif" << 3;
        QTest::newRow("Life 1.05") << QByteArray("#Life 1.05\n#P -1 -1\n.*.\n..*\n***\n") << "p.life" << 5;
        QTest::newRow("rows of * and .") << QByteArray(".*.\n..*\n***\n") << "p.lif" << 5;
        QTest::newRow("plaintext") << QByteArray("!Name: row\nOOO\n.O\n") << "p.cells" << 4;
    }
    void a_paste_gives_the_world_set_gives() {
        QFETCH(QByteArray, text);
        QFETCH(QString, file);
        QFETCH(int, live);
        paste(QString::fromUtf8(text));
        turn();
        const World pasted = snapshot();
        QCOMPARE(population(), live);
        window->press_set(window->builtin("<random>"));
        turn();
        QCOMPARE(set_world(file, text), pasted);
        QVERIFY(!notice());
    }

    // A file copied in a file manager pastes as the file dropped would.
    void a_copied_file_pastes_as_a_drop() {
        const QString path = folder->path("copied.rle");
        write_file(path, "x = 2, y = 1\n2o!\n");
        auto* copied = new QMimeData;  // the clipboard owns it
        copied->setUrls({QUrl::fromLocalFile(path)});
        copied->setText(path);
        QGuiApplication::clipboard()->setMimeData(copied);
        paste();
        turn();
        QCOMPARE(population(), 2);
        QVERIFY(data1->get(511, 511) && data1->get(511, 512));
    }

    // Ctrl+V and Shift+Insert paste wherever the focus is in the window.
    void the_paste_keys_paste_from_every_control() {
        show_running();
        QSignalSpy pasted(window->findChild<QAction*>("paste"), &QAction::triggered);
        for (QWidget* focus : std::initializer_list<QWidget*>{window->treeView1, window->button1, window->button2}) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(focus, Qt::Key_Insert, Qt::ShiftModifier);
        }
        QCOMPARE(pasted.count(), 6);
        QGuiApplication::clipboard()->setText("OO\n");
        QTest::keyClick(window->treeView1, Qt::Key_Insert, Qt::ShiftModifier);
        QTRY_COMPARE(live_pixels(world_part(window->surface_copy())), 2);
    }

    // The tree keeps its type-ahead, "v" included, and Set its entry, with
    // a paste in between.
    void the_tree_keeps_its_keys_and_set_its_entry() {
        write_file(folder->path("cells/row.cells"), "OOO\n");
        write_file(folder->path("cells/vee.cells"), "O\n");
        discard(window);
        open_window();
        show_running();
        QTreeWidget* tree = window->treeView1;
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_V);
        QCOMPARE(tree->currentItem()->text(0), QString("vee.cells"));
        QVERIFY(!window->command_pending());
        QTest::qWait(QApplication::keyboardInputInterval() + 100);  // a new search, not "vr"
        QTest::keyClick(tree, Qt::Key_R);
        QCOMPARE(tree->currentItem()->text(0), QString("row.cells"));
        QGuiApplication::clipboard()->setText("O.O.O\n");
        QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(tree->currentItem()->text(0), QString("row.cells"));
        QCOMPARE(QApplication::focusWidget(), tree);
        QTRY_COMPARE(live_pixels(world_part(window->surface_copy())), 3);
        QTest::mouseClick(window->button2, Qt::LeftButton);
        QTRY_VERIFY(data_shown_is_row());
    }
    bool data_shown_is_row() {
        const QImage world = world_part(window->surface_copy());
        return live_pixels(world) == 3 && world.pixel(101, 100) != DEAD;
    }

    // What is not a pattern leaves the world as it was and says why.
    void what_is_not_a_pattern_leaves_the_world_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const QString no_cell = "The pasted text is not a pattern: no live cell is set.";
        QTest::newRow("a letter") << "a" << no_cell;
        QTest::newRow("an empty clipboard") << "" << "The pasted text is empty.";
        QTest::newRow("only dead cells") << "!dead\n...\n.o.\n" << no_cell;
        QTest::newRow("over the bound") << QString(Tessarin::CellsFile::kMostPatternText + 1, 'O')
                                        << "The pasted text is too long to be a pattern: over 64 MiB.";
    }
    void what_is_not_a_pattern_leaves_the_world() {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        if (text.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(text);
        const World before = snapshot();
        paste();
        turn();
        QCOMPARE(snapshot(), before);
        QTRY_VERIFY(notice());
        QCOMPARE(notice()->text(), "The pattern could not be loaded.\n\n" + reason);
    }

    // A file dropped on the window loads as Set on it would; one whose
    // extension picks no reader is read by its content, as a paste.
    void a_dropped_file_loads_as_set_would_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("read_as");
        QTest::newRow(".cells") << "a.cells" << QByteArray("OOO\n") << "a.cells";
        QTest::newRow(".lif") << "a.lif" << QByteArray("x = 3, y = 1\n3o!\n") << "a.lif";
        QTest::newRow(".life") << "a.life" << QByteArray("#Life 1.05\n***\n") << "a.life";
        QTest::newRow("upper-case .LIF") << "a.LIF" << QByteArray("#Life 1.06\n0 0\n") << "a.lif";
        QTest::newRow(".rle") << "glider.rle" << QByteArray("#C x\nx = 3, y = 3\nbo$2bo$3o!\n") << "a.lif";
        QTest::newRow(".txt plaintext") << "row.txt" << QByteArray("!row\nOOO\n") << "a.cells";
        QTest::newRow("no extension") << "glider" << QByteArray("x = 3, y = 3\nbo$2bo$3o!\n") << "a.lif";
    }
    void a_dropped_file_loads_as_set_would() {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QString, read_as);
        const QString path = folder->path(name);
        write_file(path, text);
        QVERIFY(drop_file(path));
        turn();
        const World dropped = snapshot();
        QVERIFY(population() > 0);
        QCOMPARE(set_world(read_as, text), dropped);
        QVERIFY(!notice());
    }

    // Dropped text is a paste; a dropped file that is not a pattern, or not
    // a regular file, leaves the world and says why.
    void dropped_text_is_a_paste() {
        QMimeData data;
        data.setText("x = 2, y = 1\n2o!\n");
        QVERIFY(drop(&data));
        turn();
        QCOMPARE(population(), 2);
        QVERIFY(data1->get(511, 511) && data1->get(511, 512));
    }
    void a_dropped_file_that_is_no_pattern_leaves_the_world_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("letters in a .rle") << "letters" << "not a pattern: no live cell is set";
        QTest::newRow("a directory") << "directory" << "not a regular file (a directory)";
        QTest::newRow("a missing file") << "missing" << "No such file or directory";
    }
    void a_dropped_file_that_is_no_pattern_leaves_the_world() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = folder->path("x.rle");
        if (kind == "letters") write_file(path, "hello\n");
        if (kind == "directory") QVERIFY(QDir().mkdir(path));
        const World before = snapshot();
        QVERIFY(drop_file(path));
        turn();
        QCOMPARE(snapshot(), before);
        QTRY_VERIFY(notice());
        QCOMPARE(notice()->text(), "The pattern could not be loaded.\n\n" + path + ": " + reason);
    }

    void what_carries_no_pattern_is_not_taken() {
        QMimeData image;
        image.setImageData(QImage(4, 4, QImage::Format_RGB32));
        QVERIFY(!drop(&image));
        QMimeData web;
        web.setUrls({QUrl("https://example.org/glider.rle")});
        QVERIFY(!drop(&web));
        QVERIFY(!window->command_pending());
    }
};

TESSARIN_QTEST_MAIN(PasteTest)
#include "paste_test.moc"
