#pragma once
// Setting a run of live cells on one row 64 cells at a time, straight in the
// grid's words (the layout is the one core/life.h describes: a row of a
// strip is 128 bits, its bit b column 128 * strip + b). A run of n cells
// touches about n / 64 words instead of making n calls of set_s.

#include "life.h"

#include <cstdint>
#include <cstring>

namespace Tessarin {

namespace row_runs_detail {

// ORs `bits` into the 64 cells from column 64 * h of `row`, through memcpy,
// which keeps to the grid's own 32-bit type.
inline void or_word(life_data2& grid, uint32_t row, uint32_t h, uint64_t bits) {
    uint32_t* at = grid.data + ((((h >> 1) << 10) | row) << 2) + 2 * (h & 1);
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    word |= bits;
    std::memcpy(at, &word, sizeof word);
}

// Columns from .. to - 1 of `row`, 0 <= from < to <= 1024, over more than
// one word. Out of line, so that a reader's scanning loop around the short
// runs keeps its state in registers.
void set_long_span(life_data2& grid, uint32_t row, uint32_t from, uint32_t to);

// Columns from .. to - 1 of `row` alive; 0 <= from < to <= 1024.
inline void set_span(life_data2& grid, uint32_t row, uint32_t from, uint32_t to) {
    const uint32_t h = from >> 6;
    if (h != (to - 1) >> 6) {
        set_long_span(grid, row, from, to);
        return;
    }
    const uint64_t head = ~uint64_t{0} << (from & 63), tail = ~uint64_t{0} >> (63 - ((to - 1) & 63));
    or_word(grid, row, h, head & tail);
}

}  // namespace row_runs_detail

// Cells (row, col) .. (row, col + n - 1) alive, both coordinates wrapping
// as set_s wraps them: the same grid as n calls of set_s, and as 1024 of
// them when n is larger.
inline void set_run(life_data2& grid, uint32_t row, uint32_t col, uint32_t n) {
    if (n == 0)
        return;
    row &= 1023;
    if (n >= 1024) {
        row_runs_detail::set_long_span(grid, row, 0, 1024);
        return;
    }
    const uint32_t from = col & 1023, to = from + n;
    if (to <= 1024) {
        row_runs_detail::set_span(grid, row, from, to);
        return;
    }
    row_runs_detail::set_span(grid, row, from, 1024);
    row_runs_detail::set_span(grid, row, 0, to - 1024);
}

}  // namespace Tessarin
