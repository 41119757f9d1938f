#pragma once
// The world: a 1024 x 1024 torus of one-bit cells, and the operations on it.
//
// Layout. The 1024 columns are cut into 8 strips of 128 columns; strip
// s = col >> 7. Each row of a strip is one 128-bit word, and the grid stores
// all 1024 rows of strip 0, then all rows of strip 1, and so on: the 128-bit
// word for (row, strip s) is number (s << 10) | row. Its four 32-bit lanes
// are the 32-bit words ((s << 10) | row) << 2 plus 0..3, lane 0 holding the
// strip's leftmost 32 columns. Cell (row, col) is therefore bit col & 31 of
// the 32-bit word
//     ((((col >> 7) << 10) | row) << 2) | ((col >> 5) & 3),
// and, reading the 128-bit word as a little-endian integer, its bit b is
// column 128 * s + b. A set bit is a live cell. One row in the next strip is
// INDEX_DELTA_ROW 32-bit words further on. Rows wrap 1023 -> 0 and columns
// 1023 -> 0, both ways.
//
// Two static grids exist; data1 names the current generation, data2 the one
// the next generation is written into. step(n) exchanges them once per
// generation, so after it data1 names the newest generation and the two
// have changed places exactly when n is odd (every form of the step,
// whatever it computes in between, ends so); never keep the current grid's
// address across a step.
// Everything outside step() works on data1 alone and may write it between
// steps; the grid data2 points to belongs to step(), which keeps there what
// the next step needs, so nothing else writes it.

#include <cstdint>
#include "simd128.h"

struct alignas(16) life_data2 {
    static constexpr int INDEX_SUP = 32768;       // 32-bit words in a grid
    static constexpr int INDEX_MASK = 32767;      // wraps a 32-bit word index
    static constexpr int INDEX_DELTA_ROW = 4096;  // same row, next strip

    uint32_t data[INDEX_SUP];

    // The 32-bit word index and bit mask of cell (row, col), both in 0..1023.
    static constexpr int word_index(int row, int col) {
        return ((((col >> 7) << 10) | row) << 2) | ((col >> 5) & 3);
    }
    static constexpr uint32_t bit_mask(int col) { return uint32_t{1} << (col & 31); }

    // Nonzero exactly when the cell is alive (negative for a cell in bit 31).
    int32_t get(int row, int col) const {
        return static_cast<int32_t>(data[word_index(row, col)] & bit_mask(col));
    }
    void set(int row, int col, bool alive) {
        uint32_t& w = data[word_index(row, col)];
        w = alive ? (w | bit_mask(col)) : (w & ~bit_mask(col));
    }
    // The wrapping writer: keeps the low 10 bits of both coordinates.
    void set_s(int row, int col, bool alive) { set(row & 0x3FF, col & 0x3FF, alive); }

    __m128i* get_p128(int row, int strip) {
        return reinterpret_cast<__m128i*>(data) + ((strip << 10) | row);
    }
    const __m128i* get_p128(int row, int strip) const {
        return reinterpret_cast<const __m128i*>(data) + ((strip << 10) | row);
    }

    // The word of (row, strip) shifted so that each bit holds its right-hand
    // (shr1) or left-hand (shl1) neighbour, wrapping across strips and the torus.
    // Defined here so that they are inlined where they are used: out of
    // line, each would store four lanes that its user reloads as one word.
    void read_shr1(uint32_t* out, int row, int strip) const {
        const int w = ((strip << 10) | row) << 2;
        const uint32_t* in = data + w;
        const uint32_t lane0 = data[(w + INDEX_DELTA_ROW) & INDEX_MASK];
        out[0] = (in[0] >> 1) | (in[1] << 31);
        out[1] = (in[1] >> 1) | (in[2] << 31);
        out[2] = (in[2] >> 1) | (in[3] << 31);
        out[3] = (in[3] >> 1) | (lane0 << 31);
    }
    void read_shl1(uint32_t* out, int row, int strip) const {
        const int w = ((strip << 10) | row) << 2;
        const uint32_t* in = data + w;
        const uint32_t lane3 = data[((w - INDEX_DELTA_ROW) & 0x7FFC) | 3];
        out[3] = (in[3] << 1) | (in[2] >> 31);
        out[2] = (in[2] << 1) | (in[1] >> 31);
        out[1] = (in[1] << 1) | (in[0] >> 31);
        out[0] = (in[0] << 1) | (lane3 >> 31);
    }

    void set_clear();
    void set_random();

    // Writes 1024 rows of 3072 bytes, blue-green-red per cell.
    void draw(uint8_t* out) const;
};

extern life_data2* data1;
extern life_data2* data2;

// Seeds the C library's generator from clock(); once, before set_random.
void init();

// Advances data1 by n generations (nothing for n <= 0); see above for
// where the newest ends.
void step(int n);

// Computes strip s (0..7) of the next generation into data2 from data1, in
// the plain form: shifted words read lane by lane, one row at a time. The
// yardstick that the banded kernels are measured and checked against.
void step_strip(int s);
