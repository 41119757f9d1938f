#pragma once
// Timing in windows: each iteration reloads the world (untimed), then times
// enough calls for kWindowGenerations generations. Rows using this are
// registered with UseManualTime.

#include "bench_worlds.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Sets the row's "gen/s" from `advance`, which moves data1 on by `per_call`
// generations per call.
template <class Advance>
void measure_windows(benchmark::State& state, BenchWorld world, int per_call, Advance advance) {
    const int calls = (kWindowGenerations + per_call - 1) / per_call;
    double seconds = 0;
    for (auto _ : state) {
        load_world(world);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) advance();
        const double window = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(window);
        seconds += window;
    }
    state.counters["gen/s"] = double(calls) * per_call * double(state.iterations()) / seconds;
}
