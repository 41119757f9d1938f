#include "life106.h"

#include "life.h"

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

void Life106Cells::feed(QStringView text) {
    // Locals in the loop: the grid's words could alias the members.
    life_data2& grid = *data1;
    Part part = part_;
    bool negative_x = negative_x_, negative_y = negative_y_;
    uint32_t x = x_, y = y_;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\n' || c == u'\r') {
            if (part == Part::Y || part == Part::Rest) {
                // Unsigned negation is the two's complement: the low 10 bits of -x.
                const uint32_t col = negative_x ? 0u - x : x, row = negative_y ? 0u - y : y;
                grid.set_s(static_cast<int>(512u + row), static_cast<int>(512u + col), true);
            }
            part = Part::Lead;
            negative_x = negative_y = false;
            x = y = 0;
            continue;
        }
        const uint32_t digit = static_cast<uint32_t>(c) - u'0';
        switch (part) {
        case Part::Lead:
            if (is_space(c))
                continue;
            part = c == u'#' ? Part::Skip : Part::Sign1;
            if (c == u'#' || c == u'+' || c == u'-') {
                negative_x = c == u'-';
                continue;
            }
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
                negative_y = c == u'-';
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
            continue;
        }
    }
    part_ = part;
    negative_x_ = negative_x;
    negative_y_ = negative_y;
    x_ = x;
    y_ = y;
}

void Life106Cells::finish() {
    feed(u"\n");
}

}  // namespace Tessarin
