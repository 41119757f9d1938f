#pragma once
// The worlds the benchmarks run on, built once per process and kept.
//
// A fresh soup settles within a few thousand generations, so the soup is
// reloaded every kWindowGenerations generations, outside the timing: a
// figure for the soup is a figure for soups.
// The settled worlds come from seeds of the C library's rand (glibc's
// sequence), chosen by stepping 30,000 generations and comparing
// generation t + 2 with t.

#include "life.h"

enum class BenchWorld {
    soup,             // set_random after srand(1)
    settled_p2,       // that soup after 30,000 generations: all still lifes and period 2
    settled_remnant,  // seed 5 after 30,000: period 2 but for period-3 oscillators (period 6 in all)
    empty,
    glider,           // one glider on an empty world
    gun_debris,       // a Gosper gun whose stream has wrapped round the torus into it
};

constexpr BenchWorld kAllWorlds[] = {BenchWorld::soup,  BenchWorld::settled_p2, BenchWorld::settled_remnant,
                                     BenchWorld::empty, BenchWorld::glider,     BenchWorld::gun_debris};

constexpr int kWindowGenerations = 1000;

const char* world_name(BenchWorld world);

// The world's cells (built on first use, then kept).
const life_data2& bench_world(BenchWorld world);

// Copies the world into data1.
inline void load_world(BenchWorld world) { *data1 = bench_world(world); }
