// The plain 128-bit row kernel: one 128-bit column at a time down the rows,
// the horizontal sums of the rows above and at the cell kept in registers.
#include "plain_kernels.h"

#include <emmintrin.h>

namespace {

constexpr int kRow = 16;  // qwords per scratch row

struct Sum {
    __m128i lo, hi;
};

// Each cell plus its left and right neighbours, for the 128 columns at
// qword q of a row; the row wraps at its ends.
inline Sum horizontal(const uint64_t* row, int q) {
    const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(row + q));
    __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + q + 1));
    __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + q - 1));
    if (q == 0) before = _mm_castpd_si128(_mm_loadl_pd(_mm_castsi128_pd(before), reinterpret_cast<const double*>(row + kRow - 1)));
    if (q == kRow - 2) after = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(after), reinterpret_cast<const double*>(row)));
    const __m128i right = _mm_or_si128(_mm_srli_epi64(c, 1), _mm_slli_epi64(after, 63));
    const __m128i left = _mm_or_si128(_mm_slli_epi64(c, 1), _mm_srli_epi64(before, 63));
    const __m128i t = _mm_xor_si128(c, right);
    const __m128i lo = _mm_xor_si128(t, left);
    const __m128i hi = _mm_xor_si128(_mm_andnot_si128(t, right), _mm_andnot_si128(lo, left));
    return {lo, hi};
}

// Rule on the 3x3 count (self included) of three horizontal sums.
inline __m128i rule(Sum a, Sum m, Sum b, __m128i self) {
    const __m128i x0 = _mm_xor_si128(a.lo, m.lo);
    const __m128i s0 = _mm_xor_si128(x0, b.lo);
    const __m128i c0 = _mm_or_si128(_mm_and_si128(a.lo, m.lo), _mm_and_si128(x0, b.lo));
    const __m128i x1 = _mm_xor_si128(a.hi, m.hi);
    const __m128i t = _mm_xor_si128(x1, b.hi);
    const __m128i u = _mm_or_si128(_mm_and_si128(a.hi, m.hi), _mm_and_si128(x1, b.hi));
    const __m128i s1 = _mm_xor_si128(t, c0);
    const __m128i s2 = _mm_xor_si128(u, _mm_and_si128(t, c0));
    const __m128i three_or_four = _mm_and_si128(_mm_xor_si128(s0, s2), _mm_xor_si128(s1, s2));
    return _mm_andnot_si128(_mm_andnot_si128(self, s2), three_or_four);
}

}  // namespace

void plain_kernels::rows_sse2(const uint64_t* cur, uint64_t* next, int first, int last) {
    for (int q = 0; q < kRow; q += 2) {
        Sum above = horizontal(cur + (first - 1) * kRow, q);
        Sum middle = horizontal(cur + first * kRow, q);
        for (int r = first; r <= last; ++r) {
            const Sum below = horizontal(cur + (r + 1) * kRow, q);
            const __m128i self = _mm_load_si128(reinterpret_cast<const __m128i*>(cur + r * kRow + q));
            _mm_store_si128(reinterpret_cast<__m128i*>(next + r * kRow + q), rule(above, middle, below, self));
            above = middle;
            middle = below;
        }
    }
}
