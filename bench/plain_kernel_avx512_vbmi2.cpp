// Built with VBMI2 as well: funnel shifts.
#include "plain_kernel_avx512.h"
#include "plain_kernels.h"

namespace {

struct FunnelShifts {
    // Each qword of c moves down one bit and bit 0 of the matching qword of after becomes its bit
    // 63; left mirrors this.
    static __m512i right(__m512i c, __m512i after) { return _mm512_shrdi_epi64(c, after, 1); }
    static __m512i left(__m512i c, __m512i before) { return _mm512_shldi_epi64(c, before, 1); }
};

}  // namespace

void plain_kernels::rows_avx512_funnel(const uint64_t* cur, uint64_t* next, int first, int last) {
    plain_avx512::rows<FunnelShifts>(cur, next, first, last);
}
