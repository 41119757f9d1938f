#pragma once
// Scratch rows for the banded step, and the per-width kernels that advance them.
//
// The banded step copies a band of rows out of the strip-ordered grid into a
// row-ordered scratch buffer: each row's eight strip words lie side by side,
// so the row reads as one little-endian 1024-bit integer in 16 qwords, 128
// bytes, two cache lines. The shifted neighbour words are then unaligned
// loads at -8 and +8 bytes; only the row's first and last qword take their
// outer neighbour from the other end of the row, the torus' wrap.

#include <cstdint>

namespace step_rows {

constexpr int kRowQwords = 16;  // 1024 cells; also the row stride
// A buffer's row 0 starts this many qwords in (64-byte aligned), and one row
// of slack follows its last row, for the loads one qword past either end.
constexpr int kLead = 8;
constexpr int buffer_qwords(int rows) { return kLead + (rows + 1) * kRowQwords; }

// Computes scratch rows first..last of the next generation into `next` from
// rows first-1..last+1 of `cur`. Both point at row 0, 64-byte aligned, with
// the lead and slack of buffer_qwords.
using RowKernel = void (*)(const uint64_t* cur, uint64_t* next, int first, int last);

// Each width's builds; step_kernels.h lists them with their processor checks
// (the 512-bit builds are in step_rows_avx512.h).
void advance_rows_portable(const uint64_t* cur, uint64_t* next, int first, int last);
#if TESSARIN_X86_KERNELS
void advance_rows_sse2(const uint64_t* cur, uint64_t* next, int first, int last);
void advance_rows_avx2(const uint64_t* cur, uint64_t* next, int first, int last);
#endif

}  // namespace step_rows
