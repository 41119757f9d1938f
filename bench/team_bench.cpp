// What the team buys: the soup at team sizes 1, 2, 4, 8 and the full team,
// each beside as many one-thread copies of the step run at once as separate
// processes, each pinned to a processor of its own with taskset; and the
// call on a settled world beside the memcmp that is its floor. Every row
// reports the share of the machine the host took while it ran (steal%).
#include "bench_windows.h"
#include "bench_worlds.h"
#include "host_share.h"
#include "life.h"
#include "pinned_copies.h"
#include "step_control.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kBatch = 13;
constexpr int kTeamSizes[] = {1, 2, 4, 8, 0};

int processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

int threads_of(int size) { return size ? size : processors(); }

void register_team_sizes() {
    for (int size : kTeamSizes) {
        const std::string name = "BM_SoupTeam/threads:" + std::to_string(threads_of(size));
        benchmark::RegisterBenchmark(name.c_str(), [size](benchmark::State& state) {
            const StealMeter steal;
            set_step_threads(size);
            measure_windows(state, BenchWorld::soup, kBatch, [] { step(kBatch); });
            set_step_threads(0);
            steal.report(state);
        })->UseManualTime();
        const std::string copies = "BM_PinnedCopies/" + std::to_string(threads_of(size));
        benchmark::RegisterBenchmark(copies.c_str(), [size](benchmark::State& state) {
            const StealMeter steal;
            double total = 0;
            for (auto _ : state) {
                const PinnedRun run = run_pinned_copies(threads_of(size), 1.0);
                if (run.copies != threads_of(size)) return state.SkipWithError("a copy did not report");
                state.SetIterationTime(run.seconds);
                total += run.rate;
            }
            state.counters["gen/s"] = total / double(state.iterations());
            steal.report(state);
        })->UseManualTime()->Iterations(1);
    }
}

// The soup at every team size of kTeamSizes in turns, window by window:
// this machine's processors drift twofold in speed within seconds (the
// same processor, pinned and otherwise idle, ran one thread at 140k to
// 310k generations a second a minute apart), so ratios between rows timed
// apart say little. Each size's median, and its ratio to one thread's.
void BM_SoupTeamsInTurns(benchmark::State& state) {
    const StealMeter steal;
    std::vector<Contender> contenders;
    const int calls = (kWindowGenerations + kBatch - 1) / kBatch;
    for (int size : kTeamSizes)
        contenders.push_back({[size] {
                                  set_step_threads(size);
                                  load_world(BenchWorld::soup);
                              },
                              [calls] {
                                  for (int i = 0; i < calls; ++i) step(kBatch);
                              }});
    std::vector<double> rates;
    for (auto _ : state) rates = alternate(contenders, 201, calls * kBatch);
    set_step_threads(0);
    for (size_t i = 0; i < rates.size(); ++i) {
        const std::string team = std::to_string(threads_of(kTeamSizes[i]));
        state.counters["gen/s@" + team] = rates[i];
        if (i > 0) state.counters["x1@" + team] = rates[i] / rates[0];
    }
    steal.report(state);
}
BENCHMARK(BM_SoupTeamsInTurns)->Iterations(1)->Unit(benchmark::kMillisecond);

// The grid the step compares data1 with, stood in for by a copy of it.
alignas(64) life_data2 yardstick_copy;

// A second form of the same comparison, sixteen bytes at a time, to check
// that the library's memcmp is a fair floor.
bool equal_sse2(const life_data2& a, const life_data2& b) {
    const __m128i* x = reinterpret_cast<const __m128i*>(a.data);
    const __m128i* y = reinterpret_cast<const __m128i*>(b.data);
    // Four chains of or, so that the loads and not one chain set the pace.
    __m128i d[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    for (int i = 0; i < life_data2::INDEX_SUP / 4; i += 4)
        for (int k = 0; k < 4; ++k)
            d[k] = _mm_or_si128(d[k], _mm_xor_si128(_mm_load_si128(x + i + k), _mm_load_si128(y + i + k)));
    const __m128i diff = _mm_or_si128(_mm_or_si128(d[0], d[1]), _mm_or_si128(d[2], d[3]));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(diff, _mm_setzero_si128())) == 0xFFFF;
}

// One call of step(13) on one thread on the world where every tile has
// settled (all still lifes and period 2), in turns with one memcmp of the
// 128 KiB grid against an equal copy and with the SSE2 loop; each figure
// the median time of one, in nanoseconds.
void BM_SettledCall(benchmark::State& state) {
    const StealMeter steal;
    set_step_threads(1);
    load_world(BenchWorld::settled_p2);
    for (int i = 0; i < 8; ++i) step(kBatch);
    constexpr int kCalls = 1000;
    bool same = true;
    const auto time_of = [](auto&& what) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) what();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCalls;
    };
    std::vector<double> call, cmp, loop;
    for (auto _ : state) {
        for (int round = 0; round < 31; ++round) {
            call.push_back(time_of([] { step(kBatch); }));
            yardstick_copy = *data1;
            cmp.push_back(time_of([&] {
                same &= std::memcmp(data1->data, yardstick_copy.data, sizeof yardstick_copy.data) == 0;
                benchmark::ClobberMemory();
            }));
            loop.push_back(time_of([&] {
                same &= equal_sse2(*data1, yardstick_copy);
                benchmark::ClobberMemory();
            }));
        }
    }
    set_step_threads(0);
    if (!same) return state.SkipWithError("the copy differs");
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double c = median(call), m = median(cmp), l = median(loop);
    state.counters["call_ns"] = c;
    state.counters["memcmp_ns"] = m;
    state.counters["sse2_cmp_ns"] = l;
    state.counters["call/memcmp"] = c / m;
    state.counters["sse2/memcmp"] = l / m;
    steal.report(state);
}
BENCHMARK(BM_SettledCall)->Iterations(1)->Unit(benchmark::kMillisecond);

const bool registered = (register_team_sizes(), true);

}  // namespace
