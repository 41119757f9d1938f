#pragma once
// The plain 512-bit row kernel, for both builds: neighbour words from plain
// shifts, or from funnel shifts (in the file built with VBMI2). One 512-bit column at a
// time down the rows, three rows a turn so that the rows' sums rotate
// through three names; each full adder two three-input logic instructions.

#include <immintrin.h>

#include <cstdint>

namespace plain_avx512 {

constexpr int kRow = 16;  // qwords per scratch row
using V = __m512i;

// Truth tables over (a, b, c) = (0xF0, 0xCC, 0xAA).
constexpr int kXor3 = 0x96;
constexpr int kMajority = 0xE8;
constexpr int kAXorBAndC = 0x78;        // a ^ (b & c)
constexpr int kThreeOrFour = 0x42;      // (a ^ c) & (b ^ c)
constexpr int kAAndNotCAndNotB = 0xD0;  // a & ~(c & ~b)

// Each cell with both neighbours: 1s and 2s plane; and the row itself.
struct Sum {
    V lo, hi, word;
};

// Each bit's right- and left-hand neighbour by two shifts and an or; the
// funnel-shift form is in the file built with VBMI2.
struct PlainShifts {
    static V right(V c, V after) {
        return _mm512_or_si512(_mm512_maskz_srli_epi64(0xFF, c, 1), _mm512_maskz_slli_epi64(0xFF, after, 63));
    }
    static V left(V c, V before) {
        return _mm512_or_si512(_mm512_maskz_slli_epi64(0xFF, c, 1), _mm512_maskz_srli_epi64(0xFF, before, 63));
    }
};

template <class Shifts, int Q>
inline Sum sum(const uint64_t* row) {
    const V c = _mm512_load_si512(row + Q);
    V after = _mm512_loadu_si512(row + Q + 1);
    V before = _mm512_loadu_si512(row + Q - 1);
    if (Q == 0) before = _mm512_mask_set1_epi64(before, 0x01, static_cast<long long>(row[kRow - 1]));
    if (Q == kRow - 8) after = _mm512_mask_set1_epi64(after, 0x80, static_cast<long long>(row[0]));
    const V right = Shifts::right(c, after);
    const V left = Shifts::left(c, before);
    return {_mm512_ternarylogic_epi64(c, right, left, kXor3), _mm512_ternarylogic_epi64(c, right, left, kMajority), c};
}

// The 3x3 count (self included) modulo 8; alive at 3, or 4 with the cell alive.
inline V rule(const Sum& a, const Sum& m, const Sum& b, V self) {
    const V s0 = _mm512_ternarylogic_epi64(a.lo, m.lo, b.lo, kXor3);
    const V c0 = _mm512_ternarylogic_epi64(a.lo, m.lo, b.lo, kMajority);
    const V t = _mm512_ternarylogic_epi64(a.hi, m.hi, b.hi, kXor3);
    const V u = _mm512_ternarylogic_epi64(a.hi, m.hi, b.hi, kMajority);
    const V s1 = _mm512_xor_si512(t, c0);
    const V s2 = _mm512_ternarylogic_epi64(u, t, c0, kAXorBAndC);
    const V three_or_four = _mm512_ternarylogic_epi64(s0, s1, s2, kThreeOrFour);
    return _mm512_ternarylogic_epi64(three_or_four, self, s2, kAAndNotCAndNotB);
}

template <class Shifts, int Q>
void column(const uint64_t* cur, uint64_t* next, int first, int last) {
    auto row = [cur](int r) { return cur + r * kRow; };
    auto put = [next](int r, const Sum& a, const Sum& m, const Sum& b) {
        _mm512_store_si512(next + r * kRow + Q, rule(a, m, b, m.word));
    };
    Sum s0 = sum<Shifts, Q>(row(first - 1)), s1 = sum<Shifts, Q>(row(first)), s2;
    int r = first;
    for (; r + 2 <= last; r += 3) {
        s2 = sum<Shifts, Q>(row(r + 1));
        put(r, s0, s1, s2);
        s0 = sum<Shifts, Q>(row(r + 2));
        put(r + 1, s1, s2, s0);
        s1 = sum<Shifts, Q>(row(r + 3));
        put(r + 2, s2, s0, s1);
    }
    for (; r <= last; ++r) {
        s2 = sum<Shifts, Q>(row(r + 1));
        put(r, s0, s1, s2);
        s0 = s1;
        s1 = s2;
    }
}

template <class Shifts>
void rows(const uint64_t* cur, uint64_t* next, int first, int last) {
    column<Shifts, 0>(cur, next, first, last);
    column<Shifts, 8>(cur, next, first, last);
    _mm256_zeroupper();
}

}  // namespace plain_avx512
