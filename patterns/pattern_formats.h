#pragma once
// The one table of the pattern readers. Each row is a format as a file's
// extension names it: the extensions (lowercased, with their period), the
// reader, the content rule that picks the reader for text whose extension
// says nothing (a paste, a dropped file of another extension), and the
// comment lines that say what a pattern is, for the library's tooltips.
// ReadDevice reads a file with the row of its extension, the catalogue
// lists the files that some row has the extension of, a drop is read by its
// extension when a row has it, and reader_for_content asks the rows' rules
// in the table's order. A reader is added here and nowhere else.

#include "content_rules.h"
#include "life_reader.h"
#include "load_context.h"
#include "plaintext_reader.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <span>
#include <string_view>

class QIODevice;

namespace Tessarin {

class PatternStream;

// A comment line that says something about the pattern: a line that begins
// with `start` (case as written), trimmed; what it says is the rest of it.
// Such lines stand before the pattern's cells (in RLE, before its header).
// The first entry whose `start` a line begins with is the one it is.
struct CommentLine {
    enum class Says { Name, Author, Description };
    std::u16string_view start;
    Says says;
};

struct PatternFormat {
    const char* name;
    std::span<const std::u16string_view> extensions;
    void (*read)(PatternStream& sr);  // from a cleared grid
    ContentRule content_rule;
    std::span<const CommentLine> comment_lines;
};

inline constexpr std::u16string_view kLifeExtensions[] = {u".life", u".lif"};
inline constexpr std::u16string_view kPlaintextExtensions[] = {u".cells"};

// RLE names a pattern with "#N" and its author with "#O". Life 1.05
// describes it in "#D" lines, a name sometimes in one that begins
// "#D Name:"; its own "#N", alone on its line, names the rule, not the
// pattern, and says nothing.
inline constexpr CommentLine kLifeComments[] = {
    {u"#N", CommentLine::Says::Name},        {u"#O", CommentLine::Says::Author},
    {u"#C", CommentLine::Says::Description}, {u"#c", CommentLine::Says::Description},
    {u"#D Name:", CommentLine::Says::Name},  {u"#D", CommentLine::Says::Description},
};
inline constexpr CommentLine kPlaintextComments[] = {
    {u"!Name:", CommentLine::Says::Name},
    {u"!Author:", CommentLine::Says::Author},
    {u"!", CommentLine::Says::Description},
};

// The Life row comes first: its rule takes an RLE header or the Life 1.06
// title, which a line that plaintext's rule picks may also hold.
inline constexpr PatternFormat kPatternFormats[] = {
    {"Life 1.05, with RLE and Life 1.06 inside", kLifeExtensions, ReadLifeFile, life_content_rule, kLifeComments},
    {"plaintext", kPlaintextExtensions, ReadCellsFile, plaintext_content_rule, kPlaintextComments},
};

// Extensions are lowercased (LowerExtension lowers a file's), begin with
// their period, and choose one row each.
static_assert([] {
    for (const PatternFormat& format : kPatternFormats)
        for (const std::u16string_view ext : format.extensions) {
            if (!ext.starts_with(u'.') || std::ranges::any_of(ext, [](char16_t c) { return c >= u'A' && c <= u'Z'; }))
                return false;
            int rows = 0;
            for (const PatternFormat& other : kPatternFormats)
                rows += std::ranges::find(other.extensions, ext) != other.extensions.end();
            if (rows != 1)
                return false;
        }
    return true;
}());

// The reader of a text that no rule picks: neither reader sets a cell in it.
inline constexpr const PatternFormat& kUndecidedFormat = kPatternFormats[1];

// The extension of the file name that ends `path`, from its last period,
// lowercased; empty when the name has no period.
QString LowerExtension(const QString& path);
// The row that the extension of `path` selects, or null.
const PatternFormat* format_for_file(const QString& path);

// Clears the current grid and reads `device` with the reader that the
// extension of `fname` selects (none: the grid stays cleared). OpenFile's
// work once the file is open.
void ReadDevice(QIODevice& device, const QString& fname, const LoadContext& load = {});

}  // namespace Tessarin
