// The 512-bit row kernel with funnel shifts; built with VBMI2 on top of
// step_rows_avx512.cpp's instruction sets, run only where the processor
// reports it.
#include "step_rows_avx512_kernel.h"

namespace {

// One instruction each: the qword pair shifted as one 128-bit value.
struct FunnelShifts {
    static __m512i right(__m512i c, __m512i after) { return _mm512_shrdi_epi64(c, after, 1); }
    static __m512i left(__m512i c, __m512i before) { return _mm512_shldi_epi64(c, before, 1); }
};

using Avx512Funnel = Avx512<FunnelShifts>;
STEP_ROWS_AVX512_SPECIALISE(Avx512Funnel)

}  // namespace

void step_rows::advance_rows_avx512_funnel(const uint64_t* cur, uint64_t* next, int first, int last) {
    advance_rows<Avx512Funnel>(cur, next, first, last);
    _mm256_zeroupper();
}
