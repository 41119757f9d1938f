#pragma once
// Small tools the core tests share: placing and listing cells, filling a
// grid at a chosen density, and a fixture that starts from a dead world.

#include "grid_cells.h"
#include "life.h"
#include "step_control.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <vector>

inline bool same_cells(const life_data2& a, const life_data2& b) {
    return std::memcmp(a.data, b.data, sizeof a.data) == 0;
}

inline void place(life_data2& g, const std::vector<Cell>& cells) {
    for (const Cell& c : cells) g.set_s(c.row, c.col, true);
}

// True when exactly the listed cells are alive.
inline bool alive_exactly(const life_data2& g, const std::vector<Cell>& cells) {
    for (const Cell& c : cells)
        if (g.get(c.row & 1023, c.col & 1023) == 0) return false;
    return population(g) == static_cast<int>(cells.size());
}

// Each cell alive with probability `density`, from a generator of our own
// so that the world does not depend on the C library's sequence.
inline void fill_random(life_data2& g, double density, uint32_t seed) {
    std::mt19937 gen(seed);
    std::bernoulli_distribution alive(density);
    g.set_clear();
    for (int row = 0; row < 1024; ++row)
        for (int col = 0; col < 1024; ++col)
            if (alive(gen)) g.set(row, col, true);
}

class DeadWorld : public ::testing::Test {
protected:
    // Only data1: the grid data2 points to belongs to the step.
    void SetUp() override { data1->set_clear(); }
    void TearDown() override { set_step_threads(0); }
};
