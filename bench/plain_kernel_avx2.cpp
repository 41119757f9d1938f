// The plain 256-bit row kernel: one 256-bit column at a time down the rows,
// the horizontal sums of the rows above and at the cell kept in registers.
#include "plain_kernels.h"

#include <immintrin.h>

namespace {

constexpr int kRow = 16;  // qwords per scratch row

struct Sum {
    __m256i lo, hi;
};

// Each cell plus its left and right neighbours, for the 256 columns at
// qword q of a row; the row wraps at its ends.
inline Sum horizontal(const uint64_t* row, int q) {
    const __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(row + q));
    __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + q + 1));
    __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + q - 1));
    if (q == 0) before = _mm256_blend_epi32(before, _mm256_set1_epi64x(static_cast<long long>(row[kRow - 1])), 0x03);
    if (q == kRow - 4) after = _mm256_blend_epi32(after, _mm256_set1_epi64x(static_cast<long long>(row[0])), 0xC0);
    const __m256i right = _mm256_or_si256(_mm256_srli_epi64(c, 1), _mm256_slli_epi64(after, 63));
    const __m256i left = _mm256_or_si256(_mm256_slli_epi64(c, 1), _mm256_srli_epi64(before, 63));
    const __m256i t = _mm256_xor_si256(c, right);
    const __m256i lo = _mm256_xor_si256(t, left);
    const __m256i hi = _mm256_xor_si256(_mm256_andnot_si256(t, right), _mm256_andnot_si256(lo, left));
    return {lo, hi};
}

// Rule on the 3x3 count (self included) of three horizontal sums.
inline __m256i rule(Sum a, Sum m, Sum b, __m256i self) {
    const __m256i x0 = _mm256_xor_si256(a.lo, m.lo);
    const __m256i s0 = _mm256_xor_si256(x0, b.lo);
    const __m256i c0 = _mm256_or_si256(_mm256_and_si256(a.lo, m.lo), _mm256_and_si256(x0, b.lo));
    const __m256i x1 = _mm256_xor_si256(a.hi, m.hi);
    const __m256i t = _mm256_xor_si256(x1, b.hi);
    const __m256i u = _mm256_or_si256(_mm256_and_si256(a.hi, m.hi), _mm256_and_si256(x1, b.hi));
    const __m256i s1 = _mm256_xor_si256(t, c0);
    const __m256i s2 = _mm256_xor_si256(u, _mm256_and_si256(t, c0));
    const __m256i three_or_four = _mm256_and_si256(_mm256_xor_si256(s0, s2), _mm256_xor_si256(s1, s2));
    return _mm256_andnot_si256(_mm256_andnot_si256(self, s2), three_or_four);
}

}  // namespace

void plain_kernels::rows_avx2(const uint64_t* cur, uint64_t* next, int first, int last) {
    for (int q = 0; q < kRow; q += 4) {
        Sum above = horizontal(cur + (first - 1) * kRow, q);
        Sum middle = horizontal(cur + first * kRow, q);
        for (int r = first; r <= last; ++r) {
            const Sum below = horizontal(cur + (r + 1) * kRow, q);
            const __m256i self = _mm256_load_si256(reinterpret_cast<const __m256i*>(cur + r * kRow + q));
            _mm256_store_si256(reinterpret_cast<__m256i*>(next + r * kRow + q), rule(above, middle, below, self));
            above = middle;
            middle = below;
        }
    }
    _mm256_zeroupper();
}
