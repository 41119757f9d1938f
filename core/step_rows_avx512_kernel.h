#pragma once
// The 512-bit row kernel, shared by its two builds: neighbour words from
// plain shifts (AVX-512 F, BW and VL) and from funnel shifts (VBMI2 as
// well), one instruction each. Include only from a file built with those
// instruction sets.

#include "step_rows_avx512.h"
#include "step_rows_kernel.h"

#include <immintrin.h>

namespace {

// Each bit's right-hand (left-hand) neighbour, from the next (previous)
// qwords after (before), by two shifts and an or. The funnel-shift form
// lives in step_rows_avx512_vbmi2.cpp, the one file built with VBMI2.
struct PlainShifts {
    // g++ 12's plain 512-bit shifts merge into an "undefined" register and
    // warn about it; the zero-masked form with every lane selected is the
    // same shift.
    static __m512i shr(__m512i v, unsigned bits) { return _mm512_maskz_srli_epi64(0xFF, v, bits); }
    static __m512i shl(__m512i v, unsigned bits) { return _mm512_maskz_slli_epi64(0xFF, v, bits); }
    static __m512i right(__m512i c, __m512i after) { return _mm512_or_si512(shr(c, 1), shl(after, 63)); }
    static __m512i left(__m512i c, __m512i before) { return _mm512_or_si512(shl(c, 1), shr(before, 63)); }
};

template <class Neighbours>
struct Avx512 : Neighbours {
    using reg = __m512i;
    static constexpr int kQwords = 8;
    static constexpr int kChunksPerPass = 1;  // see advance_columns
    static reg load(const uint64_t* p) { return _mm512_load_si512(p); }
    static reg loadu(const uint64_t* p) { return _mm512_loadu_si512(p); }
    static reg with_first(reg v, uint64_t x) { return _mm512_mask_set1_epi64(v, 0x01, static_cast<long long>(x)); }
    static reg with_last(reg v, uint64_t x) { return _mm512_mask_set1_epi64(v, 0x80, static_cast<long long>(x)); }
    static void store(uint64_t* p, reg v) { _mm512_store_si512(p, v); }
};

// Truth tables over (a, b, c) = (0xF0, 0xCC, 0xAA).
constexpr int kXor3 = 0x96;
constexpr int kMajority = 0xE8;
constexpr int kAXorBAndC = 0x78;        // a ^ (b & c)
constexpr int kThreeOrFour = 0x42;      // (a ^ c) & (b ^ c)
constexpr int kAAndNotCAndNotB = 0xD0;  // a & ~(c & ~b)

// Three-input logic folds each full adder into two instructions. Here the
// rule counts the cell itself (3, or 4 with the cell alive): every row's
// sum of three cells costs two instructions, and no row needs its sides.
template <class V>
RowSums<V> ternary_horizontal(__m512i c, __m512i after, __m512i before) {
    const __m512i right = V::right(c, after);
    const __m512i left = V::left(c, before);
    const Planes<V> three{_mm512_ternarylogic_epi64(c, right, left, kXor3),
                          _mm512_ternarylogic_epi64(c, right, left, kMajority)};
    return {three, three, c};
}

template <class V>
__m512i ternary_next_word(const RowSums<V>& above, const RowSums<V>& middle, const RowSums<V>& below, __m512i self) {
    const Planes<V>& a = above.three;
    const Planes<V>& m = middle.three;
    const Planes<V>& b = below.three;
    const __m512i s0 = _mm512_ternarylogic_epi64(a.lo, m.lo, b.lo, kXor3);
    const __m512i c0 = _mm512_ternarylogic_epi64(a.lo, m.lo, b.lo, kMajority);
    const __m512i t = _mm512_ternarylogic_epi64(a.hi, m.hi, b.hi, kXor3);
    const __m512i u = _mm512_ternarylogic_epi64(a.hi, m.hi, b.hi, kMajority);
    const __m512i s1 = _mm512_xor_si512(t, c0);
    const __m512i s2 = _mm512_ternarylogic_epi64(u, t, c0, kAXorBAndC);
    const __m512i three_or_four = _mm512_ternarylogic_epi64(s0, s1, s2, kThreeOrFour);
    return _mm512_ternarylogic_epi64(three_or_four, self, s2, kAAndNotCAndNotB);
}

// Each build specialises the generic functions for its own Avx512<...>.
#define STEP_ROWS_AVX512_SPECIALISE(V)                                                                 \
    template <>                                                                                        \
    RowSums<V> horizontal<V>(__m512i c, __m512i after, __m512i before) {                               \
        return ternary_horizontal<V>(c, after, before);                                                \
    }                                                                                                  \
    template <>                                                                                        \
    __m512i next_word<V>(const RowSums<V>& a, const RowSums<V>& m, const RowSums<V>& b, __m512i self) { \
        return ternary_next_word<V>(a, m, b, self);                                                    \
    }

}  // namespace
