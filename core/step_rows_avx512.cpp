// The row kernel on 512-bit registers; built with -mavx512f -mavx512bw
// -mavx512vl, run only where the processor reports all three.
#include "step_rows_avx512_kernel.h"

namespace {
using Avx512Shifts = Avx512<PlainShifts>;
STEP_ROWS_AVX512_SPECIALISE(Avx512Shifts)
}  // namespace

void step_rows::advance_rows_avx512_shifts(const uint64_t* cur, uint64_t* next, int first, int last) {
    advance_rows<Avx512Shifts>(cur, next, first, last);
    _mm256_zeroupper();
}

void step_rows::advance_rows_avx512(const uint64_t* cur, uint64_t* next, int first, int last) {
    // Asked once; funnel shifts save four of the sixteen instructions a word.
    static const bool funnel = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512vbmi2") != 0;
    }();
    if (funnel)
        advance_rows_avx512_funnel(cur, next, first, last);
    else
        advance_rows_avx512_shifts(cur, next, first, last);
}
