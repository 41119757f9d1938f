// Two independent writings of the plain strip form, to check the yardstick:
// the shifted words from macros (inlined whatever the compiler decides) and
// from SIMD shifts, timed in turns with step_strip. Were step_strip's reads
// not inlined, both would beat it by far.
#include "bench_windows.h"
#include "bench_worlds.h"
#include "life.h"
#include "literal_step.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kBatch = 13;

// Each bit position holds a count of 0 to 3 as h0 + 2 * h1, so one register pair carries 128 sums
// at once.
struct Sum2 {
    __m128i h0, h1;
};

// c + r + l as a 1s and a 2s plane, every carry one and-not.
inline Sum2 add3(__m128i c, __m128i r, __m128i l) {
    // Where t is 0, c and r are equal, so r itself is their carry; where h0 is 0 and l is 1, t was
    // 1, so l is the second carry. The two need opposite values of t and never meet, which lets an
    // xor join them. With all three bits set: t = 0, h0 = 1, h1 = 1, a count of 3.
    const __m128i t = _mm_xor_si128(c, r);
    const __m128i h0 = _mm_xor_si128(t, l);
    return {h0, _mm_xor_si128(_mm_andnot_si128(t, r), _mm_andnot_si128(h0, l))};
}

// The lane-by-lane reads, spelled out where they are used.
#define SHR1_LANES(g, out, row, strip)                                                           \
    do {                                                                                         \
        const int w_ = (((strip) << 10) | (row)) << 2;                                           \
        const uint32_t* in_ = (g).data + w_;                                                     \
        const uint32_t lane0_ = (g).data[(w_ + life_data2::INDEX_DELTA_ROW) & life_data2::INDEX_MASK]; \
        (out)[0] = (in_[0] >> 1) | (in_[1] << 31);                                               \
        (out)[1] = (in_[1] >> 1) | (in_[2] << 31);                                               \
        (out)[2] = (in_[2] >> 1) | (in_[3] << 31);                                               \
        (out)[3] = (in_[3] >> 1) | (lane0_ << 31);                                               \
    } while (0)
// The mask wraps a negative index and clears the lane bits, then | 3 picks the last lane of the
// strip to the left. Row 0 of strip 0: w_ = 0, -4096 & 0x7FFC = 28672, and | 3 gives 28675, the
// last lane of row 0 in strip 7.
#define SHL1_LANES(g, out, row, strip)                                             \
    do {                                                                           \
        const int w_ = (((strip) << 10) | (row)) << 2;                             \
        const uint32_t* in_ = (g).data + w_;                                       \
        const uint32_t lane3_ = (g).data[((w_ - life_data2::INDEX_DELTA_ROW) & 0x7FFC) | 3]; \
        (out)[3] = (in_[3] << 1) | (in_[2] >> 31);                                 \
        (out)[2] = (in_[2] << 1) | (in_[1] >> 31);                                 \
        (out)[1] = (in_[1] << 1) | (in_[0] >> 31);                                 \
        (out)[0] = (in_[0] << 1) | (lane3_ >> 31);                                 \
    } while (0)

// Must stay the same arithmetic as read_shr1 and read_shl1, or agrees_with_step_strip stops the
// benchmark.
struct MacroReads {
    static Sum2 row(const life_data2& g, int row, int strip) {
        // The aligned loads below fault on an address that is not a multiple of 16, which a plain
        // uint32_t array does not promise.
        alignas(16) uint32_t r[4];
        alignas(16) uint32_t l[4];
        SHR1_LANES(g, r, row, strip);
        SHL1_LANES(g, l, row, strip);
        return add3(_mm_load_si128(g.get_p128(row, strip)), _mm_load_si128(reinterpret_cast<const __m128i*>(r)),
                    _mm_load_si128(reinterpret_cast<const __m128i*>(l)));
    }
};

