// Built with VBMI2 as well: funnel shifts.
#include "plain_kernel_avx512.h"
#include "plain_kernels.h"

void plain_kernels::rows_avx512_funnel(const uint64_t* cur, uint64_t* next, int first, int last) {
    plain_avx512::rows<true>(cur, next, first, last);
}
