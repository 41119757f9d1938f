// step(13) on every bench world, each kernel width, the plain strip form it
// is held to, and the same kernel run as independent one-thread worlds.
// Every row measures in windows: its world is reloaded every
// kWindowGenerations generations, outside the timing.
#include "bench_windows.h"
#include "bench_worlds.h"
#include "life.h"
#include "literal_step.h"
#include "step_control.h"
#include "step_kernels.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

namespace {

constexpr int kBatch = 13;

// Kernel and team for one row, the defaults restored after it.
class StepSetup {
public:
    StepSetup(StepKernel kind, int threads) : before_(step_kernel()) {
        supported_ = set_step_kernel(kind);
        set_step_threads(threads);
    }
    ~StepSetup() {
        set_step_kernel(before_);
        set_step_threads(0);
    }
    bool supported() const { return supported_; }

private:
    StepKernel before_;
    bool supported_ = false;
};

std::string team_name(int threads) { return threads ? "threads:" + std::to_string(threads) : "team"; }

void register_worlds() {
    for (BenchWorld world : kAllWorlds)
        for (int threads : {1, 0}) {
            const std::string name = std::string("BM_Step13/") + world_name(world) + "/" + team_name(threads);
            benchmark::RegisterBenchmark(name.c_str(), [world, threads](benchmark::State& state) {
                set_step_threads(threads);
                measure_windows(state, world, kBatch, [] { step(kBatch); });
                set_step_threads(0);
            })->UseManualTime();
        }
}

void register_kernels() {
    for (StepKernel kind : step_kernels::kKinds)
        for (int threads : {1, 0}) {
            const std::string name = std::string("BM_StepKernel/") + step_kernel_name(kind) + "/" + team_name(threads);
            benchmark::RegisterBenchmark(name.c_str(), [kind, threads](benchmark::State& state) {
                StepSetup setup(kind, threads);
                if (!setup.supported()) return state.SkipWithError("the processor lacks this kernel");
                measure_windows(state, BenchWorld::soup, kBatch, [] { step(kBatch); });
            })->UseManualTime();
        }
}

// The plain strip form under one OpenMP loop per generation: the yardstick.
void register_literal() {
    for (int threads : {1, 8}) {
        const std::string name = "BM_Literal13/" + team_name(threads);
        benchmark::RegisterBenchmark(name.c_str(), [threads](benchmark::State& state) {
            measure_windows(state, BenchWorld::soup, kBatch, [threads] { literal_step(kBatch, threads); });
        })->UseManualTime();
    }
}

const bool registered = (register_worlds(), register_kernels(), register_literal(), true);

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Processors the process keeps busy while the caller sleeps 100 ms after a
// batch, as the worker does between frames when it idles.
void BM_IdleAfterStep(benchmark::State& state) {
    load_world(BenchWorld::soup);
    quiet_gap();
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
