// Built with AVX-512 F, BW and VL: the plain shifts.
#include "plain_kernel_avx512.h"
#include "plain_kernels.h"

void plain_kernels::rows_avx512_shifts(const uint64_t* cur, uint64_t* next, int first, int last) {
    plain_avx512::rows<plain_avx512::PlainShifts>(cur, next, first, last);
}
