#pragma once
// Row kernels written plainly for one width each, for the benchmark only:
// what straightforward code gets from the compiler, the mark the kernels in
// core/ are held to. Same signature and scratch rows as step_rows::RowKernel.

#include <cstdint>

namespace plain_kernels {

void rows_sse2(const uint64_t* cur, uint64_t* next, int first, int last);
void rows_avx2(const uint64_t* cur, uint64_t* next, int first, int last);
void rows_avx512_shifts(const uint64_t* cur, uint64_t* next, int first, int last);
void rows_avx512_funnel(const uint64_t* cur, uint64_t* next, int first, int last);  // needs VBMI2

}  // namespace plain_kernels
