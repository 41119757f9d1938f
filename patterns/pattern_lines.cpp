/*
 * Reads single text lines in pieces, carrying a small state from one feed() to the next so that
 * piece boundaries make no difference. PlaintextLine writes cells to data1 as they arrive, holding
 * white space back until a later character proves it is not trailing. LifeLine leaves the grid
 * alone: the first characters choose its state, and the text after them is gathered as star bits,
 * passed to OriginFields or ignored. Its answers are final only once the whole line has been fed.
 */
#include "pattern_lines.h"

#include "life.h"

#include <algorithm>

namespace Tessarin {

namespace {
// More than 1024 writes to one row change nothing further.
constexpr uint64_t kRowWidth = 1024;
}  // namespace

void PlaintextLine::feed(QStringView piece) {
    qsizetype i = 0;
    if (part_ == Part::Start) {
        while (i < piece.size() && piece[i].isSpace())
            ++i;
        if (i == piece.size())
            return;
        // The deciding character is not consumed, so in a row it also becomes the first cell.
        part_ = piece[i] == u'!' ? Part::Comment : Part::Row;
    }
    if (part_ == Part::Comment)
        return;
    // Locals, not members, in the loop: the grid's words could alias them.
    life_data2& grid = *data1;
    const int row = static_cast<int>(row_);
    uint32_t col = col_;
    for (; i < piece.size(); ++i) {
        const QChar c = piece[i];
        if (c.isSpace()) {
            ++held_;
            continue;
        }
        // writeHeldSpace() works on col_, so the local column is stored before the call and
        // reloaded after it.
        if (held_ != 0) {
            col_ = col;
            writeHeldSpace();
            col = col_;
        }
        grid.set_s(row, static_cast<int>(col), c == u'O');
        ++col;
    }
    col_ = col;
}

void PlaintextLine::writeHeldSpace() {
    // White space inside the line writes dead cells like any character but "O".
    const uint64_t writes = std::min(held_, kRowWidth);
    for (uint64_t k = 0; k < writes; ++k)
        data1->set_s(static_cast<int>(row_), static_cast<int>(col_ + static_cast<uint32_t>(k)), false);
    // The column moves by the full count, not the capped one: 3000 spaces from column 100 put the
    // next cell at 3100.
    col_ += static_cast<uint32_t>(held_);
    held_ = 0;
}

void OriginFields::push(QChar c) {
    switch (field_) {
    case Field::Lead:
        if (c.isSpace())
            return;
        field_ = Field::First;
        [[fallthrough]];
    // Only a plain space ends a field, so a tab goes into x, and two spaces in a row make the
    // second field empty.
    case Field::First:
        if (c == u' ')
            field_ = Field::Second;
        else
            x_.push(c.unicode());
        return;
    case Field::Second:
        if (c == u' ') {
            // Whether the held white space belongs to y is unknown until the line ends, so both
            // readings are kept.
            y_with_held_ = y_;
            if (held_ascii_)
                y_with_held_.push(u' ');
            if (held_other_)
                y_with_held_.push(u'\u00A0');
            field_ = Field::Rest;
        } else if (c.isSpace()) {
            (is_ascii_space(c.unicode()) ? held_ascii_ : held_other_) = true;
        } else {
            // Whatever white space was held is inside the field after all.
            if (held_ascii_)
                y_.push(u' ');
            if (held_other_)
                y_.push(u'\u00A0');
            held_ascii_ = held_other_ = false;
            y_.push(c.unicode());
        }
        return;
    case Field::Rest:
        rest_has_text_ = rest_has_text_ || !c.isSpace();
        return;
    }
}

std::optional<std::pair<int32_t, int32_t>> OriginFields::value() const {
    if (field_ == Field::Lead || field_ == Field::First)
        return std::nullopt;  // fewer than two fields
    // In "1 5<tab> 7" the tab lies inside the trimmed line and counts as part of y; without the 7
    // it is trailing and y is plain 5.
    const DecimalField& y = field_ == Field::Rest && rest_has_text_ ? y_with_held_ : y_;
    const auto x_value = x_.value(), y_value = y.value();
    if (!x_value || !y_value)
        return std::nullopt;
    return std::pair{*x_value, *y_value};
}

void LifeLine::feed(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && part_ != Part::Row) {
        const QChar c = text[i];
        switch (part_) {
        case Part::Start:
            if (c == u'#')
                part_ = Part::Hash;
            else if (!c.isSpace())
                part_ = Part::Row;  // which starts at this character
            if (part_ != Part::Row)
                ++i;
            break;
        case Part::Hash:
            part_ = c == u'p' || c == u'P' ? Part::Origin : Part::Comment;
            ++i;
            break;
        case Part::Origin:
            fields_.push(c);
            ++i;
            break;
        case Part::Comment:
            return;
        case Part::Row:
            break;
        }
    }
    if (part_ == Part::Row)
        feedRow(text.mid(i));
}

void LifeLine::feedRow(QStringView row) {
    // A word of columns at a time, gathered in a register without a branch
    // per character: rows are often half "*" in no order a predictor learns.
    const char16_t* p = row.utf16();
    qsizetype left = row.size();
    uint32_t index = index_;
    while (left > 0) {
        const uint32_t bit = index & 63;
        const qsizetype n = std::min<qsizetype>(64 - bit, left);
        uint64_t word = 0;
        for (qsizetype k = 0; k < n; ++k)
            word |= uint64_t{p[k] == u'*'} << (bit + k);
        // Columns 1024 apart share a bit: index 1030 gives word 16, masked to 0, and bit 6, so
        // column 6.
        stars_[(index >> 6) & 15] |= word;
        index += static_cast<uint32_t>(n);
        p += n;
        left -= n;
    }
    index_ = index;
}

LifeLine::Kind LifeLine::kind() const {
    // A blank line counts as a row, and a lone "#" as a comment.
    switch (part_) {
    case Part::Start:
    case Part::Row:
        return Kind::Row;
    case Part::Origin:
        return Kind::Origin;
    case Part::Hash:
    case Part::Comment:
        break;
    }
    return Kind::Comment;
}

std::optional<std::pair<int32_t, int32_t>> LifeLine::origin() const {
    return part_ == Part::Origin ? fields_.value() : std::nullopt;
}

}  // namespace Tessarin
