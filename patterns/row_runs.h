#pragma once
// Live runs of one row, gathered 64 cells to a word in a row of our own and
// then ORed into the grid's row once (the layout is the one core/life.h
// describes: a row of a strip is 128 bits, its bit b column 128 * strip + b).
// A run of n cells costs about n / 64 word writes. Gathering first matters:
// the grid's words of one row lie 16 KiB apart, and writing them run by run,
// each read just after a write to the same offset in another strip, was
// several times slower than writing a contiguous row.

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
        if (n >= 1024) {
            span(0, 1024);
            return;
        }
        const uint32_t from = col & 1023, to = from + n;
        if (to <= 1024) {
            span(from, to);
            return;
        }
        span(from, 1024);
        span(0, to - 1024);
    }

    // ORs what was gathered into `row` (wrapped) of `grid` and starts afresh.
    void flush(life_data2& grid, uint32_t row) {
        row &= 1023;
        for (uint32_t h = lo_; h <= hi_ && h < 16; ++h) {
            uint32_t* at = grid.data + ((((h >> 1) << 10) | row) << 2) + 2 * (h & 1);
            uint64_t word;  // memcpy keeps to the grid's own 32-bit type
            std::memcpy(&word, at, sizeof word);
            word |= bits_[h];
            std::memcpy(at, &word, sizeof word);
            bits_[h] = 0;
        }
        lo_ = 16;
        hi_ = 0;
    }

private:
    // Columns from .. to - 1; 0 <= from < to <= 1024.
    void span(uint32_t from, uint32_t to) {
        const uint32_t h0 = from >> 6, h1 = (to - 1) >> 6;
        const uint64_t head = ~uint64_t{0} << (from & 63), tail = ~uint64_t{0} >> (63 - ((to - 1) & 63));
        lo_ = std::min(lo_, h0);
        hi_ = std::max(hi_, h1);
        if (h0 == h1) {
            bits_[h0] |= head & tail;
            return;
        }
        bits_[h0] |= head;
        for (uint32_t h = h0 + 1; h < h1; ++h)
            bits_[h] = ~uint64_t{0};
        bits_[h1] |= tail;
    }

    uint64_t bits_[16] = {};
    uint32_t lo_ = 16, hi_ = 0;  // the words written since the last flush
};

}  // namespace Tessarin
