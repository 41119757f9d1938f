#pragma once
// The content rules: how each reader's row in the table (pattern_formats.h)
// tells, from one line of a text whose extension says nothing, whether the
// text is in its format. reader_for_content (content_format.h) trims each
// line, gathers what the rules look at into a ContentLine (with what the
// lines before it were), and asks the rules in the table's order; the first
// that picks its reader, or refuses the text as no pattern, decides. A line
// that no rule decides on decides nothing, and the next line is asked.

#include <string_view>

namespace Tessarin {

// One non-empty line, trimmed, as the rules see it.
struct ContentLine {
    enum class Kind { Hash, Bang, Row };  // by its first character: "#", "!", anything else

    Kind kind;
    bool first;            // no non-empty line came before it
    bool after_hash_only;  // every non-empty line before it was a "#" line (true for the first)
    // Its first characters (at most ten), ASCII letters lowered: no other
    // character lowers to a letter that a rule looks for.
    std::u16string_view head;
    bool rle_header;     // it holds an RLE header; looked for only while after_hash_only
    bool life106_title;  // it is "#Life 1.06" in any case; looked at on the first line only
    bool star;           // it holds a "*"
    bool big_o;          // it holds an "O"
    // It holds only a plaintext row's characters: ".", "O", and what the
    // plaintext reader takes as dead ("o", "*", white space).
    bool cells_only;
    bool after_bang;      // a "!" line came before it
    bool after_odd_row;   // a row before it held other characters
};

// Refuses: the text is in no format (prose, such as a letter).
enum class ContentVerdict { Undecided, Picks, Refuses };

using ContentRule = ContentVerdict (*)(const ContentLine& line);

// The Life reader's, which finds RLE and Life 1.06 itself: an RLE header
// where that reader looks for one (the first line, or the first row after
// "#" lines), the Life 1.06 title on the first line, a "#P" or "#Life 1.05"
// line, or a row that holds a "*" and no "O"; nothing after a "!" line,
// which only plaintext has.
ContentVerdict life_content_rule(const ContentLine& line);
// The plaintext reader's: the first row after "!" lines, or a row that
// holds an "O", if it is a row of cells and no row before it held other
// characters. Otherwise the text is prose: a letter's capital O's are no
// cells.
ContentVerdict plaintext_content_rule(const ContentLine& line);

}  // namespace Tessarin
