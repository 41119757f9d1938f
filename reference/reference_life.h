/*
 * Two byte grids hold the current generation and the one being built; step fills the second from
 * the first and swaps them. A comparison starts by loading a life_data2 here, advances both sides
 * by the same number of generations and then asks equals, while store copies the cells back out.
 */
#pragma once
// A plain per-cell Life on a byte-per-cell 1024 x 1024 torus: the reference
// the bit-sliced step is checked against, and a yardstick for its speed.

#include "life.h"

#include <cstdint>
#include <vector>

class ReferenceLife {
public:
    static constexpr int N = 1024;

    ReferenceLife() : cells_(N * N), next_(N * N) {}

    // The mask wraps an index because N is a power of two, negative ones included: row -1 lands on
    // 1023.
    uint8_t& at(int row, int col) { return cells_[(row & (N - 1)) * N + (col & (N - 1))]; }
    uint8_t at(int row, int col) const { return cells_[(row & (N - 1)) * N + (col & (N - 1))]; }

    void load(const life_data2& g) {
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) cells_[r * N + c] = g.get(r, c) != 0;
    }
    void store(life_data2& g) const {
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c) g.set(r, c, cells_[r * N + c] != 0);
    }
    bool equals(const life_data2& g) const {
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c)
                if ((g.get(r, c) != 0) != (cells_[r * N + c] != 0)) return false;
        return true;
    }

    void step(int n = 1) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < N; ++r) {
                const uint8_t* up = &cells_[((r + N - 1) & (N - 1)) * N];
                const uint8_t* mid = &cells_[r * N];
                const uint8_t* down = &cells_[((r + 1) & (N - 1)) * N];
                for (int c = 0; c < N; ++c) {
                    const int l = (c + N - 1) & (N - 1), rr = (c + 1) & (N - 1);
                    // The sum is a neighbour count only while cells hold 0 or 1. load and step
                    // write nothing else, and callers writing through at must keep to that.
                    const int count = up[l] + up[c] + up[rr] + mid[l] + mid[rr] + down[l] + down[c] + down[rr];
                    next_[r * N + c] = count == 3 || (count == 2 && mid[c]);
                }
            }
            // Building in next_ leaves the old generation intact for neighbours still to be
            // counted.
            cells_.swap(next_);
        }
    }

private:
    std::vector<uint8_t> cells_;
    std::vector<uint8_t> next_;
};
