#include "pattern_tree.h"

#include "note_reader.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidgetItemIterator>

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
    connect(model(), &QAbstractItemModel::rowsInserted, this, &PatternTree::describe_soon);
}

PatternTree::~PatternTree() = default;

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

namespace {

// Marks a file entry whose note was asked for.
constexpr int kNoteAskedRole = Qt::UserRole + 1;

}  // namespace

QString PatternTree::tooltip_for(const PatternNote& note) {
    QStringList parts;
    if (!note.name.isEmpty()) parts << QStringLiteral("<b>%1</b>").arg(note.name.toHtmlEscaped());
    if (!note.discoverer.isEmpty()) parts << QStringLiteral("Found by %1").arg(note.discoverer.toHtmlEscaped());
    if (!note.description.isEmpty()) parts << note.description.toHtmlEscaped();
    return QStringLiteral("<p>") + parts.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

QString PatternTree::description_for(const PatternNote& note) {
    QStringList parts;
    if (!note.name.isEmpty()) parts << note.name;
    if (!note.discoverer.isEmpty()) parts << QStringLiteral("Found by %1").arg(note.discoverer);
    if (!note.description.isEmpty()) parts << note.description;
    return parts.join(u'\n');
}

// Entries come in batches (the catalogue adds its groups one by one): all
// that arrive before the window's next turn are described together.
void PatternTree::describe_soon() {
    if (describing_soon_) return;
    describing_soon_ = true;
    QTimer::singleShot(0, this, [this] {
        describing_soon_ = false;
        describe_new_entries();
    });
}

void PatternTree::describe_new_entries() {
    for (int i = 0; i < topLevelItemCount(); ++i) describe_folders(topLevelItem(i));
    auto reading = std::make_unique<Reading>();
    QStringList paths;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const QVariant tag = item->data(0, Qt::UserRole);
        if (item->childCount() > 0 || tag.typeId() != QMetaType::QString || item->data(0, kNoteAskedRole).toBool())
            continue;
        item->setData(0, kNoteAskedRole, true);
        paths << tag.toString();
        reading->entries.emplace_back(indexFromItem(item));
    }
    if (paths.isEmpty()) return;
    Reading* target = reading.get();
    // Entries may be gone by the time their note comes.
    const auto show = [this, target](qsizetype i, const PatternNote& note) {
        QTreeWidgetItem* item = itemFromIndex(target->entries[size_t(i)]);
        if (!item) return;
        item->setToolTip(0, tooltip_for(note));
        item->setData(0, Qt::AccessibleDescriptionRole, description_for(note));
    };
    reading->reader = std::make_unique<NoteReader>(this, std::move(paths), show);
    readings_.push_back(std::move(reading));
}

// Gives each folder below `item`, and `item` if it is one, the number of
// patterns it holds; returns that of `item`.
int PatternTree::describe_folders(QTreeWidgetItem* item) {
    if (item->childCount() == 0) return item->data(0, Qt::UserRole).typeId() == QMetaType::QString ? 1 : 0;
    int patterns = 0;
    for (int i = 0; i < item->childCount(); ++i) patterns += describe_folders(item->child(i));
    if (patterns > 0) {
        const QString text = patterns == 1 ? QStringLiteral("1 pattern") : QStringLiteral("%1 patterns").arg(patterns);
        item->setToolTip(0, text);
        item->setData(0, Qt::AccessibleDescriptionRole, text);
    }
    return patterns;
}

}  // namespace Tessarin
