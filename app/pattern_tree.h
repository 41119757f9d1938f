#pragma once
// The pattern tree: as wide as its widest entry, with a horizontal scroll
// bar when that is wider than the panel, and the current entry brought into
// view sideways as well as up and down, so deep and long entries can be
// read and chosen. Each pattern file says what it is: resting the pointer
// on it shows its name, discoverer and description (a folder: how many
// patterns it holds), which are the entry's accessible description too.

#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace Tessarin {

class NoteReader;
struct PatternNote;

class PatternTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit PatternTree(QWidget* parent);
    ~PatternTree() override;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // The texts a note gives an entry: rich text for the tooltip, plain
    // for the accessible description.
    static QString tooltip_for(const PatternNote& note);
    static QString description_for(const PatternNote& note);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void scroll_sideways_to(const QModelIndex& index);
    void describe_soon();
    void describe_new_entries();
    static int describe_folders(QTreeWidgetItem* item);

    bool describing_soon_ = false;
    // One reader for each time entries were added, with the entries it reads for.
    struct Reading {
        std::vector<QPersistentModelIndex> entries;
        std::unique_ptr<NoteReader> reader;
    };
    std::vector<std::unique_ptr<Reading>> readings_;
};

}  // namespace Tessarin