struct SimdShifts {
    static Sum2 row(const life_data2& g, int row, int strip) {
        const __m128i c = _mm_load_si128(g.get_p128(row, strip));
        // Adding 7 modulo 8 steps one strip back without going negative: strip 0 gets 7 as its
        // left neighbour, and strip 7 gets 0 as its right one.
        const __m128i next = _mm_load_si128(g.get_p128(row, (strip + 1) & 7));
        const __m128i prev = _mm_load_si128(g.get_p128(row, (strip + 7) & 7));
        // Within qwords, across the two qwords, and the one bit from the
        // neighbouring strip.
        const __m128i r = _mm_or_si128(_mm_or_si128(_mm_srli_epi64(c, 1), _mm_slli_epi64(_mm_srli_si128(c, 8), 63)),
                                       _mm_slli_epi64(_mm_slli_si128(next, 15), 7));
        // SSE2 has no bit shift across the whole register, so bit 63 is moved to bit 64 by a byte
        // shift and a shift of 63. From prev only bit 127 survives, landing in bit 0.
        const __m128i l = _mm_or_si128(_mm_or_si128(_mm_slli_epi64(c, 1), _mm_srli_epi64(_mm_slli_si128(c, 8), 63)),
                                       _mm_srli_epi64(_mm_srli_si128(prev, 15), 7));
        return add3(c, r, l);
    }
};

// The strip loop of step_strip with another source of horizontal sums.
template <class Rows>
void strip_with(int s) {
    const life_data2& cur = *data1;
    life_data2& next = *data2;
    // Each row's sum serves three output rows, so the loop reads only the row below; at i = 1023
    // that wraps to row 0.
    Sum2 above = Rows::row(cur, 1023, s);
    Sum2 middle = Rows::row(cur, 0, s);
    for (int i = 0; i < 1024; ++i) {
        const Sum2 below = Rows::row(cur, (i + 1) & 1023, s);
        // above + middle + below, modulo 8.
        __m128i s0 = _mm_xor_si128(above.h0, middle.h0);
        // A sum bit of 0 beside an addend of 1 means both inputs were 1, hence a carry. Rows
        // counting 3, 1 and 0: s0 = 0, k = 1, s1 = 1 ^ 1 = 0, s2 = 1, a total of 4.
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
        const __m128i self = _mm_load_si128(cur.get_p128(i, s));
        // The count includes the cell itself: 3 is a birth or a survivor with two neighbours,
        // while 4 keeps only a live cell, which then has three.
        const __m128i three = _mm_andnot_si128(s2, _mm_and_si128(s0, s1));
        const __m128i four = _mm_and_si128(_mm_andnot_si128(_mm_or_si128(s0, s1), s2), self);
        _mm_store_si128(next.get_p128(i, s), _mm_or_si128(three, four));
        above = middle;
        middle = below;
    }
}

// One generation of the soup, against step_strip's.
template <class Rows>
bool agrees_with_step_strip() {
    load_world(BenchWorld::soup);
    for (int s = 0; s < 8; ++s) step_strip(s);
    // A full copy, because the second loop overwrites data2. The grids are not exchanged in
    // between, so both forms read the same data1.
    const life_data2 expected = *data2;
    for (int s = 0; s < 8; ++s) strip_with<Rows>(s);
    return std::memcmp(expected.data, data2->data, sizeof expected.data) == 0;
}

// The three forms in turn, window by window, on the soup. Argument: the
// team of the parallel loop.
void BM_LiteralForms(benchmark::State& state) {
    if (!agrees_with_step_strip<MacroReads>() || !agrees_with_step_strip<SimdShifts>())
        return state.SkipWithError("a form differs from step_strip");
    const int threads = static_cast<int>(state.range(0));
    // Rounded up to whole batches, so the rate is figured from kCalls * kBatch, the generations
    // really run, and not from kWindowGenerations.
    constexpr int kCalls = (kWindowGenerations + kBatch - 1) / kBatch;
    auto form = [threads](void (*strip)(int)) {
        return Contender{[] { load_world(BenchWorld::soup); },
                         [threads, strip] {
                             for (int i = 0; i < kCalls; ++i) advance_by_strips(kBatch, threads, strip);
                         }};
    };
    for (auto _ : state) {
        const std::vector<double> rates =
            alternate({form(step_strip), form(strip_with<MacroReads>), form(strip_with<SimdShifts>)}, 11, kCalls * kBatch);
        // The indices follow the order of the forms in the list given to alternate; reorder both
        // together.
        state.counters["literal"] = rates[0];
        state.counters["macro_reads"] = rates[1];
        state.counters["simd_shifts"] = rates[2];
        state.counters["macro/literal"] = rates[1] / rates[0];
        state.counters["simd/literal"] = rates[2] / rates[0];
    }
}
// One pass only: the counters are assigned, not summed, so a further pass would overwrite the
// results of the one before.
BENCHMARK(BM_LiteralForms)->ArgName("threads")->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
