/*
 * Two stateless rules judge one line at a time; everything about earlier lines reaches them
 * through the ContentLine flags.
 */
#include "content_rules.h"

namespace Tessarin {

ContentVerdict life_content_rule(const ContentLine& line) {
    if (line.after_bang)
        return ContentVerdict::Undecided;
    // The Row test keeps a header quoted in a later "#" line from counting, as the Life reader
    // takes that line as a comment.
    const bool header_line = line.first || (line.kind == ContentLine::Kind::Row && line.after_hash_only);
    if ((header_line && line.rle_header) || (line.first && line.life106_title))
        return ContentVerdict::Picks;
    switch (line.kind) {
    case ContentLine::Kind::Hash:
        // "#life 1.05" fills all ten characters of head; a longer prefix could never match.
        return line.head.starts_with(u"#p") || line.head.starts_with(u"#life 1.05") ? ContentVerdict::Picks
                                                                                     : ContentVerdict::Undecided;
    case ContentLine::Kind::Row:
        // A row with an "O" is plaintext's, whose rule comes later.
        return line.star && !line.big_o ? ContentVerdict::Picks : ContentVerdict::Undecided;
    case ContentLine::Kind::Bang:
        break;
    }
    return ContentVerdict::Undecided;
}

ContentVerdict plaintext_content_rule(const ContentLine& line) {
    if (line.kind != ContentLine::Kind::Row || !(line.after_bang || line.big_o))
        return ContentVerdict::Undecided;
    // "Hello" alone stays undecided, but makes a following "OO" refuse.
    return line.cells_only && !line.after_odd_row ? ContentVerdict::Picks : ContentVerdict::Refuses;
}

}  // namespace Tessarin
