// The pattern tree with entries wider than the panel: deep directories and
// long names can be scrolled to, read and chosen, by keyboard and by mouse.
#include "app_test_support.h"

#include <QScrollBar>

using namespace test_support;

class TreeTest : public QObject, WindowFixture {
    Q_OBJECT

    QString deep_path;

    QTreeWidget* tree() { return window->treeView1; }
    QScrollBar* sideways() { return tree()->horizontalScrollBar(); }

    // The text of `item` in viewport coordinates.
    QRect text_of(QTreeWidgetItem* item) {
        const QRect cell = tree()->visualItemRect(item);
        return QRect(cell.topLeft(), QSize(tree()->fontMetrics().horizontalAdvance(item->text(0)), cell.height()));
    }
    // Whether `item` can be read: its text starts in view, and is in view
    // whole unless it is wider than the view, when it starts at the left.
    bool readable(QTreeWidgetItem* item) {
        const QRect text = text_of(item);
        const QRect view = tree()->viewport()->rect();
        return view.contains(text.topLeft()) && (text.right() <= view.right() || text.left() <= tree()->indentation());
    }

private slots:
    void init() {
        open_folder();
        // Twelve levels of long directory names, a long file name at the bottom.
        QString dir = "cells";
        for (int level = 1; level <= 12; ++level) dir += QString("/level-%1-of-a-deep-tree").arg(level);
        QVERIFY(QDir(folder->path("")).mkpath(dir));
        deep_path = folder->path(dir + "/a-pattern-whose-name-is-far-wider-than-the-panel.cells");
        write_file(deep_path, "OO\nOO\n");
        write_file(folder->path("cells/row.cells"), "OOO\n");
        open_window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        tree()->expandAll();
    }
    void cleanup() { close_all(); }

    void entries_wider_than_the_panel_scroll_sideways() {
        QTreeWidgetItem* deep = window->find_leaf(deep_path);
        QVERIFY(deep);
        QCoreApplication::processEvents();
        QVERIFY(sideways()->isVisible());
        QVERIFY(sideways()->maximum() > 0);
        // Nothing is cut short: the column holds the widest entry whole.
        const QRect cell = tree()->visualItemRect(deep);
        const int needed = cell.left() + sideways()->value() +
                           tree()->fontMetrics().horizontalAdvance(deep->text(0));
        QVERIFY2(tree()->columnWidth(0) >= needed,
                 qPrintable(QString("column %1, entry needs %2").arg(tree()->columnWidth(0)).arg(needed)));
    }

    // Down the keys from the top: each entry on the way is brought into
    // view sideways, the deepest one too, and Set loads it.
    void the_keyboard_brings_each_entry_into_view() {
        tree()->setFocus();
        tree()->setCurrentItem(tree()->topLevelItem(0));
        QTreeWidgetItem* deep = window->find_leaf(deep_path);
        for (int i = 0; i < 40 && tree()->currentItem() != deep; ++i) {
            QTest::keyClick(tree(), Qt::Key_Down);
            QVERIFY2(readable(tree()->currentItem()), qPrintable(tree()->currentItem()->text(0)));
        }
        QCOMPARE(tree()->currentItem(), deep);
        QVERIFY(sideways()->value() > 0);
        QTest::mouseClick(window->button2, Qt::LeftButton);
        QTRY_COMPARE(live_pixels(world_part(window->surface_copy())), 4);
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Home);
        QCOMPARE(sideways()->value(), 0);
    }

    // The mouse pages the scroll bar to its end, then clicks the entry.
    void the_mouse_scrolls_to_a_deep_entry_and_picks_it() {
        QTreeWidgetItem* deep = window->find_leaf(deep_path);
        tree()->scrollToItem(deep);
        sideways()->setValue(0);
        const QPoint on_text(5, text_of(deep).height() / 2);
        QVERIFY(!tree()->viewport()->rect().contains(text_of(deep).topLeft() + on_text));
        for (int i = 0; i < 50 && !tree()->viewport()->rect().contains(text_of(deep).topLeft() + on_text); ++i) {
            const QPoint trough_end(sideways()->width() - 3, sideways()->height() / 2);
            QTest::mouseClick(sideways(), Qt::LeftButton, {}, trough_end);
        }
        QVERIFY(sideways()->value() > 0);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, text_of(deep).topLeft() + on_text);
        QCOMPARE(tree()->currentItem(), deep);
        QVERIFY(deep->isSelected());
        QTest::mouseClick(window->button2, Qt::LeftButton);
        QTRY_COMPARE(live_pixels(world_part(window->surface_copy())), 4);
    }
};

TESSARIN_QTEST_MAIN(TreeTest)
#include "tree_test.moc"
