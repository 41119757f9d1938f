// The independent aggregate: one thread per processor, each advancing a
// world of its own with the kernel, all at once.
#include "bench_windows.h"
#include "bench_worlds.h"
#include "core_kernels.h"
#include "private_world.h"
#include "step_control.h"
#include "step_rows.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBatch = 13;

// set_step_kernel says whether the processor has a width.
bool processor_has(StepKernel width) {
    const StepKernel before = step_kernel();
    const bool has = set_step_kernel(width);
    set_step_kernel(before);
    return has;
}

int processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// One thread's share: windows of step(13)'s one-thread schedule on its own
// world until told to stop; returns its generations per second.
double independent_run(step_rows::RowKernel kernel, const std::atomic<bool>& go, const std::atomic<bool>& stop) {
    auto world = PrivateWorld::make();
    const int calls = (kWindowGenerations + kBatch - 1) / kBatch;
    double seconds = 0;
    long generations = 0;
    while (!go.load()) std::this_thread::yield();
    while (!stop.load()) {
        world->load(bench_world(BenchWorld::soup));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) world->advance_banded(kBatch, kernel);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        generations += calls * kBatch;
    }
    return generations / seconds;
}

void aggregate(benchmark::State& state, StepKernel width, step_rows::RowKernel kernel) {
    if (!processor_has(width)) return state.SkipWithError("the processor lacks this kernel");
    const int threads = processors();
    double total = 0;
    quiet_gap();
    for (auto _ : state) {
        std::atomic<bool> go{false}, stop{false};
        std::vector<double> rates(threads);
        std::vector<std::thread> team;
        for (int t = 0; t < threads; ++t)
            team.emplace_back([&, t] { rates[t] = independent_run(kernel, go, stop); });
        const auto start = std::chrono::steady_clock::now();
        go = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stop = true;
        for (std::thread& t : team) t.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (double r : rates) total += r;
    }
    state.counters["gen/s"] = total / double(state.iterations());
    state.counters["threads"] = threads;
}

void register_aggregates() {
    for (StepKernel width : step_kernels::kKinds) {
        const step_rows::RowKernel kernel = core_kernel(width);
        const std::string name = std::string("BM_IndependentAggregate/") + step_kernel_name(width);
        benchmark::RegisterBenchmark(name.c_str(), [width, kernel](benchmark::State& state) {
            aggregate(state, width, kernel);
        })->UseManualTime()->Iterations(1);
    }
    // The kernel step() starts on, for the ratio to the full team; asked for
    // when the row runs, as step() chooses it during static initialisation.
    benchmark::RegisterBenchmark("BM_IndependentAggregate/default", [](benchmark::State& state) {
        const StepKernel widest = step_kernel();
        state.SetLabel(step_kernel_name(widest));
        aggregate(state, widest, core_kernel(widest));
    })->UseManualTime()->Iterations(1);
}

const bool registered = (register_aggregates(), true);

}  // namespace
