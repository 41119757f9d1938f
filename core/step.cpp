// The generation step: bit-sliced neighbour counting. step_strip is the
// plain strip-at-a-time form on 128-bit words; step() hands its batches to
// the banded schedule with the widest row kernel the processor has.
#include "life.h"
#include "step_bands.h"
#include "step_control.h"
#include "step_kernels.h"
#include "step_rows.h"
#include "step_skip.h"
#include "team_sizer.h"

#include "simd128.h"
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

// The horizontal sum of one row: live cells among each cell and its left and
// right neighbours, as a 1s and a 2s plane. Every carry is one and-not.
struct Sum2 {
    __m128i h0, h1;
};

inline Sum2 horizontal_sum(const life_data2& g, int row, int strip) {
    alignas(16) uint32_t right[4];
    alignas(16) uint32_t left[4];
    g.read_shr1(right, row, strip);
    g.read_shl1(left, row, strip);
    const __m128i C = _mm_load_si128(g.get_p128(row, strip));
    const __m128i R = _mm_load_si128(reinterpret_cast<const __m128i*>(right));
    const __m128i L = _mm_load_si128(reinterpret_cast<const __m128i*>(left));
    const __m128i t = _mm_xor_si128(C, R);
    __m128i h1 = _mm_andnot_si128(t, R);
    const __m128i h0 = _mm_xor_si128(t, L);
    h1 = _mm_xor_si128(h1, _mm_andnot_si128(h0, L));
    return {h0, h1};
}

// The 3x3 count modulo 8 from three horizontal sums (a count of 8 or 9
// reads as 0 or 1, both death), then the rule: alive where the count is 3,
// or 4 with the cell itself alive.
inline __m128i next_cell_word(Sum2 above, Sum2 middle, Sum2 below, __m128i A) {
    __m128i s0 = _mm_xor_si128(above.h0, middle.h0);
    __m128i k = _mm_andnot_si128(s0, middle.h0);
    __m128i s1 = _mm_xor_si128(above.h1, k);
    __m128i s2 = _mm_andnot_si128(s1, k);
    s1 = _mm_xor_si128(s1, middle.h1);
    s2 = _mm_xor_si128(s2, _mm_andnot_si128(s1, middle.h1));
    s0 = _mm_xor_si128(s0, below.h0);
    k = _mm_andnot_si128(s0, below.h0);
    s1 = _mm_xor_si128(s1, k);
    s2 = _mm_xor_si128(s2, _mm_andnot_si128(s1, k));
    s1 = _mm_xor_si128(s1, below.h1);
    s2 = _mm_xor_si128(s2, _mm_andnot_si128(s1, below.h1));
    const __m128i three = _mm_andnot_si128(s2, _mm_and_si128(s0, s1));
    const __m128i four = _mm_and_si128(_mm_andnot_si128(_mm_or_si128(s0, s1), s2), A);
    return _mm_or_si128(three, four);
}

int thread_cap = 0;

// The processors this process may run on: its affinity mask, as taskset or
// a container's limits leave it, not every processor the machine has.
int processors_allowed() {
    static cpu_set_t allowed;  // static: the core allocates nothing
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
    return static_cast<int>(std::thread::hardware_concurrency());
}

int team_size() {
    // Never more threads than the processors this process may run on,
    // counted once: asking the system costs a tenth of a settled batch.
    static const int processors = processors_allowed();
    const int team = std::max(1, std::min(step_bands::kMaxTeam, processors));
    return thread_cap > 0 ? std::min(team, thread_cap) : team;
}

// Chosen once, before main: the table's first row the processor has (its
// last, the portable kernel, every processor has).
const step_kernels::Build* active = [] {
    const step_kernels::Build* b = step_kernels::kBuilds;
    while (!b->processor_has()) ++b;
    return b;
}();

bool skipping = true;

step_team::TeamSizer sizer;

}  // namespace

void set_step_threads(int threads) { thread_cap = threads; }

void set_step_skipping(bool on) {
    skipping = on;
    step_skip::forget();
}

bool step_skipping() { return skipping; }

bool set_step_kernel(StepKernel kind) {
    const step_kernels::Build* build = step_kernels::build_for(kind);
    if (!build) return false;
    active = build;
    return true;
}

StepKernel step_kernel() { return active->kind; }

void step_strip(int s) {
    const life_data2& cur = *data1;
    life_data2& next = *data2;
    // Row 1023 is the row above row 0: the torus wraps vertically.
    Sum2 above = horizontal_sum(cur, 1023, s);
    Sum2 middle = horizontal_sum(cur, 0, s);
    for (int i = 0; i < 1024; ++i) {
        const Sum2 below = horizontal_sum(cur, (i + 1) & 1023, s);
        const __m128i A = _mm_load_si128(cur.get_p128(i, s));
        _mm_store_si128(next.get_p128(i, s), next_cell_word(above, middle, below, A));
        above = middle;
        middle = below;
    }
}

void step(int n) {
    if (n <= 0) return;
    const int team = sizer.size(team_size());
    const auto start = std::chrono::steady_clock::now();
    if (skipping)
        step_skip::advance(*data1, *data2, n, team, active->function);
    else
        step_bands::advance(*data1, *data2, n, team, active->function);
    // Only batches on the whole torus say how fast a team is; tile
    // generations and the check take what they need of it.
    if (!skipping || step_skip::last_batch_all_banded())
        sizer.record(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), n);
    if (n & 1) std::swap(data1, data2);
}
