/*
 * Matches a line one character at a time, keeping only a state and a few numbers between calls, so
 * the line may be cut anywhere. The title test and the coordinate parser work independently.
 * Neither resets itself, so each line needs a fresh object, fed in order before its result is
 * asked for.
 */
#include "life106_line.h"

#include <QChar>

namespace Tessarin {

namespace {

// QChar::isSpace, which trimming uses, with the ASCII answer first.
inline bool is_space(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || (c >= 0x80 && QChar::isSpace(c));
}

}  // namespace

void Life106Title::feed(QStringView lowered) {
    const qsizetype size = qsizetype(kTitle.size());
    for (qsizetype i = 0; i < lowered.size() && !spoiled_; ++i) {
        const char16_t c = lowered[i].unicode();
        if (matched_ < size)
            spoiled_ = c != kTitle[matched_++];
        else
            spoiled_ = !is_space(c);  // only trailing white space may follow
    }
}

void Life106Line::feed(QStringView piece) {
    Part part = part_;
    uint32_t x = x_, y = y_;
    for (const QChar qc : piece) {
        // Relies on Rest and Skip being the last enumerators: once either is reached, no further
        // character can change the cell.
        if (part >= Part::Rest)
            break;
        const char16_t c = qc.unicode();
        const uint32_t digit = static_cast<uint32_t>(c) - u'0';
        switch (part) {
        case Part::Lead:
            if (is_space(c))
                continue;
            if (c == u'#') {
                part = Part::Skip;
                continue;
            }
            part = Part::Sign1;
            if (c == u'+' || c == u'-') {
                negative_x_ = c == u'-';
                continue;
            }
            // The first character of an unsigned field is already its first digit, so it goes
            // straight on to the digit test, where anything else skips the line.
            [[fallthrough]];
        case Part::Sign1:
        case Part::X:
            if (digit < 10) {
                x = x * 10 + digit;
                part = Part::X;
            } else {
                part = part == Part::X && is_space(c) ? Part::Gap : Part::Skip;
            }
            continue;
        case Part::Gap:
            if (is_space(c))
                continue;
            part = Part::Sign2;
            if (c == u'+' || c == u'-') {
                negative_y_ = c == u'-';
                continue;
            }
            [[fallthrough]];
        case Part::Sign2:
        case Part::Y:
            if (digit < 10) {
                y = y * 10 + digit;
                part = Part::Y;
            } else {
                part = part == Part::Y && is_space(c) ? Part::Rest : Part::Skip;
            }
            continue;
        case Part::Rest:
        case Part::Skip:
            break;
        }
    }
    part_ = part;
    x_ = x;
    y_ = y;
}

std::optional<std::pair<uint32_t, uint32_t>> Life106Line::cell() const {
    // The line may end right after the second field's digits (Y) or later (Rest); "12" or "12 -"
    // gives nothing. "3 -1" gives 3 and 4294967295, whose low 10 bits are 1023.
    if (part_ != Part::Y && part_ != Part::Rest)
        return std::nullopt;
    // Unsigned negation is the two's complement: the same low 10 bits as -x.
    return std::pair{negative_x_ ? 0u - x_ : x_, negative_y_ ? 0u - y_ : y_};
}

}  // namespace Tessarin
