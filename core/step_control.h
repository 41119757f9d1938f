#pragma once
// Knobs on step() for benchmarks and tests; the program itself never needs them.

// Caps the team step() uses at `threads` (still never more than it would
// choose itself); 0 restores the default.
void set_step_threads(int threads);
