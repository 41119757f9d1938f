// Speed of the plain per-cell step (the reference the step is checked
// against) and of the picture, on the soup.
#include "bench_worlds.h"
#include "life.h"
#include "reference_life.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr size_t kPictureBytes = 1024 * 3072;

void random_world() { load_world(BenchWorld::soup); }

void BM_PerCellStep(benchmark::State& state) {
    random_world();
    ReferenceLife world;
    world.load(*data1);
    for (auto _ : state) world.step();
    state.counters["gen/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerCellStep)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Draw(benchmark::State& state) {
    random_world();
    std::vector<uint8_t> picture(kPictureBytes);
    for (auto _ : state) {
        data1->draw(picture.data());
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Draw)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
