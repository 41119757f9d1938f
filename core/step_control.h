#pragma once
// Knobs on step() for benchmarks and tests; the program itself never needs them.

// Caps the team step() uses at `threads` (still never more than it would
// choose itself); 0 restores the default.
void set_step_threads(int threads);

// The row kernel. At start-up step() takes the widest one the processor has:
// on x86-64 one of the three x86 widths, elsewhere the portable one (on the
// compiler's own vectors), which x86-64 builds as well.
enum class StepKernel { sse2, avx2, avx512, portable };

// Switches step() to `kind`; false, and nothing changes, when the processor
// lacks it.
bool set_step_kernel(StepKernel kind);
StepKernel step_kernel();
const char* step_kernel_name(StepKernel kind);

// Whether step() leaves settled tiles alone (the default) or computes every
// cell of every generation. Both give the same worlds.
void set_step_skipping(bool on);
bool step_skipping();
