// The benchmark program: every row, then the ratios between rows of this run,
// computed after all rows have finished so that none depends on which row
// ran first.
#include "bench_worlds.h"
#include "ratio_table.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Built before any row runs, so that no row's first window pays for it.
    for (BenchWorld world : kAllWorlds) bench_world(world);
    RatioCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    collector.print_ratios();
    benchmark::Shutdown();
    return 0;
}
