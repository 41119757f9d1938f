#pragma once
// Timing in windows: each iteration times enough calls for
// kWindowGenerations generations, the soup reloaded (untimed) before each.
// Rows using this are registered with UseManualTime.
//
// On a shared machine the speed of a processor drifts by tens of percent
// within seconds, so two rows timed one after the other can disagree for
// no reason of their own. Comparisons that must hold take turns instead:
// alternate() runs the forms window after window in turn and reports each
// one's median, and rows timed apart are best run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving.

#include "bench_worlds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

// Called before a row starts timing. OpenMP's idle threads spin for about
// 10 ms after a parallel loop (ours for 2 ms after a step); a row that
// starts while the previous row's threads still spin shares the processors
// with them. A pause lets them go to sleep, so no row's figure depends on
// which row ran before it.
inline void quiet_gap() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

// Sets the row's "gen/s" from `advance`, which moves data1 on by `per_call`
// generations per call.
template <class Advance>
void measure_windows(benchmark::State& state, BenchWorld world, int per_call, Advance advance) {
    const int calls = (kWindowGenerations + per_call - 1) / per_call;
    double seconds = 0;
    // Only the soup changes as it runs. The others are loaded once and run
    // on: reloading them would be a write between calls, which makes the
    // step recompute everything until it has seen the world settle again.
    const bool fresh_windows = world == BenchWorld::soup;
    if (!fresh_windows) {
        load_world(world);
        for (int i = 0; i < 4; ++i) advance();
    }
    quiet_gap();
    for (auto _ : state) {
        if (fresh_windows) load_world(world);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) advance();
        const double window = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(window);
        seconds += window;
    }
    state.counters["gen/s"] = double(calls) * per_call * double(state.iterations()) / seconds;
}

// One contender of alternate(): `load` (untimed) sets up a window, `run`
// (timed) advances it by the window's generations.
struct Contender {
    std::function<void()> load, run;
};

// Each contender's median generations per second over `rounds` windows of
// `generations`, the contenders taking turns window by window.
inline std::vector<double> alternate(const std::vector<Contender>& contenders, int rounds, int generations) {
    std::vector<std::vector<double>> seconds(contenders.size());
    quiet_gap();
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < contenders.size(); ++i) {
            contenders[i].load();
            const auto start = std::chrono::steady_clock::now();
            contenders[i].run();
            seconds[i].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    std::vector<double> rates;
    for (std::vector<double>& s : seconds) {
        std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
        rates.push_back(generations / s[s.size() / 2]);
    }
    return rates;
}
