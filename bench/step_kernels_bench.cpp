// step(13) per kernel width, one thread and the full team, beside the
// literal form; and what the team costs once the step is over.
#include "life.h"
#include "step_control.h"
#include "literal_step.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

constexpr int kBatch = 13;
double literal_rate = 0;  // generations per second of the literal form, this run

// Generations per second of step_batch on a random world.
template <class Step>
double time_batches(benchmark::State& state, Step step_batch) {
    std::srand(1);
    data1->set_random();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) step_batch();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = kBatch * state.iterations() / seconds;
    state.counters["gen/s"] = rate;
    return rate;
}

// Registered first so that the ratios below have it.
void BM_StepLiteral(benchmark::State& state) {
    literal_rate = time_batches(state, [] { literal_step(kBatch, 8); });
}
BENCHMARK(BM_StepLiteral)->UseRealTime()->MinTime(1.0);

// Args: kernel (StepKernel), threads (0: the full team).
void BM_StepKernel(benchmark::State& state) {
    const auto kind = static_cast<StepKernel>(state.range(0));
    const StepKernel before = step_kernel();
    if (!set_step_kernel(kind)) {
        state.SkipWithError("the processor lacks this kernel");
        return;
    }
    set_step_threads(static_cast<int>(state.range(1)));
    state.SetLabel(step_kernel_name(kind));
    const double rate = time_batches(state, [] { step(kBatch); });
    if (literal_rate > 0) state.counters["x_literal"] = rate / literal_rate;
    set_step_threads(0);
    set_step_kernel(before);
}
BENCHMARK(BM_StepKernel)
    ->ArgNames({"kernel", "threads"})
    ->ArgsProduct({{int(StepKernel::sse2), int(StepKernel::avx2), int(StepKernel::avx512)}, {1, 0}})
    ->UseRealTime()
    ->MinTime(1.0);

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Processors the process keeps busy while the caller sleeps 100 ms after a
// batch, as the worker does between frames when it idles.
void BM_IdleAfterStep(benchmark::State& state) {
    std::srand(1);
    data1->set_random();
    double busy = 0;
    for (auto _ : state) {
        step(kBatch);
        const double before = process_cpu_seconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        busy += process_cpu_seconds() - before;
    }
    state.counters["busy_cores"] = busy / (0.1 * state.iterations());
}
BENCHMARK(BM_IdleAfterStep)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
