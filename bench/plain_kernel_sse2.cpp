// The plain 128-bit row kernel: one 128-bit column at a time down the rows,
// three rows a turn so that the rows' sums rotate through three names.
#include "plain_kernels.h"

#include <emmintrin.h>

namespace {

constexpr int kRow = 16;  // qwords per scratch row
using V = __m128i;

// A row's sums: each cell with both neighbours (lo, hi), and the two
// neighbours alone (side_lo, side_hi).
struct Sums {
    V lo, hi, side_lo, side_hi;
};

// For the 128 columns at qword Q of a row; the row wraps at its ends.
template <int Q>
inline Sums sums(const uint64_t* row) {
    const V c = _mm_load_si128(reinterpret_cast<const V*>(row + Q));
    V after = _mm_loadu_si128(reinterpret_cast<const V*>(row + Q + 1));
    V before = _mm_loadu_si128(reinterpret_cast<const V*>(row + Q - 1));
    if (Q == 0) before = _mm_castpd_si128(_mm_loadl_pd(_mm_castsi128_pd(before), reinterpret_cast<const double*>(row + kRow - 1)));
    if (Q == kRow - 2) after = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(after), reinterpret_cast<const double*>(row)));
    const V right = _mm_or_si128(_mm_srli_epi64(c, 1), _mm_slli_epi64(after, 63));
    const V left = _mm_or_si128(_mm_slli_epi64(c, 1), _mm_srli_epi64(before, 63));
    const V one = _mm_xor_si128(left, right);
    const V two = _mm_and_si128(left, right);
    return {_mm_xor_si128(one, c), _mm_or_si128(two, _mm_and_si128(one, c)), one, two};
}

// The eight neighbours' count n (mod 8) from the rows above and below and
// the cell's own sides; alive where (n | self) == 3.
inline V rule(const Sums& a, const Sums& m, const Sums& b, V self) {
    const V x0 = _mm_xor_si128(a.lo, m.side_lo);
    const V n0 = _mm_xor_si128(x0, b.lo);
    const V c0 = _mm_or_si128(_mm_and_si128(a.lo, m.side_lo), _mm_and_si128(x0, b.lo));
    const V x1 = _mm_xor_si128(a.hi, m.side_hi);
    const V t = _mm_xor_si128(x1, b.hi);
    const V u = _mm_or_si128(_mm_and_si128(a.hi, m.side_hi), _mm_and_si128(x1, b.hi));
    const V n1 = _mm_xor_si128(t, c0);
    const V n2 = _mm_xor_si128(u, _mm_and_si128(t, c0));
    return _mm_andnot_si128(n2, _mm_and_si128(_mm_or_si128(n0, self), n1));
}

template <int Q>
void column(const uint64_t* cur, uint64_t* next, int first, int last) {
    auto row = [cur](int r) { return cur + r * kRow; };
    auto put = [cur, next](int r, const Sums& a, const Sums& m, const Sums& b) {
        const V self = _mm_load_si128(reinterpret_cast<const V*>(cur + r * kRow + Q));
        _mm_store_si128(reinterpret_cast<V*>(next + r * kRow + Q), rule(a, m, b, self));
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

void plain_kernels::rows_sse2(const uint64_t* cur, uint64_t* next, int first, int last) {
    column<0>(cur, next, first, last);
    column<2>(cur, next, first, last);
    column<4>(cur, next, first, last);
    column<6>(cur, next, first, last);
    column<8>(cur, next, first, last);
    column<10>(cur, next, first, last);
    column<12>(cur, next, first, last);
    column<14>(cur, next, first, last);
}
