#pragma once
// The generation step in its plain form: every strip under one OpenMP
// parallel loop per generation, then the pointers exchanged. Tests check it
// against the reference; the benchmark measures the banded step against it.

#include "life.h"

#include <utility>

// Advances data1 by n generations with `strip` (a step_strip-like function
// of the strip number) on a team of `threads`.
template <class Strip>
void advance_by_strips(int n, int threads, Strip strip) {
    for (int g = 0; g < n; ++g) {
#pragma omp parallel for schedule(static) num_threads(threads)
        for (int s = 0; s <= 7; ++s) strip(s);
        std::swap(data1, data2);
    }
}

inline void literal_step(int n, int threads) { advance_by_strips(n, threads, step_strip); }
