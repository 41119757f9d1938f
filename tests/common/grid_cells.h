#pragma once
// Cells and populations, as every test program looks at a grid.

#include "life.h"

#include <bit>
#include <compare>
#include <ostream>

struct Cell {
    int row, col;
    friend auto operator<=>(const Cell&, const Cell&) = default;
};

inline void PrintTo(const Cell& c, std::ostream* os) { *os << "(" << c.row << ", " << c.col << ")"; }

// Live cells of `g`, the current grid unless another is named.
inline int population(const life_data2& g = *data1) {
    int live = 0;
    for (uint32_t word : g.data) live += std::popcount(word);
    return live;
}
