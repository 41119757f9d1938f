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
#include <QThread>
#include <QUrl>

#include <functional>

using namespace test_support;

// A clipboard that records what it is asked. Under X11 each question is a
// wait on the program that holds the clipboard, while asking for a format
// it does not offer asks nothing of it: only offered formats are counted.
class RecordingClipboard : public QMimeData {
public:
    mutable int formats_asked = 0;
    mutable QStringList read;
    std::function<void()> on_formats;  // what the program does when asked
    bool silent = false;               // never answers: no formats, after Qt's wait

    QStringList formats() const override {
        ++formats_asked;
        if (on_formats) on_formats();
        return silent ? QStringList() : QMimeData::formats();
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override {
        if (silent || !QMimeData::formats().contains(format)) return {};
        read << format;
        return QMimeData::retrieveData(format, type);
    }
};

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
    // The window's paste, as its keys trigger it (see the shortcut test),
    // and the read of the clipboard that it queues.
    void paste() {
        window->findChild<QAction*>("paste")->trigger();
        QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
    }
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
    QString notice_text() { return notice() ? notice()->text().section("\n\n", 1) : QString(); }
    // The clipboard holds `data` (and owns it).
    RecordingClipboard* hold(RecordingClipboard* data) {
        QGuiApplication::clipboard()->setMimeData(data);
        return data;
    }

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
        QTest::newRow("an empty clipboard") << "" << "The clipboard is empty.";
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

    // The prose letter: no row of cells, though it holds capital O's.
    void a_letter_is_not_a_pattern_pasted_or_dropped() {
        const QByteArray letter =
            "Dear Olivia,\n\nOn Monday Our Office in Oslo will be closed. Oscar says OK.\nPlease tell Otto.\n\nYours,\nOO\n";
        const World before = snapshot();
        paste(QString::fromUtf8(letter));
        turn();
        QCOMPARE(snapshot(), before);
        QTRY_COMPARE(notice_text(), QString("The pasted text is not a pattern: the line \"Dear Olivia,\" is not a row of cells."));
        const QString path = folder->path("letter.txt");
        write_file(path, letter);
        QVERIFY(drop_file(path));
        turn();
        QCOMPARE(snapshot(), before);
        QTRY_COMPARE(notice_text(), path + ": not a pattern: the line \"Dear Olivia,\" is not a row of cells");
    }

    // The notice names what the clipboard holds when it holds no text; the
    // text of HTML is read as a pattern's.
    void the_notice_names_what_the_clipboard_holds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("an image") << "image" << "The clipboard holds no text: it holds an image.";
        QTest::newRow("nothing") << "empty" << "The clipboard is empty.";
        QTest::newRow("other data") << "other" << "The clipboard holds no text: it holds data of the kind \"application/x-colour\".";
        QTest::newRow("empty HTML") << "no text in HTML" << "The pasted text is empty.";
        QTest::newRow("a link") << "link" << "The clipboard holds a link, not a file on this computer.";
    }
    void the_notice_names_what_the_clipboard_holds() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        auto* data = new QMimeData;
        if (kind == "image") data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        if (kind == "other") data->setData("application/x-colour", "red");
        if (kind == "no text in HTML") data->setHtml("<p> </p>");
        if (kind == "link") data->setUrls({QUrl("https://example.org/glider.rle")});
        QGuiApplication::clipboard()->setMimeData(data);
        const World before = snapshot();
        paste();
        turn();
        QCOMPARE(snapshot(), before);
        QTRY_COMPARE(notice_text(), said);
    }

    // A pattern copied from a web page, as HTML only.
    void the_text_of_html_is_pasted_data() {
        QTest::addColumn<QString>("html");
        QTest::newRow("RLE in <pre>") << "<html><body><pre>#N glider\nx = 3, y = 3\nbo$2bo$3o!\n</pre></body></html>";
        QTest::newRow("plaintext in <pre>") << "<pre>!glider\n.O\n..O\nOOO</pre>";
        QTest::newRow("RLE in paragraphs") << "<p>x = 3, y = 3</p><p>bo$2bo$<br>3o!</p>";
    }
    void the_text_of_html_is_pasted() {
        QFETCH(QString, html);
        auto* data = new QMimeData;
        data->setHtml(html);
        QGuiApplication::clipboard()->setMimeData(data);
        paste();
        turn();
        QVERIFY2(!notice(), qPrintable(notice_text()));
        QCOMPARE(population(), 5);
    }

    // Dropped text that is not a pattern says "dropped".
    void dropped_text_that_is_no_pattern_says_dropped() {
        QMimeData data;
        data.setText("a");
        QVERIFY(drop(&data));
        turn();
        QTRY_COMPARE(notice_text(), QString("The dropped text is not a pattern: no live cell is set."));
    }

    // The formats are asked for once, then only the one read; keys pressed
    // before the read are answered by it.
    void a_paste_asks_for_the_formats_once_and_reads_one_data_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("text") << "text" << QStringList{"text/plain"};
        QTest::newRow("UTF-8 text") << "utf-8" << QStringList{"text/plain;charset=utf-8"};
        QTest::newRow("a file, and its path as text") << "file" << QStringList{"text/uri-list"};
        QTest::newRow("HTML and an image") << "html" << QStringList{"text/html"};
        QTest::newRow("an image") << "image" << QStringList{};
    }
    void a_paste_asks_for_the_formats_once_and_reads_one_data() {
        QFETCH(QString, kind);
        QFETCH(QStringList, read);
        auto* data = hold(new RecordingClipboard);
        const QString path = folder->path("copied.cells");
        write_file(path, "OO\n");
        if (kind == "text") data->setText("OO\n");
        if (kind == "utf-8") data->setData("text/plain;charset=utf-8", "OO\n");
        if (kind == "file") {
            data->setUrls({QUrl::fromLocalFile(path)});
            data->setText(path);
        }
        if (kind == "html" || kind == "image") data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        if (kind == "html") data->setHtml("<pre>OO</pre>");
        for (int i = 0; i < 3; ++i) window->findChild<QAction*>("paste")->trigger();
        QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
        QCOMPARE(data->formats_asked, 1);
        QCOMPARE(data->read, read);
        turn();
        QCOMPARE(population(), kind == "image" ? 0 : 2);
    }

    // A program that holds the clipboard and never answers costs one wait
    // (Qt's, here a second) and a notice that says so.
    void a_clipboard_that_never_answers_is_asked_once() {
        auto* data = hold(new RecordingClipboard);
        data->setText("OO\n");
        data->silent = true;
        data->on_formats = [] { QThread::msleep(1000); };
        const World before = snapshot();
        paste();
        QCOMPARE(data->formats_asked, 1);
        QCOMPARE(data->read, QStringList());
        QCOMPARE(snapshot(), before);
        QTRY_COMPARE(notice_text(), QString("The program that holds the clipboard did not answer."));
    }

    // Before the clipboard is read, the paste it replaces is dropped, its
    // text freed, and the load in progress told to give way.
    void a_replaced_paste_is_freed_before_the_next_is_read() {
        const QString replaced(1 << 20, u'O');
        window->post_text(replaced);
        QVERIFY(!replaced.isDetached());  // shared with the pending paste
        auto* data = hold(new RecordingClipboard);
        data->setText("OO\n");
        bool freed = false;
        data->on_formats = [&] { freed = replaced.isDetached() && !window->command_pending(); };
        paste();
        QVERIFY(freed);
        turn();
        QCOMPARE(population(), 2);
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
