// The generation step: bit-sliced neighbour counting on 128-bit words.
#include "life.h"
#include "step_control.h"

#include <emmintrin.h>
#include <omp.h>

#include <algorithm>
#include <utility>

namespace {

// Each bit holds its right-hand neighbour; bit 127 comes from bit 0 of the
// same row in the next strip.
inline __m128i shift_right1(__m128i c, __m128i next) {
    const __m128i within = _mm_srli_epi64(c, 1);
    const __m128i across_lanes = _mm_slli_epi64(_mm_srli_si128(c, 8), 63);
    const __m128i from_next = _mm_slli_epi64(_mm_slli_si128(next, 15), 7);
    return _mm_or_si128(_mm_or_si128(within, across_lanes), from_next);
}

// Each bit holds its left-hand neighbour; bit 0 comes from bit 127 of the
// same row in the previous strip.
inline __m128i shift_left1(__m128i c, __m128i prev) {
    const __m128i within = _mm_slli_epi64(c, 1);
    const __m128i across_lanes = _mm_srli_epi64(_mm_slli_si128(c, 8), 63);
    const __m128i from_prev = _mm_srli_epi64(_mm_srli_si128(prev, 15), 7);
    return _mm_or_si128(_mm_or_si128(within, across_lanes), from_prev);
}

// Half adder whose carry is one and-not: carry = ~(x ^ y) & y = x & y.
inline void add2(__m128i x, __m128i y, __m128i& sum, __m128i& carry) {
    sum = _mm_xor_si128(x, y);
    carry = _mm_andnot_si128(sum, y);
}

struct Sum2 {
    __m128i s0, s1;  // 1s and 2s bit of a count 0..3
};

// Live cells among each cell and its left and right neighbours.
inline Sum2 horizontal_sum(const life_data2& g, int row, int strip) {
    const __m128i c = _mm_load_si128(g.get_p128(row, strip));
    const __m128i next = _mm_load_si128(g.get_p128(row, (strip + 1) & 7));
    const __m128i prev = _mm_load_si128(g.get_p128(row, (strip + 7) & 7));
    const __m128i r = shift_right1(c, next);
    const __m128i l = shift_left1(c, prev);
    Sum2 h;
    __m128i t, k;
    add2(c, r, t, h.s1);
    add2(t, l, h.s0, k);
    h.s1 = _mm_xor_si128(h.s1, k);
    return h;
}

// The 3x3 count modulo 8 from three horizontal sums, then Conway's rule:
// alive where the count is 3, or 4 with the cell itself alive.
inline __m128i next_cell_word(Sum2 above, Sum2 middle, Sum2 below, __m128i self) {
    __m128i s0, s1, s2, k, c;
    add2(above.s0, middle.s0, s0, k);
    add2(above.s1, k, s1, s2);
    add2(s1, middle.s1, s1, c);
    s2 = _mm_xor_si128(s2, c);
    add2(s0, below.s0, s0, k);
    add2(s1, k, s1, c);
    s2 = _mm_xor_si128(s2, c);
    add2(s1, below.s1, s1, c);
    s2 = _mm_xor_si128(s2, c);
    const __m128i three = _mm_andnot_si128(s2, _mm_and_si128(s0, s1));
    const __m128i four = _mm_and_si128(_mm_andnot_si128(_mm_or_si128(s0, s1), s2), self);
    return _mm_or_si128(three, four);
}

int thread_cap = 0;

int team_size() {
    // Eight strips give eight pieces of work; never ask for more threads
    // than the processors this process may run on.
    const int team = std::max(1, std::min(8, omp_get_num_procs()));
    return thread_cap > 0 ? std::min(team, thread_cap) : team;
}

}  // namespace

void set_step_threads(int threads) { thread_cap = threads; }

void step_strip(int s) {
    const life_data2& cur = *data1;
    life_data2& next = *data2;
    Sum2 above = horizontal_sum(cur, 1023, s);
    Sum2 middle = horizontal_sum(cur, 0, s);
    for (int i = 0; i < 1024; ++i) {
        const Sum2 below = horizontal_sum(cur, (i + 1) & 1023, s);
        const __m128i self = _mm_load_si128(cur.get_p128(i, s));
        _mm_store_si128(next.get_p128(i, s), next_cell_word(above, middle, below, self));
        above = middle;
        middle = below;
    }
}

void step(int n) {
    const int team = team_size();
    for (int g = 0; g < n; ++g) {
#pragma omp parallel for schedule(static) num_threads(team)
        for (int s = 0; s <= 7; ++s) step_strip(s);
        std::swap(data1, data2);
    }
}
