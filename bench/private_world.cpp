/*
 * Advances a wrapping 1024-row grid in blocks: its rows and halos go into one scratch buffer, the
 * kernel alternates between two, and the result lands in the other grid.
 */
#include "private_world.h"

#include <cstring>
#include <utility>

namespace {

using step_rows::kRowQwords;
constexpr int kRows = 1024;

// Scratch rows first..first+count-1 (any sign) from the grid's rows, wrapping.
void copy_in(const life_data2& g, int first, int count, uint64_t* row0) {
    for (int j = first; j < first + count; ++j) {
        uint64_t* out = row0 + j * kRowQwords;
        for (int s = 0; s < 8; ++s) std::memcpy(out + 2 * s, g.get_p128(j & (kRows - 1), s), 16);
    }
}

void copy_out(const uint64_t* row0, life_data2& g) {
    for (int row = 0; row < kRows; ++row)
        for (int s = 0; s < 8; ++s) std::memcpy(g.get_p128(row, s), row0 + row * kRowQwords + 2 * s, 16);
}

}  // namespace

void PrivateWorld::load(const life_data2& g) {
    grids_[0] = g;
    current_ = 0;
}

void PrivateWorld::advance_banded(int n, step_rows::RowKernel kernel) {
    // The same blocks as the team's schedule on one thread.
    int blocks = (n + kMaxBlock - 1) / kMaxBlock;
    // current_ flips once per block, so the block count takes n's parity: n = 17 gives 2, raised
    // to 3, run as 6, 6 and 5 generations.
    if ((blocks ^ n) & 1) ++blocks;
    for (int blk = 0; blk < blocks; ++blk) {
        const int gens = n / blocks + (blk < n % blocks);
        copy_in(grids_[current_], -gens, kRows + 2 * gens, row0(0));
        int from = 0;
        for (int g = 1; g <= gens; ++g) {
            // The range shrinks by a row at each end per generation, as the kernel reads one row
            // beyond both: gens = 6 starts with -5..1028 and ends with 0..1023.
            kernel(row0(from), row0(1 - from), g - gens, kRows - 1 + gens - g);
            from = 1 - from;
        }
        current_ = 1 - current_;
        copy_out(row0(from), grids_[current_]);
    }
}
