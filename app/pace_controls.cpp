/*
 * Lets the user change the world's pace and step it by one generation, through window-wide keys
 * and a context menu that share the same actions. Slower, Faster and the listed paces all end in
 * choose_pace, which sets the worker's pace, moves the check mark and shows the note. An event
 * filter on the window opens the menu.
 */
#include "pace_controls.h"

#include "pace.h"
#include "pace_note.h"
#include "worker.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

namespace Tessarin {

PaceControls::PaceControls(QWidget* window, CalculationWorker& worker, QAction* paste, std::function<void()> stop)
    : QObject(window), window_(window), worker_(worker), stop_(std::move(stop)), note_(new PaceNote(window)) {
    slower_ = add_action("Slower", {QKeySequence(Qt::CTRL | Qt::Key_Minus),
                                    QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))});
    slower_->setObjectName("slower");
    // The step starts from the worker's current pace: at 10 Slower gives 5, at full pace 10000,
    // and at 1 it stays at 1.
    connect(slower_, &QAction::triggered, this, [this] { choose_pace(slower_pace(worker_.pace())); });
    faster_ = add_action("Faster", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                    QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))});
    faster_->setObjectName("faster");
    connect(faster_, &QAction::triggered, this, [this] { choose_pace(faster_pace(worker_.pace())); });

    paces_ = new QActionGroup(this);
    paces_->setExclusive(true);
    for (const int pace : PACE_LADDER) {
        QAction* choice = add_action(pace_name(pace), {});
        choice->setCheckable(true);
        choice->setChecked(pace == worker_.pace());
        choice->setData(pace);
        paces_->addAction(choice);
        pace_actions_.push_back(choice);
        connect(choice, &QAction::triggered, this, [this, pace] { choose_pace(pace); });
    }
    // The actions follow PACE_LADDER's order, so the last one is full pace only while FULL_PACE
    // ends the ladder.
    pace_actions_.back()->setObjectName("fullPace");
    pace_actions_.back()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    next_ = add_action("Next generation", {QKeySequence(Qt::CTRL | Qt::Key_Period)});
    next_->setObjectName("nextGeneration");
    connect(next_, &QAction::triggered, this, &PaceControls::next_generation);

    build_menu(paste);
    // Comes after build_menu, since the filter uses menu_.
    window->installEventFilter(this);
}

// Window-wide, so a key works whichever control has the focus.
QAction* PaceControls::add_action(const QString& text, QList<QKeySequence> keys) {
    auto* action = new QAction(text, window_);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(action);
    return action;
}

void PaceControls::build_menu(QAction* paste) {
    menu_ = new QMenu(window_);
    menu_->setObjectName("worldMenu");
    menu_->addAction(slower_);
    menu_->addAction(faster_);
    menu_->addSeparator();
    for (QAction* choice : pace_actions_) menu_->addAction(choice);
    menu_->addSeparator();
    menu_->addAction(next_);
    if (paste) {
        paste->setText("Paste");
        menu_->addAction(paste);
    }
}

void PaceControls::choose_pace(int pace) {
    worker_.set_pace(pace);
    // Slower and Faster don't touch the check marks themselves, so the mark is set here.
    // setChecked does not emit triggered, so this cannot call choose_pace again.
    for (QAction* choice : pace_actions_) choice->setChecked(choice->data().toInt() == pace);
    note_->show_pace(pace);
}

// As Stop would, then one generation, which the worker shows with its counter.
void PaceControls::next_generation() {
    // The window passes its Start/Stop toggle as stop_, so calling it on a still world would start
    // the animation.
    if (worker_.is_animating()) stop_();
    worker_.next_generation();
}

bool PaceControls::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::ContextMenu) return false;
    auto* request = static_cast<QContextMenuEvent*>(event);
    const QPoint at = window_->mapFromGlobal(request->globalPos());
    // Has the window's full size but starts at the world's corner, so it runs past the right and
    // bottom edges; only its left and top bounds exclude anything, namely the panel and the strip
    // above the world.
    const QRect world(CalculationWorker::WORLD_ORIGIN, window_->size());
    const bool from_keyboard = request->reason() == QContextMenuEvent::Keyboard;
    if (!from_keyboard && !world.contains(at)) return false;
    // A request from the keyboard has no meaningful pointer position, so the menu opens at the
    // world's corner.
    menu_->popup(from_keyboard ? window_->mapToGlobal(CalculationWorker::WORLD_ORIGIN) : request->globalPos());
    return true;
}

}  // namespace Tessarin
