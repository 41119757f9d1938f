#pragma once
// A world of one thread's own: a pair of grids and scratch rows that nothing
// else touches, advanced by a row kernel directly. step() keeps one shared
// pool of scratch rows for its team, so independent runs on several threads
// at once need this.

#include "life.h"
#include "step_rows.h"

#include <memory>

class PrivateWorld {
public:
    static std::unique_ptr<PrivateWorld> make() { return std::make_unique<PrivateWorld>(); }

    void load(const life_data2& g);
    const life_data2& current() const { return grids_[current_]; }

    // n generations as step() does them on one thread: blocks of up to 16
    // generations, each copying the grid into scratch rows with halos,
    // running the kernel once per generation and copying the result back.
    void advance_banded(int n, step_rows::RowKernel kernel);

private:
    static constexpr int kRows = 1024;
    static constexpr int kMaxBlock = 16;
    static constexpr int kBufferQwords = step_rows::buffer_qwords(kRows + 2 * kMaxBlock);

    uint64_t* row0(int buffer) { return scratch_[buffer] + step_rows::kLead + kMaxBlock * step_rows::kRowQwords; }

    alignas(64) uint64_t scratch_[2][kBufferQwords];
    life_data2 grids_[2];
    int current_ = 0;
};
