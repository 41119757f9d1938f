#pragma once
// Live runs of one row, gathered 64 cells to a word in a row of our own and
// ORed into the grid's row once, when the row ends (the grid's layout is the
// one core/life.h describes: a row of a strip is 128 bits, its bit b column
// 128 * strip + b). A run of n cells costs about n / 64 word writes.
// Gathering first matters: the grid's words of one row lie 16 KiB apart,
// and writing them run by run measured several times slower than writing a
// contiguous row and copying it over once.

#include "life.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace Tessarin {

// A 64-bit word read from lanes 2k and 2k + 1 holds lane 2k in its low half.
static_assert(std::endian::native == std::endian::little);

class RowRuns {
public:
    // Columns col .. col + n - 1 alive, wrapping past 1023 to column 0: the
    // same as n calls of set_s, and as 1024 of them when n is larger.
    void add(uint32_t col, uint32_t n) {
        if (n == 0)
            return;
        // Laid out over two widths of the row, so that a run never needs
        // cutting where it wraps; the flush folds the second width over the first.
        const uint32_t from = col & 1023, to = from + std::min(n, 1024u);
        const uint32_t h0 = from >> 6, h1 = (to - 1) >> 6;
        const uint64_t head = ~uint64_t{0} << (from & 63), tail = ~uint64_t{0} >> (63 - ((to - 1) & 63));
        touched_ |= (uint64_t{2} << h1) - (uint64_t{1} << h0);
        if (h0 == h1) {
            bits_[h0] |= head & tail;
            return;
        }
        bits_[h0] |= head;
        for (uint32_t h = h0 + 1; h < h1; ++h)
            bits_[h] = ~uint64_t{0};
        bits_[h1] |= tail;
    }

    // Column col + k alive for every bit k set in `bits` (wrapping past
    // 1023). Without a branch, so that a reader can call it for every
    // character, with `bits` 0 where nothing is alive.
    void addBits(uint32_t col, uint64_t bits) {
        const uint32_t from = col & 1023, h0 = from >> 6, shift = from & 63;
        const uint64_t low = bits << shift;
        const uint64_t high = (bits >> 1) >> (63 - shift);  // two shifts: one by 64 is undefined
        bits_[h0] |= low;
        bits_[h0 + 1] |= high;
        touched_ |= uint64_t{low != 0} << h0 | uint64_t{high != 0} << (h0 + 1);
    }

    // ORs what was gathered into `row` (wrapped) of `grid` and starts afresh.
    void flush(life_data2& grid, uint32_t row) {
        for (uint64_t wrapped = touched_ >> kWords; wrapped != 0; wrapped &= wrapped - 1) {
            const auto h = static_cast<uint32_t>(std::countr_zero(wrapped));
            bits_[h] |= bits_[h + kWords];
            bits_[h + kWords] = 0;
        }
        row &= 1023;
        for (uint64_t words = (touched_ | touched_ >> kWords) & kRowMask; words != 0; words &= words - 1) {
            const auto h = static_cast<uint32_t>(std::countr_zero(words));
            uint64_t word = bits_[h];
            bits_[h] = 0;
            uint32_t* at = word_at(grid, row, h);
            // A word the runs fill needs no read of what it held.
            if (word != ~uint64_t{0}) {
                uint64_t held;
                std::memcpy(&held, at, sizeof held);  // keeps to the grid's own type
                word |= held;
            }
            std::memcpy(at, &word, sizeof word);
        }
        touched_ = 0;
    }

private:
    static constexpr uint32_t kWords = 16;  // 64-bit words in a row
    static constexpr uint64_t kRowMask = (uint64_t{1} << kWords) - 1;

    // The 32-bit lanes of the 64 cells from column 64 h.
    static uint32_t* word_at(life_data2& grid, uint32_t row, uint32_t h) {
        return grid.data + ((((h >> 1) << 10) | row) << 2) + 2 * (h & 1);
    }

    uint64_t bits_[2 * kWords] = {};
    uint64_t touched_ = 0;  // bit h: word h may have been written since the last flush
};

}  // namespace Tessarin
