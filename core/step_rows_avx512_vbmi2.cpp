// The 512-bit row kernel with funnel shifts; built with VBMI2 on top of
// step_rows_avx512.cpp's instruction sets, run only where the processor
// reports it.
#include "step_rows_avx512_kernel.h"

void step_rows::advance_rows_avx512_funnel(const uint64_t* cur, uint64_t* next, int first, int last) {
    advance_rows<Avx512<true>>(cur, next, first, last);
    _mm256_zeroupper();
}
