// The plain 256-bit row kernel: one 256-bit column at a time down the rows,
// three rows a turn so that the rows' sums rotate through three names.
#include "plain_kernels.h"

#include <immintrin.h>

namespace {

constexpr int kRow = 16;  // qwords per scratch row
using V = __m256i;

// A row's sums: each cell with both neighbours (lo, hi), and the two
// neighbours alone (side_lo, side_hi).
struct Sums {
    V lo, hi, side_lo, side_hi;
};

// For the 256 columns at qword Q of a row; the row wraps at its ends.
template <int Q>
inline Sums sums(const uint64_t* row) {
    const V c = _mm256_load_si256(reinterpret_cast<const V*>(row + Q));
    V after = _mm256_loadu_si256(reinterpret_cast<const V*>(row + Q + 1));
    V before = _mm256_loadu_si256(reinterpret_cast<const V*>(row + Q - 1));
    if (Q == 0) before = _mm256_blend_epi32(before, _mm256_set1_epi64x(static_cast<long long>(row[kRow - 1])), 0x03);
    if (Q == kRow - 4) after = _mm256_blend_epi32(after, _mm256_set1_epi64x(static_cast<long long>(row[0])), 0xC0);
    const V right = _mm256_or_si256(_mm256_srli_epi64(c, 1), _mm256_slli_epi64(after, 63));
    const V left = _mm256_or_si256(_mm256_slli_epi64(c, 1), _mm256_srli_epi64(before, 63));
    const V one = _mm256_xor_si256(left, right);
    const V two = _mm256_and_si256(left, right);
    return {_mm256_xor_si256(one, c), _mm256_or_si256(two, _mm256_and_si256(one, c)), one, two};
}

// The eight neighbours' count n (mod 8) from the rows above and below and
// the cell's own sides; alive where (n | self) == 3.
inline V rule(const Sums& a, const Sums& m, const Sums& b, V self) {
    const V x0 = _mm256_xor_si256(a.lo, m.side_lo);
    const V n0 = _mm256_xor_si256(x0, b.lo);
    const V c0 = _mm256_or_si256(_mm256_and_si256(a.lo, m.side_lo), _mm256_and_si256(x0, b.lo));
    const V x1 = _mm256_xor_si256(a.hi, m.side_hi);
    const V t = _mm256_xor_si256(x1, b.hi);
    const V u = _mm256_or_si256(_mm256_and_si256(a.hi, m.side_hi), _mm256_and_si256(x1, b.hi));
    const V n1 = _mm256_xor_si256(t, c0);
    const V n2 = _mm256_xor_si256(u, _mm256_and_si256(t, c0));
    return _mm256_andnot_si256(n2, _mm256_and_si256(_mm256_or_si256(n0, self), n1));
}

template <int Q>
void column(const uint64_t* cur, uint64_t* next, int first, int last) {
    auto row = [cur](int r) { return cur + r * kRow; };
    auto put = [cur, next](int r, const Sums& a, const Sums& m, const Sums& b) {
        const V self = _mm256_load_si256(reinterpret_cast<const V*>(cur + r * kRow + Q));
        _mm256_store_si256(reinterpret_cast<V*>(next + r * kRow + Q), rule(a, m, b, self));
    };
    Sums s0 = sums<Q>(row(first - 1)), s1 = sums<Q>(row(first)), s2;
    int r = first;
    for (; r + 2 <= last; r += 3) {
        s2 = sums<Q>(row(r + 1));
        put(r, s0, s1, s2);
        s0 = sums<Q>(row(r + 2));
        put(r + 1, s1, s2, s0);
        s1 = sums<Q>(row(r + 3));
        put(r + 2, s2, s0, s1);
    }
    for (; r <= last; ++r) {
        s2 = sums<Q>(row(r + 1));
        put(r, s0, s1, s2);
        s0 = s1;
        s1 = s2;
    }
}

}  // namespace

void plain_kernels::rows_avx2(const uint64_t* cur, uint64_t* next, int first, int last) {
    column<0>(cur, next, first, last);
    column<4>(cur, next, first, last);
    column<8>(cur, next, first, last);
    column<12>(cur, next, first, last);
    _mm256_zeroupper();
}
