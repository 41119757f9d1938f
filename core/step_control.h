#pragma once
// Knobs on step() for benchmarks and tests. The program itself turns only
// the first: the worker steps alone at a slow chosen pace.

// Caps the team step() uses at `threads` (still never more than it would
// choose itself); 0 restores the default.
void set_step_threads(int threads);

// The row kernel's widths. At start-up step() takes the widest one the
// processor has: on x86-64 one of the three x86 widths, elsewhere the
// portable one (on the compiler's own vectors), which x86-64 builds as
// well. step_kernels.h lists each width's builds.
enum class StepKernel { sse2, avx2, avx512, portable };
constexpr const char* step_kernel_name(StepKernel kind) {
    switch (kind) {
    case StepKernel::sse2:
        return "sse2";
    case StepKernel::avx2:
        return "avx2";
    case StepKernel::avx512:
        return "avx512";
    case StepKernel::portable:
        return "portable";
    }
    return "?";
}

// Switches step() to `kind`; false, and nothing changes, when the processor
// lacks it.
bool set_step_kernel(StepKernel kind);
StepKernel step_kernel();

// Whether step() leaves settled tiles alone (the default) or computes every
// cell of every generation. Both give the same worlds.
void set_step_skipping(bool on);
bool step_skipping();
