// The pace's keys and the menu on the world, in the shown window: the keys
// walk the ladder whichever control has the focus, and leave the tree's
// type-ahead, paste and the buttons' own keys as they were.
#include "app_test_support.h"

#include "pace.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>

using namespace test_support;
using Tessarin::FULL_PACE;

namespace {

QKeyCombination ctrl(Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); }

}  // namespace

class PaceWindowTest : public QObject, WindowFixture {
    Q_OBJECT

    void press(QKeyCombination key, QWidget* on = nullptr) {
        QTest::keyClick(on ? on : QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    }
    QLabel* note() { return window->findChild<QLabel*>("paceNote"); }
    QMenu* menu() { return window->findChild<QMenu*>("worldMenu"); }

private slots:
    void init() {
        open_folder();
        write_file(folder->path("cells/a-block.cells"), "O\n");
        open_window();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup() { close_all(); }

    // From full pace down past the bottom and back up past the top, with
    // the tree focused; the note names each pace.
    void keys_walk_the_ladder_and_stop_at_its_ends() {
        QCOMPARE(window->pace(), FULL_PACE);
        QCOMPARE(QApplication::focusWidget(), window->treeView1);
        QList<int> down, up;
        for (size_t i = 0; i < Tessarin::PACE_LADDER.size(); ++i) {
            press(ctrl(Qt::Key_Minus));
            down << window->pace();
        }
        QCOMPARE(down, (QList<int>{10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 1}));
        QVERIFY(note()->isVisible());
        QCOMPARE(note()->text(), QString("1 generation a second"));
        for (size_t i = 0; i < Tessarin::PACE_LADDER.size(); ++i) {
            press(i % 2 ? ctrl(Qt::Key_Equal) : ctrl(Qt::Key_Plus));
            up << window->pace();
        }
        QCOMPARE(up, (QList<int>{2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, FULL_PACE, FULL_PACE}));
        QCOMPARE(note()->text(), QString("As fast as it goes"));
        QTRY_VERIFY_WITH_TIMEOUT(!note()->isVisible(), 4000);
    }

    // Ctrl+0 from any control, a button focused too; the keypad's minus and plus as well.
    void full_pace_and_the_keypad_keys() {
        window->button2->setFocus();
        press(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus));
        press(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus));
        QCOMPARE(window->pace(), 5000);
        press(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus));
        QCOMPARE(window->pace(), 10000);
        press(ctrl(Qt::Key_Minus));
        press(ctrl(Qt::Key_0));
        QCOMPARE(window->pace(), FULL_PACE);
        QCOMPARE(QApplication::focusWidget(), window->button2);
    }

    // The tree's type-ahead still sees an unmodified minus sign.
    void type_ahead_still_finds_a_name_with_a_minus_sign() {
        QVERIFY(window->find_leaf(folder->path("cells/a-block.cells")));
        window->treeView1->expandAll();
        window->treeView1->setCurrentItem(window->treeView1->topLevelItem(0));
        QTest::keyClicks(window->treeView1, "a-block");
        QCOMPARE(window->treeView1->currentItem()->text(0), QString("a-block.cells"));
        QCOMPARE(window->pace(), FULL_PACE);
    }

    // Space and Enter press the focused button; Ctrl+Period stops a
    // running world as Stop does and asks for one generation.
    void next_generation_stops_first_and_buttons_keep_their_keys() {
        window->button1->setFocus();
        press(QKeyCombination(Qt::NoModifier, Qt::Key_Space));
        QVERIFY(window->animating());
        QCOMPARE(window->button1->text(), QString("Stop"));
        press(ctrl(Qt::Key_Period));
        QVERIFY(!window->animating());
        QCOMPARE(window->button1->text(), QString("Start"));
        const int64_t stopped = window->steps();
        QTRY_COMPARE(window->steps(), stopped + 1);  // the frame under way, then one
        press(ctrl(Qt::Key_Period));
        QTRY_COMPARE(window->steps(), stopped + 2);
        QTRY_COMPARE(label_part(window->surface_copy(), window->font()), expected_label(stopped + 2, window->font()));
        QCOMPARE(window->button1->text(), QString("Start"));
    }

    void ctrl_v_still_pastes() {
        QGuiApplication::clipboard()->setText("x = 3, y = 1\n3o!\n");
        press(ctrl(Qt::Key_V), window->treeView1);
        // The worker owns the grid while the window is shown: read its frames.
        QTRY_COMPARE(live_pixels(world_part(window->surface_copy())), 3);
    }

    // A right click on the world opens it with the current pace checked;
    // one on the panel does not, and the Menu key opens it from the tree.
    void the_menu_lists_the_paces_and_commands_with_their_keys() {
        press(ctrl(Qt::Key_Minus));
        press(ctrl(Qt::Key_Minus));
        // Through the window system, which turns a right click into a menu request.
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, QPoint(100, 300));
        QVERIFY(!menu()->isVisible());
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, QPoint(400, 300));
        QTRY_VERIFY(menu()->isVisible());
        QStringList entries, checked;
        for (QAction* action : menu()->actions()) {
            if (action->isSeparator()) continue;
            entries << action->text() + "|" + action->shortcut().toString();
            if (action->isChecked()) checked << action->text();
        }
        QCOMPARE(checked, QStringList{Tessarin::pace_name(5000)});  // "5,000" in most locales
        QCOMPARE(entries.size(), 2 + int(Tessarin::PACE_LADDER.size()) + 2);
        QCOMPARE(entries.first(), QString("Slower|Ctrl+-"));
        QCOMPARE(entries.at(1), QString("Faster|Ctrl++"));
        QCOMPARE(entries.at(2), QString("1 generation a second|"));
        QCOMPARE(entries.at(15), QString("As fast as it goes|Ctrl+0"));
        QCOMPARE(entries.at(16), QString("Next generation|Ctrl+."));
        QCOMPARE(entries.at(17), QString("Paste|Ctrl+V"));
        // A choice in the menu sets the pace and names it.
        menu()->actions().at(6)->trigger();  // past Slower, Faster and the separator: 10 a second
        QCOMPARE(window->pace(), 10);
        QCOMPARE(note()->text(), QString("10 generations a second"));
        menu()->hide();
        // The Menu key, as the X11 and Wayland platforms deliver it to the focused control.
        QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(5, 5), window->treeView1->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(window->treeView1, &menu_key);
        QTRY_VERIFY(menu()->isVisible());
        const QList<QAction*> actions = menu()->actions();
        QVERIFY(std::any_of(actions.begin(), actions.end(),
                            [](QAction* a) { return a->isChecked() && a->text() == "10 generations a second"; }));
        menu()->hide();
    }
};

TESSARIN_QTEST_MAIN(PaceWindowTest)
#include "pace_window_test.moc"
