#include "life106.h"

#include "life.h"
#include "pattern_stream.h"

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

inline Life106Cells::Field::Step Life106Cells::Field::take(char16_t c) {
    const uint32_t digit = static_cast<uint32_t>(c) - u'0';
    if (digit < 10) {
        magnitude = magnitude * 10 + digit;
        digits = true;
        return Step::More;
    }
    if (!digits && !signed_) {
        if (is_space(c))
            return Step::More;
        if (c == u'+' || c == u'-') {
            signed_ = true;
            negative = c == u'-';
            return Step::More;
        }
    }
    return digits && is_space(c) ? Step::Ended : Step::Spoiled;
}

void Life106Cells::feed(QStringView text) {
    // Locals in the loop: the grid's words could alias the members.
    life_data2& grid = *data1;
    Part part = part_;
    Field field = field_;
    uint32_t x = x_;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\n' || c == u'\r') {
            // A line whose second field has digits sets its cell. An empty
            // line, or a "#" line, whose "#" spoils its first field, sets none.
            if (part == Part::Rest || (part == Part::Y && field.digits))
                grid.set_s(static_cast<int>(512u + field.value()), static_cast<int>(512u + x), true);
            part = Part::X;
            field = Field();
            continue;
        }
        if (part != Part::X && part != Part::Y)
            continue;  // after the second field, or what spoiled the line, nothing counts
        switch (field.take(c)) {
        case Field::Step::More:
            break;
        case Field::Step::Ended:
            if (part == Part::X) {
                x = field.value();
                field = Field();
                part = Part::Y;
            } else {
                part = Part::Rest;
            }
            break;
        case Field::Step::Spoiled:
            part = Part::Skip;
            break;
        }
    }
    part_ = part;
    field_ = field;
    x_ = x;
}

void Life106Cells::finish() {
    feed(u"\n");
}

void ReadLife106File(PatternStream& sr) {
    Life106Cells cells;
    for (QStringView piece = sr.readPiece(); !piece.isEmpty(); piece = sr.readPiece())
        cells.feed(piece);
    cells.finish();
}

}  // namespace Tessarin
