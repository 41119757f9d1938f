#include "life.h"
#include "step_literal.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

static void BM_Step13(benchmark::State& state) {
    std::srand(1);
    data1->set_random();
    for (auto _ : state) step(13);
    state.counters["gen/s"] = benchmark::Counter(13.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Step13)->UseRealTime();

static void BM_Literal13(benchmark::State& state) {
    std::srand(1);
    data1->set_random();
    for (auto _ : state) step_literal(13, 8);
    state.counters["gen/s"] = benchmark::Counter(13.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Literal13)->UseRealTime();


