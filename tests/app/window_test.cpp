// The window without its worker thread: controls, tree, Set and the
// commands, with the worker's turns run by hand on a clock the test owns.
#include "app_test_support.h"

#include "cells_file.h"

#include <QFile>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

using namespace test_support;

Q_DECLARE_METATYPE(QRect)

class WindowTest : public QObject, WindowFixture {
    Q_OBJECT

    static void compare_items(const QTreeWidgetItem* item, const Tessarin::PatternNode& node) {
        QCOMPARE(item->text(0), node.text);
        // An entry without a tag must leave the role unset: data() then returns an invalid
        // QVariant, which is not the same as an empty string.
        const QVariant tag = item->data(0, Qt::UserRole);
        QCOMPARE(tag.isValid(), node.tag.has_value());
        if (node.tag) QCOMPARE(tag.toString(), *node.tag);
        // Checked before the loop, because QCOMPARE returns on a mismatch and node.children[i]
        // would otherwise be read past its end.
        QCOMPARE(item->childCount(), int(node.children.size()));
        for (int i = 0; i < item->childCount(); ++i) compare_items(item->child(i), node.children[i]);
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so no case inherits
    // another's world, selection or pending command. The file holds three live cells side by side.
    void init() {
        open_folder();
        write_file(folder->path("cells/row.cells"), "!Name: row\nOOO\n");
        open_window();
    }
    // Runs after a failed test as well, since QCOMPARE and QVERIFY only return from the test
    // function.
    void cleanup() { close_all(); }

    void opens_with_title_texts_and_names() {
        QCOMPARE(window->windowTitle(), QString("Conway's Game of Life"));
        QCOMPARE(window->objectName(), QString("Mirvane"));
        QVERIFY(!window->windowIcon().pixmap(32).isNull());  // drawn from our resources
        QCOMPARE(window->button1->text(), QString("Start"));
        QCOMPARE(window->button2->text(), QString("Set"));
        QCOMPARE(window->size(), QSize(762, 541));
        QVERIFY(!window->animating());
        QCOMPARE(window->steps(), 0);
        QCOMPARE(window->bmp().format(), QImage::Format_BGR888);
        QVERIFY(population() > 0);  // the program opens on a random world
    }

    // The rectangles are relative to each control's parent. The heights fit together: panel2 ends
    // at 3 + 79 = 82, where the tree begins, and the tree ends at 82 + 456 = 538, 3 short of
    // panel1's 541.
    void lays_out_the_panel_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("panel1") << "panel1" << QRect(0, 0, 200, 541);
        QTest::newRow("panel2") << "panel2" << QRect(3, 3, 194, 79);
        QTest::newRow("button1") << "button1" << QRect(5, 5, 184, 21);
        QTest::newRow("button2") << "button2" << QRect(5, 53, 184, 21);
        QTest::newRow("treeView1") << "treeView1" << QRect(3, 82, 194, 456);
    }
    void lays_out_the_panel() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Looks the control up by object name, so a renamed control fails at the QVERIFY below
        // instead of being dereferenced as null.
        auto* control = window->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
    }

    // The window opens with the tree focused, and focus runs tree, Start,
    // Set and round again; Shift+Tab runs it backwards.
    void focus_starts_on_the_tree_and_runs_tree_start_set() {
        window->show();
        // Waits for activation, not just exposure: focusWidget() is null while no window of the
        // application is active.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(QApplication::focusWidget(), window->treeView1);
        // Sends the key to whichever widget has the focus at that moment, so successive calls walk
        // along the chain.
        auto focus_after = [](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key);
            return QApplication::focusWidget()->objectName();
        };
        // A braced list evaluates its elements from left to right, so these are three presses in
        // order. The third returns to the tree, which is where the backward run starts.
        const QStringList forward{focus_after(Qt::Key_Tab), focus_after(Qt::Key_Tab), focus_after(Qt::Key_Tab)};
        QCOMPARE(forward, (QStringList{"button1", "button2", "treeView1"}));
        // Key_Backtab is what Qt reports for Shift+Tab.
        const QStringList backward{focus_after(Qt::Key_Backtab), focus_after(Qt::Key_Backtab),
                                   focus_after(Qt::Key_Backtab)};
        QCOMPARE(backward, (QStringList{"button2", "button1", "treeView1"}));
    }

    // Two buttons times three keys give six rows. The key is stored as an int and cast back to
    // Qt::Key when it is sent.
    void keys_press_a_focused_button_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        for (const char* button : {"button1", "button2"}) {
            QTest::addRow("%s Return", button) << button << int(Qt::Key_Return);
            QTest::addRow("%s Enter", button) << button << int(Qt::Key_Enter);
            QTest::addRow("%s Space", button) << button << int(Qt::Key_Space);
        }
    }
    void keys_press_a_focused_button() {
        QFETCH(QString, button);
        QFETCH(int, key);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Set needs a selected entry with a command. The window opened on a random world, so a
        // picture of dead cells alone shows that the command ran. The Start rows don't depend on
        // the selection.
        window->select(window->builtin("<clear>"));
        auto* pressed = window->findChild<QPushButton*>(button);
        pressed->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), pressed);
        QTest::keyClick(pressed, Qt::Key(key));
        if (button == "button1") {
            QVERIFY(window->animating());
            QCOMPARE(window->button1->text(), QString("Stop"));
        } else {
            // The shown window's worker runs the command: watch its frames.
            QTRY_COMPARE(colours(world_part(window->surface_copy())), QSet<QRgb>{DEAD});
        }
    }

    void tree_holds_builtin_group_then_catalogue() {
        const QTreeWidget* tree = window->treeView1;
        // The built-in group takes index 0, which is why catalogue entry i is looked up at i + 1
        // below.
        QTreeWidgetItem* group = tree->topLevelItem(0);
        QVERIFY(group);
        compare_items(group, {":: 基本 ::", std::nullopt, {{"<clear>", std::nullopt, {}}, {"<random>", std::nullopt, {}}}});
        std::vector<Tessarin::PatternNode> catalogue;
        Tessarin::CellsFile::RegisterFiles(catalogue);
        // The extra one is the built-in group. With the count settled first, topLevelItem() cannot
        // return null in the loop.
        QCOMPARE(tree->topLevelItemCount(), 1 + int(catalogue.size()));
        for (size_t i = 0; i < catalogue.size(); ++i) compare_items(tree->topLevelItem(int(i) + 1), catalogue[i]);
    }

    void start_and_stop_toggle_the_button() {
        // The click handler runs inside mouseClick, so the flag and the caption can be checked at
        // once, without a worker turn.
        QTest::mouseClick(window->button1, Qt::LeftButton);
        QVERIFY(window->animating());
        QCOMPARE(window->button1->text(), QString("Stop"));
        QTest::mouseClick(window->button1, Qt::LeftButton);
        QVERIFY(!window->animating());
        QCOMPARE(window->button1->text(), QString("Start"));
    }

    void set_without_a_command_posts_nothing_data() {
        QTest::addColumn<QString>("selection");
        QTest::newRow("nothing selected") << "";
        QTest::newRow("built-in group") << "builtin";
        QTest::newRow("directory group") << "directory";
        QTest::newRow("leaf without a tag") << "untagged";
    }
    void set_without_a_command_posts_nothing() {
        QFETCH(QString, selection);
        // Stays null for the "nothing selected" row, so press_set is also tried without an item.
        QTreeWidgetItem* item = nullptr;
        if (selection == "builtin") item = window->treeView1->topLevelItem(0);
        if (selection == "directory") {
            // The group itself has no tag but its child has a valid one, so Set must not reach
            // through a group to the file inside it.
            item = new QTreeWidgetItem(QStringList{":: dir ::"});
            item->addChild(new QTreeWidgetItem(QStringList{"inner.cells"}));
            item->child(0)->setData(0, Qt::UserRole, folder->path("cells/row.cells"));
            // The tree takes ownership of the item and its child, so the test doesn't delete them.
            window->treeView1->addTopLevelItem(item);
        }
        if (selection == "untagged") {
            item = new QTreeWidgetItem(QStringList{"lonely"});
            window->treeView1->addTopLevelItem(item);
        }
        window->press_set(item);
        QVERIFY(!window->command_pending());
    }

    void clear_gives_an_empty_world_in_the_next_frame() {
        window->press_set(window->builtin("<clear>"));
        // Until this turn the command is only pending. The same single turn has to empty the grid
        // and paint the result.
        turn();
        QCOMPARE(population(), 0);
        const QImage surface = window->surface_copy();
        QCOMPARE(colours(world_part(surface)), QSet<QRgb>{DEAD});
        QVERIFY(surface.pixel(204, 20) != DEAD);  // nothing painted left of the world
    }

    void random_twice_gives_two_different_worlds() {
        window->press_set(window->builtin("<random>"));
        turn();
        const World first = snapshot();
        window->press_set(window->builtin("<random>"));
        turn();
        const World second = snapshot();
        QVERIFY(first != second);
        // Half of 1024 * 1024 cells is 524288, with a standard deviation of 512, so a fair fill
        // stays far inside these bounds. An empty or solid world would not.
        QVERIFY(population() > 500'000 && population() < 550'000);
    }

    void file_command_loads_the_file() {
        window->press_set(window->add_file_leaf("row.cells", folder->path("cells/row.cells")));
        turn();
        QCOMPARE(population(), 3);
        // The pattern's top left cell lands at row 100, column 100. With the count of 3 above,
        // these are the only live cells.
        for (int col : {100, 101, 102}) QVERIFY(data1->get(100, col));
        QVERIFY(window->findChildren<QMessageBox*>().isEmpty());
    }

    void missing_file_keeps_the_world_and_tells_the_user() {
        const QString missing = folder->path("cells/gone.cells");
        window->press_set(window->add_file_leaf("gone.cells", missing));
        // Taken after the press and before the turn, so the comparison shows what the failed load
        // itself did to the world.
        const World before = snapshot();
        turn();
        QCOMPARE(snapshot(), before);
        // QTRY_VERIFY keeps processing events while it waits, so the box may appear some time
        // after the turn.
        QTRY_VERIFY(window->findChild<QMessageBox*>("loadFailure"));
        QVERIFY(window->findChild<QMessageBox*>("loadFailure")->text().contains(missing));
        turn();  // the worker goes on
        QCOMPARE(snapshot(), before);
    }

    // The first command is replaced before the worker sees it: a missing
    // file would have raised a message, and a pending "<clear>" would empty
    // the random world on the following turn.
    void two_set_presses_execute_only_the_second() {
        window->press_set(window->add_file_leaf("gone.cells", folder->path("cells/gone.cells")));
        window->press_set(window->builtin("<clear>"));
        turn();
        QCOMPARE(population(), 0);
        // The reverse order of the pair above: now "<clear>" is the one replaced, and the extra
        // turn below would reveal it if it were still queued.
        window->press_set(window->builtin("<clear>"));
        window->press_set(window->builtin("<random>"));
        turn();
        const World random = snapshot();
        turn();
        QCOMPARE(snapshot(), random);
        QVERIFY(population() > 0);
        // Gives a message box that is waiting in the event queue the chance to appear; otherwise
        // finding none would prove little.
        QCoreApplication::processEvents();
        QVERIFY(window->findChildren<QMessageBox*>().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after it.
TESSARIN_QTEST_MAIN(WindowTest)
#include "window_test.moc"
