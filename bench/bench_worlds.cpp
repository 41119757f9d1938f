/*
 * Builds the benchmark's starting worlds in the global data1 and keeps a copy of each, so a long
 * settling run is paid for once. The first bench_world() request for a world overwrites data1
 * through build(); later ones return the stored copy and leave data1 alone. Random worlds reseed
 * rand() with a fixed number before the fill.
 */
#include "bench_worlds.h"

#include "cells_file.h"

#include <QString>

#include <cstdlib>
#include <iterator>
#include <utility>

namespace {

constexpr int kSettleGenerations = 30000;
constexpr unsigned kSoupSeed = 1;
constexpr unsigned kRemnantSeed = 5;
// By then the gun's stream has wrapped round the torus (about 4,100
// generations) and crashed into the gun; some 720 cells in 130 of 1024
// tiles of 128 x 8 still change.
constexpr int kGunGenerations = 6000;

void soup(unsigned seed) {
    std::srand(seed);
    data1->set_random();
}

void build(BenchWorld world) {
    switch (world) {
    case BenchWorld::soup:
        soup(kSoupSeed);
        return;
    case BenchWorld::settled_p2:
        soup(kSoupSeed);
        step(kSettleGenerations);
        return;
    case BenchWorld::settled_remnant:
        soup(kRemnantSeed);
        step(kSettleGenerations);
        return;
    case BenchWorld::empty:
        data1->set_clear();
        return;
    case BenchWorld::glider:
        data1->set_clear();
        // A glider: after four generations the same shape stands one row and one column further
        // on.
        for (auto [row, col] : {std::pair{300, 401}, {301, 402}, {302, 400}, {302, 401}, {302, 402}})
            data1->set(row, col, true);
        return;
    case BenchWorld::gun_debris:
        Tessarin::CellsFile::OpenFile(QStringLiteral(TESSARIN_CELLS_DIR "/guns/gosper-glider-gun.cells"));
        step(kGunGenerations);
        return;
    }
}

}  // namespace

const char* world_name(BenchWorld world) {
    switch (world) {
    case BenchWorld::soup:
        return "soup";
    case BenchWorld::settled_p2:
        return "settled_p2";
    case BenchWorld::settled_remnant:
        return "settled_p3_remnant";
    case BenchWorld::empty:
        return "empty";
    case BenchWorld::glider:
        return "glider";
    case BenchWorld::gun_debris:
        return "gun_debris";
    }
    return "?";
}

const life_data2& bench_world(BenchWorld world) {
    // Indexed by the enumerator's value, which must therefore stay below the size of kAllWorlds.
    static life_data2 worlds[std::size(kAllWorlds)];
    static bool built[std::size(kAllWorlds)] = {};
    const int i = static_cast<int>(world);
    if (!built[i]) {
        build(world);
        worlds[i] = *data1;
        // Set last, so if build() throws, for instance on a pattern file that cannot be loaded,
        // the next request builds again.
        built[i] = true;
    }
    return worlds[i];
}
