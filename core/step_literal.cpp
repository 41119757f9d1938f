/*
 * Advances the grid in data1 by computing each generation whole into data2 and then swapping the
 * two pointers. Cells are handled 128 at a time as bit planes: horizontal sums of three cells are
 * added over three rows, so a cell's own bit is part of its count.
 */
#include "step_literal.h"

#include "life.h"

#include <emmintrin.h>
#include <omp.h>

#include <utility>

namespace {

struct Sum2 {
    __m128i s0, s1;
};

Sum2 literal_hsum(const life_data2& g, int row, int strip) {
    alignas(16) uint32_t r[4];
    alignas(16) uint32_t l[4];
    g.read_shr1(r, row, strip);
    g.read_shl1(l, row, strip);
    const __m128i C = _mm_load_si128(g.get_p128(row, strip));
    const __m128i R = _mm_load_si128(reinterpret_cast<const __m128i*>(r));
    const __m128i L = _mm_load_si128(reinterpret_cast<const __m128i*>(l));
    const __m128i t = _mm_xor_si128(C, R);
    // Where t is 0, C and R agree, so R itself is the carry. The two adders never carry together,
    // so xor can join their carries.
    __m128i h1 = _mm_andnot_si128(t, R);
    const __m128i h0 = _mm_xor_si128(t, L);
    h1 = _mm_xor_si128(h1, _mm_andnot_si128(h0, L));
    return {h0, h1};
}

void literal_strip(int s) {
    const life_data2& cur = *data1;
    life_data2& next = *data2;
    Sum2 above = literal_hsum(cur, 1023, s);
    Sum2 middle = literal_hsum(cur, 0, s);
    for (int i = 0; i < 1024; ++i) {
        const Sum2 below = literal_hsum(cur, (i + 1) & 1023, s);
        __m128i s0 = _mm_xor_si128(above.s0, middle.s0);
        __m128i k = _mm_andnot_si128(s0, middle.s0);
        __m128i s1 = _mm_xor_si128(above.s1, k);
        __m128i s2 = _mm_andnot_si128(s1, k);
        s1 = _mm_xor_si128(s1, middle.s1);
        s2 = _mm_xor_si128(s2, _mm_andnot_si128(s1, middle.s1));
        s0 = _mm_xor_si128(s0, below.s0);
        k = _mm_andnot_si128(s0, below.s0);
        s1 = _mm_xor_si128(s1, k);
        s2 = _mm_xor_si128(s2, _mm_andnot_si128(s1, k));
        s1 = _mm_xor_si128(s1, below.s1);
        s2 = _mm_xor_si128(s2, _mm_andnot_si128(s1, below.s1));
        const __m128i A = _mm_load_si128(cur.get_p128(i, s));
        // The count includes the cell: 3 gives life, 4 keeps a live cell alive. Counts 8 and 9
        // wrap to 0 and 1 in three bits, which still mean death.
        const __m128i word = _mm_or_si128(_mm_andnot_si128(s2, _mm_and_si128(s0, s1)),
                                          _mm_and_si128(_mm_andnot_si128(_mm_or_si128(s0, s1), s2), A));
        _mm_store_si128(next.get_p128(i, s), word);
        above = middle;
        middle = below;
    }
}

}  // namespace

void step_literal(int n, int threads) {
    const int team = threads > 0 ? threads : 8;
    for (int g = 0; g < n; ++g) {
#pragma omp parallel for schedule(static) num_threads(team)
        for (int s = 0; s <= 7; ++s) literal_strip(s);
        // The loop's implicit barrier has passed, so no thread still uses either pointer.
        std::swap(data1, data2);
    }
}
