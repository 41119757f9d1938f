// The row kernel on 512-bit registers; built with -mavx512f -mavx512bw
// -mavx512vl, run only where the processor reports all three.
#include "step_rows_kernel.h"

#include <immintrin.h>

namespace {

struct Avx512 {
    using reg = __m512i;
    static constexpr int kQwords = 8;
    static constexpr int kChunksPerPass = 1;  // one cache line
    static reg load(const uint64_t* p) { return _mm512_load_si512(p); }
    static reg loadu(const uint64_t* p) { return _mm512_loadu_si512(p); }
    static reg with_first(reg v, uint64_t x) { return _mm512_mask_set1_epi64(v, 0x01, static_cast<long long>(x)); }
    static reg with_last(reg v, uint64_t x) { return _mm512_mask_set1_epi64(v, 0x80, static_cast<long long>(x)); }
    static void store(uint64_t* p, reg v) { _mm512_store_si512(p, v); }

    // Truth tables over (a, b, c) = (0xF0, 0xCC, 0xAA).
    static constexpr int kXor3 = 0x96;
    static constexpr int kMajority = 0xE8;
    static constexpr int kAXorBAndC = 0x78;      // a ^ (b & c)
    static constexpr int kThreeOrFour = 0x42;    // (a ^ c) & (b ^ c)
    static constexpr int kAAndNotCAndNotB = 0xD0;  // a & ~(c & ~b)
};

// g++ 12's plain 512-bit shifts merge into an "undefined" register and warn
// about it; the zero-masked form with every lane selected is the same shift.
constexpr __mmask8 kAllLanes = 0xFF;
__m512i shr(__m512i v, unsigned bits) { return _mm512_maskz_srli_epi64(kAllLanes, v, bits); }
__m512i shl(__m512i v, unsigned bits) { return _mm512_maskz_slli_epi64(kAllLanes, v, bits); }

// Three-input logic folds each full adder into two instructions.
template <>
Planes<Avx512> horizontal<Avx512>(__m512i c, __m512i after, __m512i before) {
    const __m512i right = _mm512_or_si512(shr(c, 1), shl(after, 63));
    const __m512i left = _mm512_or_si512(shl(c, 1), shr(before, 63));
    return {_mm512_ternarylogic_epi64(c, right, left, Avx512::kXor3),
            _mm512_ternarylogic_epi64(c, right, left, Avx512::kMajority)};
}

template <>
__m512i next_word<Avx512>(Planes<Avx512> a, Planes<Avx512> m, Planes<Avx512> b, __m512i self) {
    const __m512i s0 = _mm512_ternarylogic_epi64(a.lo, m.lo, b.lo, Avx512::kXor3);
    const __m512i c0 = _mm512_ternarylogic_epi64(a.lo, m.lo, b.lo, Avx512::kMajority);
    const __m512i t = _mm512_ternarylogic_epi64(a.hi, m.hi, b.hi, Avx512::kXor3);
    const __m512i u = _mm512_ternarylogic_epi64(a.hi, m.hi, b.hi, Avx512::kMajority);
    const __m512i s1 = _mm512_xor_si512(t, c0);
    const __m512i s2 = _mm512_ternarylogic_epi64(u, t, c0, Avx512::kAXorBAndC);
    const __m512i three_or_four = _mm512_ternarylogic_epi64(s0, s1, s2, Avx512::kThreeOrFour);
    return _mm512_ternarylogic_epi64(three_or_four, self, s2, Avx512::kAAndNotCAndNotB);
}

}  // namespace

void step_rows::advance_rows_avx512(const uint64_t* cur, uint64_t* next, int first, int last) {
    advance_rows<Avx512>(cur, next, first, last);
    _mm256_zeroupper();
}
