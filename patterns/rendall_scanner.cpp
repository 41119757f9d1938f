#include "rendall_scanner.h"

#include "life.h"
#include "row_runs.h"

#include <cstdint>

namespace Tessarin {

namespace {
constexpr int64_t kIntMax = 2147483647;

// Tokens of a b or o tag with at most one digit before it, most of what a
// dense pattern holds, read without a branch on their length: in runs of a
// few cells the counted and the uncounted ones come in no order that a
// predictor learns. Returns where it stopped: at any other token, which the
// caller reads, or at the last character of the piece.
const char16_t* read_short_tokens(const char16_t* p, const char16_t* end, RowRuns& row, uint32_t py,
                                  uint32_t& dx) {
    uint32_t col = dx;
    while (end - p >= 2) {
        // Arithmetic, not conditionals, which the compiler would make branches.
        const uint32_t digit = static_cast<uint32_t>(p[0]) - u'0';
        const uint32_t counted = digit < 10;
        const char16_t tag = p[counted] | 0x20;  // o and b of either case
        if (tag != u'o' && tag != u'b')
            break;
        const uint32_t n = 1 + ((digit - 1) & (0 - counted));  // the digit, or 1
        const uint64_t alive = 0 - uint64_t{tag == u'o'};
        row.addBits(py + col, ((uint64_t{1} << n) - 1) & alive);
        col += n;
        p += 1 + counted;
    }
    dx = col;
    return p;
}

}  // namespace

RendallScanner::RendallScanner(int px, int py)
    : px_(static_cast<uint32_t>(px)), py_(static_cast<uint32_t>(py)) {}

void RendallScanner::feed(QStringView piece) {
    // The state lives in locals while the loop runs: the grid's words are
    // stored to through a pointer that could otherwise alias the members.
    // Runs gather in `row` until the row ends.
    life_data2& grid = *data1;
    RowRuns row;
    const uint32_t px = px_, py = py_;
    uint32_t dx = dx_, dy = dy_;
    int64_t count = count_;
    const char16_t* p = piece.utf16();
    const char16_t* const end = p + piece.size();
    for (; p != end; ++p) {
        if (count == kNoCount) {
            p = read_short_tokens(p, end, row, py, dx);
            if (p == end)
                break;
        }
        char16_t c = *p;
        uint32_t digit = static_cast<uint32_t>(c) - u'0';
        if (digit < 10) {
            // The digits in a row, in a register; past the int range, where
            // the count is unparsable, it stops growing.
            int64_t value = count < 0 ? 0 : count;
            do {
                if (value <= kIntMax)
                    value = value * 10 + digit;
                if (++p == end)
                    break;
                c = *p;
                digit = static_cast<uint32_t>(c) - u'0';
            } while (digit < 10);
            count = value;
            if (p == end)
                break;
        }
        // An empty or unparsable count is 1; a count of 0 stays 0.
        const uint32_t n = count < 0 || count > kIntMax ? 1u : static_cast<uint32_t>(count);
        // Digits not directly followed by a tag are no count.
        count = kNoCount;
        switch (c) {
        case u'$':
            row.flush(grid, px + dy);
            dy += n;
            dx = 0;
            break;
        case u'b':
        case u'B':
            dx += n;
            break;
        case u'o':
        case u'O':
            row.add(py + dx, n);
            dx += n;
            break;
        default:
            break;
        }
    }
    row.flush(grid, px + dy);
    dx_ = dx;
    dy_ = dy;
    count_ = count;
}

}  // namespace Tessarin
