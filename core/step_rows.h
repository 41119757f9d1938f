#pragma once
// Scratch rows for the banded step, and the per-width kernels that advance them.
//
// The banded step copies a band of rows out of the strip-ordered grid into a
// row-ordered scratch buffer: each row's eight strip words lie side by side,
// so the row reads as one little-endian 1024-bit integer in 16 qwords. A row
// occupies kRowStride qwords; its data starts at qword kRowData (64-byte
// aligned), the qword before it repeats the row's last data qword and the
// qword after it repeats the first, so that the shifted neighbour words are
// plain unaligned loads at -8 and +8 bytes, torus wrap included.

#include <cstdint>

namespace step_rows {

constexpr int kRowQwords = 16;               // 1024 cells
constexpr int kRowStride = 24;               // qwords per scratch row
constexpr int kRowData = 8;                  // first data qword of a row
constexpr int kLeftPad = kRowData - 1;       // copy of the last data qword
constexpr int kRightPad = kRowData + kRowQwords;  // copy of the first one

// Computes scratch rows first..last of the next generation into `next` from
// rows first-1..last+1 of `cur`, and fills the new rows' pads. Both buffers
// start with row 0 and are 64-byte aligned.
using RowKernel = void (*)(const uint64_t* cur, uint64_t* next, int first, int last);

void advance_rows_sse2(const uint64_t* cur, uint64_t* next, int first, int last);
void advance_rows_avx2(const uint64_t* cur, uint64_t* next, int first, int last);
void advance_rows_avx512(const uint64_t* cur, uint64_t* next, int first, int last);

}  // namespace step_rows
