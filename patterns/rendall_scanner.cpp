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

// The digits from `p` on, added to the count being read (none yet: a new
// one); past the int range, where the count is unparsable, it stops
// growing. Returns where they end: at the tag, or at the end of the piece,
// the count then carried over to the next.
inline const char16_t* read_count(const char16_t* p, const char16_t* end, int64_t& count) {
    uint32_t digit = static_cast<uint32_t>(*p) - u'0';
    if (digit >= 10)
        return p;
    int64_t value = count < 0 ? 0 : count;  // in a register while the digits last
    do {
        if (value <= kIntMax)
            value = value * 10 + digit;
        if (++p == end)
            break;
        digit = static_cast<uint32_t>(*p) - u'0';
    } while (digit < 10);
    count = value;
    return p;
}

// An empty or unparsable count is 1; a count of 0 stays 0.
inline uint32_t run_length(int64_t count) {
    return count < 0 || count > kIntMax ? 1u : static_cast<uint32_t>(count);
}

}  // namespace

RendallScanner::RendallScanner(int px, int py)
    : px_(static_cast<uint32_t>(px)), py_(static_cast<uint32_t>(py)) {}

// Each token is read in steps: the short ones many at a time, then a
// count's digits, then its tag, which uses the count (any other character
// drops it). Where a piece ends, the state waits for the next one, a count
// still being read included. The state lives in locals while the loop runs:
// the grid's words are stored to through a pointer that could otherwise
// alias the members. Runs gather in `row` until the row ends.
void RendallScanner::feed(QStringView piece) {
    life_data2& grid = *data1;
    RowRuns row;
    const uint32_t px = px_, py = py_;
    uint32_t dx = dx_, dy = dy_;
    int64_t count = count_;
    const char16_t* p = piece.utf16();
    const char16_t* const end = p + piece.size();
    for (; p != end; ++p) {
        if (count == kNoCount && (p = read_short_tokens(p, end, row, py, dx)) == end)
            break;
        if ((p = read_count(p, end, count)) == end)
            break;
        const uint32_t n = run_length(count);
        count = kNoCount;
        switch (*p) {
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
        }
    }
    row.flush(grid, px + dy);
    dx_ = dx;
    dy_ = dy;
    count_ = count;
}

}  // namespace Tessarin
