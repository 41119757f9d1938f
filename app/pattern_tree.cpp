#include "pattern_tree.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace Tessarin {

PatternTree::PatternTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    // The one column follows its widest entry instead of the panel, and
    // never gets narrower than the panel, so a selected row is still
    // highlighted across it.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
}

bool PatternTree::viewportEvent(QEvent* event) {
    // Follows the viewport, which a vertical scroll bar also narrows.
    if (event->type() == QEvent::Resize) header()->setMinimumSectionSize(viewport()->width());
    return QTreeWidget::viewportEvent(event);
}

void PatternTree::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTreeWidget::scrollTo(index, hint);
    scroll_sideways_to(index);
}

// The view itself only scrolls sideways to the start of the column, which
// for an entry deep in the tree can be far left of its text. Show the
// entry's branch mark and as much of its text as fits.
void PatternTree::scroll_sideways_to(const QModelIndex& index) {
    if (!index.isValid()) return;
    QScrollBar* bar = horizontalScrollBar();
    const QRect cell = visualRect(index);  // in viewport coordinates, from the entry's indentation
    if (cell.isEmpty()) return;
    const int offset = bar->value();
    const int left = std::max(0, cell.left() + offset - indentation());
    const int right = left + indentation() + sizeHintForIndex(index).width();
    const int shown = viewport()->width();
    if (left < offset || right - left > shown)
        bar->setValue(left);
    else if (right > offset + shown)
        bar->setValue(right - shown);
}

}  // namespace Tessarin
