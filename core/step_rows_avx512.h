#pragma once
// The two builds of the 512-bit row kernel, for tests and benchmarks that
// want each; step() calls step_rows::advance_rows_avx512, which runs the
// funnel-shift build where the processor has VBMI2.

#include <cstdint>

namespace step_rows {

void advance_rows_avx512_shifts(const uint64_t* cur, uint64_t* next, int first, int last);
void advance_rows_avx512_funnel(const uint64_t* cur, uint64_t* next, int first, int last);

}  // namespace step_rows

