#pragma once
// The one table of the row kernels this core has built: each build's width
// (the StepKernel that set_step_kernel names it by), its own name, its
// function and whether the processor can run it. step() chooses from it at
// start, and the tests and benchmarks iterate it; a kernel is added here and
// nowhere else.
//
// The rows are in the order step() prefers them: the first row the
// processor has is the one step() starts on, and the first row of a width
// that the processor has is the one that width runs. The portable kernel
// comes last, so on x86-64 (where SSE2 is always there) it runs only when
// asked for.

#include "step_control.h"
#include "step_rows.h"
#if TESSARIN_X86_KERNELS
#include "step_rows_avx512.h"
#endif

#include <array>
#include <cstddef>

namespace step_kernels {

struct Build {
    StepKernel kind;
    const char* name;  // the width's name, or the width's and the build's
    step_rows::RowKernel function;
    bool (*processor_has)();
};

inline bool always() { return true; }
#if TESSARIN_X86_KERNELS
// __builtin_cpu_init first: these may run before the constructors that do it.
inline bool has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
inline bool has_avx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
}
// Funnel shifts save four of the sixteen instructions a word.
inline bool has_avx512_vbmi2() {
    __builtin_cpu_init();
    return has_avx512() && __builtin_cpu_supports("avx512vbmi2");
}
#endif

inline constexpr Build kBuilds[] = {
#if TESSARIN_X86_KERNELS
    {StepKernel::avx512, "avx512_funnel", step_rows::advance_rows_avx512_funnel, has_avx512_vbmi2},
    {StepKernel::avx512, "avx512_shifts", step_rows::advance_rows_avx512_shifts, has_avx512},
    {StepKernel::avx2, "avx2", step_rows::advance_rows_avx2, has_avx2},
    {StepKernel::sse2, "sse2", step_rows::advance_rows_sse2, always},
#endif
    // On every architecture; the only one off x86-64.
    {StepKernel::portable, "portable", step_rows::advance_rows_portable, always},
};

// A width's builds are neighbours in the table.
static_assert([] {
    for (std::size_t i = 0; i < std::size(kBuilds); ++i)
        for (std::size_t j = i + 2; j < std::size(kBuilds); ++j)
            if (kBuilds[j].kind == kBuilds[i].kind && kBuilds[j - 1].kind != kBuilds[i].kind) return false;
    return true;
}());

// Each width the table holds, once, in the table's order.
inline constexpr auto kKinds = [] {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (std::size_t i = 0; i < std::size(kBuilds); ++i) n += i == 0 || kBuilds[i].kind != kBuilds[i - 1].kind;
        return n;
    }();
    std::array<StepKernel, count> kinds{};
    for (std::size_t i = 0, n = 0; i < std::size(kBuilds); ++i)
        if (i == 0 || kBuilds[i].kind != kBuilds[i - 1].kind) kinds[n++] = kBuilds[i].kind;
    return kinds;
}();

// The build that width `kind` runs on this processor; null if it has none.
inline const Build* build_for(StepKernel kind) {
    for (const Build& b : kBuilds)
        if (b.kind == kind && b.processor_has()) return &b;
    return nullptr;
}

}  // namespace step_kernels
