// The benchmark program: every row, then the ratios between rows of this run,
// computed after all rows have finished so that none depends on which row
// ran first.
#include "bench_worlds.h"
#include "pinned_copies.h"
#include "ratio_table.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

std::string display_format(int argc, char** argv) {
    const std::string flag = "--benchmark_format=";
    std::string format = "console";
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).substr(0, flag.size()) == flag) format = argv[i] + flag.size();
    return format;
}

}  // namespace

int main(int argc, char** argv) {
    // A copy started by BM_PinnedCopies runs alone and reports to its parent.
    if (run_as_pinned_copy(argc, argv)) return 0;
    const std::string format = display_format(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Built before any row runs, so that no row's first window pays for it.
    for (BenchWorld world : kAllWorlds) bench_world(world);
    RatioCollector collector(format);
    benchmark::RunSpecifiedBenchmarks(&collector);
    collector.print_ratios();
    benchmark::Shutdown();
    return 0;
}
