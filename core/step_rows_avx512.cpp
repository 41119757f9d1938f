// The row kernel on 512-bit registers with plain shifts; built with
// -mavx512f -mavx512bw -mavx512vl, run only where the processor reports all
// three and not VBMI2 (step_kernels.h).
#include "step_rows_avx512_kernel.h"

namespace {
using Avx512Shifts = Avx512<PlainShifts>;
STEP_ROWS_AVX512_SPECIALISE(Avx512Shifts)
}  // namespace

void step_rows::advance_rows_avx512_shifts(const uint64_t* cur, uint64_t* next, int first, int last) {
    advance_rows<Avx512Shifts>(cur, next, first, last);
    _mm256_zeroupper();
}
