#pragma once
// What a pattern file says it is: the name, discoverer and description that
// its format's comment lines carry, read from the start of the file only.

#include <QString>
#include <QStringView>

#include <optional>

namespace Tessarin {

struct PatternNote {
    QString name;
    QString discoverer;
    QString description;  // its lines joined, a paragraph

    bool empty() const { return name.isEmpty() && discoverer.isEmpty() && description.isEmpty(); }
    friend bool operator==(const PatternNote&, const PatternNote&) = default;
};

// How much of a file is read for its note: comment lines come first, or
// (RLE) close after a small pattern's cells.
inline constexpr qsizetype kNoteHeadBytes = 4096;

// The note of `text`, the start of a file named `fname`, by the comment
// lines of the reader table's row for its extension (pattern_formats.h),
// wherever they stand. `cut` says that the text stops inside the file, so
// its last, unfinished line is left out.
PatternNote note_from_text(const QString& fname, QStringView text, bool cut);

// The note of the file at `path`, from its first kNoteHeadBytes. Only a
// regular file is read, opened without waiting (a FIFO or device is
// refused at once); nullopt when it cannot be opened or read, or its
// comment lines give nothing.
std::optional<PatternNote> read_pattern_note(const QString& path);

}  // namespace Tessarin
