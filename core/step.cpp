// The generation step: bit-sliced neighbour counting. step_strip is the
// strip-at-a-time form on 128-bit words; step() hands its batches to the
// banded schedule with the widest row kernel the processor has.
#include "life.h"
#include "step_bands.h"
#include "step_control.h"
#include "step_rows.h"
#include "step_skip.h"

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
    // Never more threads than the processors this process may run on.
    const int team = std::max(1, std::min(step_bands::kMaxTeam, omp_get_num_procs()));
    return thread_cap > 0 ? std::min(team, thread_cap) : team;
}

bool processor_has(StepKernel kind) {
    __builtin_cpu_init();
    switch (kind) {
    case StepKernel::sse2:
        return true;
    case StepKernel::avx2:
        return __builtin_cpu_supports("avx2");
    case StepKernel::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
    }
    return false;
}

step_rows::RowKernel kernel_of(StepKernel kind) {
    switch (kind) {
    case StepKernel::avx2:
        return step_rows::advance_rows_avx2;
    case StepKernel::avx512:
        return step_rows::advance_rows_avx512;
    case StepKernel::sse2:
        break;
    }
    return step_rows::advance_rows_sse2;
}

StepKernel widest_kernel() {
    for (StepKernel kind : {StepKernel::avx512, StepKernel::avx2})
        if (processor_has(kind)) return kind;
    return StepKernel::sse2;
}

// Chosen once, before main, from what the processor reports.
StepKernel active_kind = widest_kernel();
step_rows::RowKernel active_kernel = kernel_of(active_kind);

bool skipping = true;

}  // namespace

void set_step_threads(int threads) { thread_cap = threads; }

void set_step_skipping(bool on) {
    skipping = on;
    step_skip::forget();
}

bool step_skipping() { return skipping; }

bool set_step_kernel(StepKernel kind) {
    if (!processor_has(kind)) return false;
    active_kind = kind;
    active_kernel = kernel_of(kind);
    return true;
}

StepKernel step_kernel() { return active_kind; }

const char* step_kernel_name(StepKernel kind) {
    switch (kind) {
    case StepKernel::sse2:
        return "sse2";
    case StepKernel::avx2:
        return "avx2";
    case StepKernel::avx512:
        return "avx512";
    }
    return "?";
}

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
    if (n <= 0) return;
    if (skipping)
        step_skip::advance(*data1, *data2, n, team_size(), active_kernel);
    else
        step_bands::advance(*data1, *data2, n, team_size(), active_kernel);
    // Both leave the newest generation where n exchanges put it.
    if (n & 1) std::swap(data1, data2);
}
