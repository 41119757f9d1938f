// The plain 512-bit row kernel: one 512-bit column at a time down the rows,
// the horizontal sums of the rows above and at the cell kept in registers,
// each full adder two three-input logic instructions.
#include "plain_kernels.h"

#include <immintrin.h>

namespace {

constexpr int kRow = 16;  // qwords per scratch row

// Truth tables over (a, b, c) = (0xF0, 0xCC, 0xAA).
constexpr int kXor3 = 0x96;
constexpr int kMajority = 0xE8;
constexpr int kAXorBAndC = 0x78;        // a ^ (b & c)
constexpr int kThreeOrFour = 0x42;      // (a ^ c) & (b ^ c)
constexpr int kAAndNotCAndNotB = 0xD0;  // a & ~(c & ~b)

struct Sum {
    __m512i lo, hi;
};

inline __m512i shr(__m512i v, unsigned bits) { return _mm512_maskz_srli_epi64(0xFF, v, bits); }
inline __m512i shl(__m512i v, unsigned bits) { return _mm512_maskz_slli_epi64(0xFF, v, bits); }

// Each cell plus its left and right neighbours, for the 512 columns at
// qword q of a row; the row wraps at its ends.
inline Sum horizontal(const uint64_t* row, int q) {
    const __m512i c = _mm512_load_si512(row + q);
    __m512i after = _mm512_loadu_si512(row + q + 1);
    __m512i before = _mm512_loadu_si512(row + q - 1);
    if (q == 0) before = _mm512_mask_set1_epi64(before, 0x01, static_cast<long long>(row[kRow - 1]));
    if (q == kRow - 8) after = _mm512_mask_set1_epi64(after, 0x80, static_cast<long long>(row[0]));
    const __m512i right = _mm512_or_si512(shr(c, 1), shl(after, 63));
    const __m512i left = _mm512_or_si512(shl(c, 1), shr(before, 63));
    return {_mm512_ternarylogic_epi64(c, right, left, kXor3), _mm512_ternarylogic_epi64(c, right, left, kMajority)};
}

// Rule on the 3x3 count (self included) of three horizontal sums.
inline __m512i rule(Sum a, Sum m, Sum b, __m512i self) {
    const __m512i s0 = _mm512_ternarylogic_epi64(a.lo, m.lo, b.lo, kXor3);
    const __m512i c0 = _mm512_ternarylogic_epi64(a.lo, m.lo, b.lo, kMajority);
    const __m512i t = _mm512_ternarylogic_epi64(a.hi, m.hi, b.hi, kXor3);
    const __m512i u = _mm512_ternarylogic_epi64(a.hi, m.hi, b.hi, kMajority);
    const __m512i s1 = _mm512_xor_si512(t, c0);
    const __m512i s2 = _mm512_ternarylogic_epi64(u, t, c0, kAXorBAndC);
    const __m512i three_or_four = _mm512_ternarylogic_epi64(s0, s1, s2, kThreeOrFour);
    return _mm512_ternarylogic_epi64(three_or_four, self, s2, kAAndNotCAndNotB);
}

}  // namespace

void plain_kernels::rows_avx512(const uint64_t* cur, uint64_t* next, int first, int last) {
    for (int q = 0; q < kRow; q += 8) {
        Sum above = horizontal(cur + (first - 1) * kRow, q);
        Sum middle = horizontal(cur + first * kRow, q);
        for (int r = first; r <= last; ++r) {
            const Sum below = horizontal(cur + (r + 1) * kRow, q);
            const __m512i self = _mm512_load_si512(cur + r * kRow + q);
            _mm512_store_si512(next + r * kRow + q, rule(above, middle, below, self));
            above = middle;
            middle = below;
        }
    }
    _mm256_zeroupper();
}
