#pragma once
// The two builds of the 512-bit row kernel: with funnel shifts where the
// processor has VBMI2, else with plain shifts (step_kernels.h chooses).

#include <cstdint>

namespace step_rows {

void advance_rows_avx512_shifts(const uint64_t* cur, uint64_t* next, int first, int last);
void advance_rows_avx512_funnel(const uint64_t* cur, uint64_t* next, int first, int last);

}  // namespace step_rows

