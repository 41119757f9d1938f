// The banded schedule behind step(): row bands with halos in scratch rows.
#include "step_bands.h"

#include "life.h"
#include "step_team.h"

#include <emmintrin.h>

#include <utility>

namespace step_bands {
namespace {

using namespace step_rows;

constexpr int kRows = 1024;
// Per thread two scratch buffers, each of one band plus both halos; over the
// whole team that never exceeds this.
constexpr int kSliceSpare = 2 * kMaxBlock + 1;  // halos and rounding
constexpr int kPoolQwords = 2 * (kMaxTeam * buffer_qwords(kSliceSpare) + kRows * kRowQwords);
alignas(64) uint64_t pool[kPoolQwords];

// Units of work per thread in each block. Threads claim units as they come,
// so a late thread's band goes to the first one that is free; splitting
// bands further only adds halo rows (measured slower, loaded or not).
constexpr int kUnitsPerThread = 1;

// Scratch rows 0..count-1 from grid rows top.., wrapping around the torus.
void copy_in(const life_data2& g, int top, int count, uint64_t* buf) {
    for (int j = 0; j < count; ++j) {
        const int row = (top + j) & (kRows - 1);
        uint64_t* out = buf + j * kRowQwords;
        for (int s = 0; s < 8; ++s)
            _mm_store_si128(reinterpret_cast<__m128i*>(out + 2 * s), _mm_load_si128(g.get_p128(row, s)));
    }
}

void copy_out(const uint64_t* buf, life_data2& g, int top, int count) {
    for (int j = 0; j < count; ++j) {
        const uint64_t* in = buf + j * kRowQwords;
        for (int s = 0; s < 8; ++s)
            _mm_store_si128(g.get_p128(top + j, s), _mm_load_si128(reinterpret_cast<const __m128i*>(in + 2 * s)));
    }
}

struct Scratch {
    uint64_t* a;
    uint64_t* b;
};

// Grid rows top..top+height-1 of `dst`, `gens` generations after `src`.
void advance_unit(const life_data2& src, life_data2& dst, int top, int height, int gens, Scratch buf,
                  RowKernel kernel) {
    const int rows = height + 2 * gens;
    copy_in(src, top - gens, rows, buf.a);
    // Each generation loses one valid row at either edge of the halo.
    for (int g = 1; g <= gens; ++g) {
        kernel(buf.a, buf.b, g, rows - 1 - g);
        std::swap(buf.a, buf.b);
    }
    copy_out(buf.a + gens * kRowQwords, dst, top, height);
}

struct Plan {
    int blocks;
    int units;
    int buffer_qwords;  // per scratch buffer; two per thread
};

Plan make_plan(int n, int team) {
    int blocks = n / kMaxBlock + (n % kMaxBlock != 0);  // n may be INT_MAX
    // Blocks alternate grids: their count must have n's parity.
    if ((blocks ^ n) & 1) ++blocks;
    const int units = team * kUnitsPerThread;
    const int tallest = (kRows + units - 1) / units;
    return {blocks, units, buffer_qwords(tallest + 2 * kMaxBlock)};
}

struct Block {
    const life_data2* src;
    life_data2* dst;
    int gens;
    const Plan* plan;
    RowKernel kernel;
};

void run_unit(const void* context, int unit, int slot) {
    const Block& b = *static_cast<const Block*>(context);
    const int top = unit * kRows / b.plan->units;
    const int bottom = (unit + 1) * kRows / b.plan->units;
    uint64_t* slice = pool + 2 * slot * b.plan->buffer_qwords + kLead;
    const Scratch buf{slice, slice + b.plan->buffer_qwords};
    advance_unit(*b.src, *b.dst, top, bottom - top, b.gens, buf, b.kernel);
}

}  // namespace

void advance(life_data2& from, life_data2& to, int n, int team, RowKernel kernel) {
    const Plan plan = make_plan(n, team);
    for (int blk = 0; blk < plan.blocks; ++blk) {
        const bool odd = blk & 1;
        const Block block{odd ? &to : &from, odd ? &from : &to, n / plan.blocks + (blk < n % plan.blocks), &plan,
                          kernel};
        // Returning from run is the block's one meeting: the next block
        // overwrites the grid this one read.
        step_team::run(team, plan.units, run_unit, &block);
    }
}

}  // namespace step_bands
