#pragma once
// The pattern tree: as wide as its widest entry, with a horizontal scroll
// bar when that is wider than the panel, and the current entry brought into
// view sideways as well as up and down, so deep and long entries can be
// read and chosen.

#include <QTreeWidget>

namespace Tessarin {

class PatternTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit PatternTree(QWidget* parent);

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void scroll_sideways_to(const QModelIndex& index);
};

}  // namespace Tessarin
