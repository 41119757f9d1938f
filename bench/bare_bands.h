#pragma once
// The banded schedule at its barest, for the benchmark only: a fixed team
// of threads, each advancing its own equal band of rows through a block of
// 13 generations in scratch rows, then one spin barrier. No redo, no
// stealing, no sizer, nothing tracked or compared: what such bands reach
// with nothing but their work and one meeting. Beside it the step's team
// shows what its own means (shares that follow each thread's pace, pieces
// redone for a thread that is late) cost or save. Run on the grid's own
// layout (strip after strip) and on the same world kept row after row, it
// shows what that layout costs the bands.
//
// Bands come in two shapes. With halos, as the step's team does it: each
// band is read with one row more at either edge per generation and
// recomputes them. As trapezoids, with nothing recomputed: each band
// computes what its own rows alone determine, a trapezoid narrowing by a
// row at either edge each generation, and keeps the two rows at either
// edge of every generation; then each thread computes the triangle between
// its band and the one above from those rows, once that band has kept them.

#include "life.h"
#include "step_rows.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class BareBands {
public:
    enum class Layout { grid, rows };
    enum class Shape { halos, trapezoids };

    // Starts threads - 1 helpers, which sleep until prepare(). Trapezoids
    // need bands of at least 28 rows: at most 36 threads (the step's team
    // has at most 32).
    BareBands(int threads, Layout layout, Shape shape, step_rows::RowKernel kernel);
    ~BareBands();
    BareBands(const BareBands&) = delete;
    BareBands& operator=(const BareBands&) = delete;

    // Loads the world and wakes the helpers; returns once all of them spin,
    // waiting for run().
    void prepare(const life_data2& world);
    // `calls` blocks of 13 generations on the whole team. The helpers spin
    // on after it, until rest().
    void run(int calls);
    // Sends the helpers to sleep, without using a processor.
    void rest();
    // The newest generation, in the grid's layout.
    life_data2 current() const;

    static constexpr int kGens = 13;

private:
    struct alignas(64) Band {
        int top = 0, height = 0;
        std::unique_ptr<uint64_t[]> memory;
        uint64_t* buffer[4] = {};  // two for the band, two for its triangle
        uint64_t* edges = nullptr;  // trapezoids: kEdgeRows rows kept per generation
        std::atomic<long> edges_of{0};  // the block whose edges they are
    };

    void thread_loop(int slot);
    void advance_band(int slot, int call);  // call: 0.. within run()
    void advance_halos(Band& b, int from, int to);
    void advance_trapezoid(Band& b, const Band& above, int from, int to, long block);
    void barrier();
    // Grid row `row` (wrapping) of world 0 or 1 into a scratch row, and back.
    void read_row(int world, int row, uint64_t* out) const;
    void write_row(const uint64_t* in, int world, int row);
    uint64_t* world_rows(int world) const;  // rows layout: row 0 of world 0 or 1

    const int threads_;
    const Layout layout_;
    const Shape shape_;
    const step_rows::RowKernel kernel_;
    std::vector<Band> bands_;
    // Whole cache lines, as the step's grids: bands of whole lines then
    // share none.
    struct alignas(64) Grids {
        life_data2 world[2];
    };
    std::unique_ptr<Grids> grids_;         // grid layout
    std::unique_ptr<uint64_t[]> rows_;     // rows layout: two worlds of 1024 rows
    int blocks_done_ = 0;                  // since prepare(); its parity says which world is current
    long blocks_ever_ = 0;                 // never reset, for edges_of

    alignas(64) std::atomic<uint32_t> wake_{0};     // one more at each prepare()
    std::atomic<uint32_t> window_{0};  // one more at each run()
    std::atomic<int> calls_{0};        // of the newest run()
    std::atomic<bool> resting_{true};
    std::atomic<bool> quit_{false};
    std::atomic<int> awake_{0};  // helpers that have seen the newest prepare()
    alignas(64) std::atomic<int> arrived_{0};
    alignas(64) std::atomic<uint32_t> passed_{0};
    std::vector<std::thread> helpers_;
};
