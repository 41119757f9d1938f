#pragma once
// How the user sets the pace and steps the world: window-wide keys, taken
// before any control's own (the tree's type-ahead sees only unmodified
// keys), and the menu on the world that lists them.
//   Ctrl+Minus  one pace slower          Ctrl+Plus, Ctrl+Equal  one faster
//   Ctrl+0      as fast as it goes       Ctrl+Period            next generation

#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace Tessarin {

class CalculationWorker;
class PaceNote;

class PaceControls : public QObject {
    Q_OBJECT

public:
    // `stop` does what Stop does when the window animates; `paste` is the
    // window's own paste, listed in the menu.
    PaceControls(QWidget* window, CalculationWorker& worker, QAction* paste, std::function<void()> stop);

    void choose_pace(int pace);
    void next_generation();
    QMenu* menu() const { return menu_; }

protected:
    // Opens the menu on a right click on the world, or on the Menu key anywhere.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* add_action(const QString& text, QList<QKeySequence> keys);
    void build_menu(QAction* paste);

    QWidget* window_;
    CalculationWorker& worker_;
    std::function<void()> stop_;
    PaceNote* note_;
    QAction* slower_ = nullptr;
    QAction* faster_ = nullptr;
    QAction* next_ = nullptr;
    QActionGroup* paces_ = nullptr;
    std::vector<QAction*> pace_actions_;  // in the ladder's order
    QMenu* menu_ = nullptr;
};

}  // namespace Tessarin
