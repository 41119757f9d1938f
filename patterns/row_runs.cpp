/*
 * Sets a long span of one grid row, a 64-column word at a time.
 */
#include "row_runs.h"

namespace Tessarin::row_runs_detail {

// Both ends must lie in different words, or the two end masks would together fill the shared one.
void set_long_span(life_data2& grid, uint32_t row, uint32_t from, uint32_t to) {
    const uint32_t h0 = from >> 6, h1 = (to - 1) >> 6;
    or_word(grid, row, h0, ~uint64_t{0} << (from & 63));
    for (uint32_t h = h0 + 1; h < h1; ++h)
        or_word(grid, row, h, ~uint64_t{0});
    or_word(grid, row, h1, ~uint64_t{0} >> (63 - ((to - 1) & 63)));
}

}  // namespace Tessarin::row_runs_detail
