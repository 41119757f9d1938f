/*
 * Advances two copies of a 1024-row world in turn: in a block each band reads one copy, runs 13
 * generations in its own scratch rows and writes the result to the other. The parity of
 * blocks_done_ names the source, and a barrier ends the block before the copies swap roles. The
 * calls go prepare(), run() as often as wanted, then rest(), with run()'s caller working as slot 0
 * beside the helpers. Helpers notice prepare() and run() by comparing wake_ and window_ with the
 * values they last saw.
 */
#include "bare_bands.h"

#include "simd128.h"

#include <cstring>

namespace {

using step_rows::kRowQwords;
constexpr int kRows = 1024;
constexpr int kGens = BareBands::kGens;
constexpr int kWorldQwords = kRows * kRowQwords;
constexpr size_t kRowBytes = 8 * kRowQwords;
// Per generation 0..kGens-1: the two top rows of the trapezoid, then its two bottom rows.
constexpr int kEdgeRows = 4;
constexpr int kTriangleRows = 2 * kGens + 2;

// Waits with a pause, and lets another thread have this processor now and
// then: on a busy machine the thread waited for may need it.
template <class Ready>
void spin_until(Ready ready) {
    for (unsigned i = 1; !ready(); ++i) {
        _mm_pause();
        if ((i & 63) == 0) std::this_thread::yield();
    }
}

uint64_t* aligned(uint64_t* p) {
    // Rounds up to a multiple of 64 bytes: 0x1010 becomes 0x1040. The 8 spare words in each
    // allocation cover the bytes skipped.
    return reinterpret_cast<uint64_t*>((reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t{63});
}

uint64_t* edge(uint64_t* edges, int gen, int which) { return edges + (gen * kEdgeRows + which) * kRowQwords; }

}  // namespace

BareBands::BareBands(int threads, Layout layout, Shape shape, step_rows::RowKernel kernel)
    : threads_(threads), layout_(layout), shape_(shape), kernel_(kernel), bands_(threads) {
    for (int k = 0; k < threads; ++k) {
        Band& b = bands_[k];
        // Whole lines of four rows, as the step's team hands them out.
        b.top = kRows / 4 * k / threads * 4;
        // Measured to the next band's top, so rounding leaves no gap: 3 threads get tops 0, 340
        // and 680 and heights 340, 340 and 344.
        b.height = kRows / 4 * (k + 1) / threads * 4 - b.top;
        const int band_qwords = step_rows::buffer_qwords(b.height + 2 * kGens) + 8;
        const int triangle_qwords = step_rows::buffer_qwords(kTriangleRows) + 8;
        const int edge_qwords = kGens * kEdgeRows * kRowQwords;
        b.memory = std::make_unique<uint64_t[]>(2 * band_qwords + 2 * triangle_qwords + edge_qwords + 8);
        uint64_t* at = b.memory.get();
        for (int i = 0; i < 4; ++i) {
            b.buffer[i] = aligned(at) + step_rows::kLead;
            at += i < 2 ? band_qwords : triangle_qwords;
        }
        b.edges = aligned(at);
    }
    if (layout == Layout::grid)
        grids_ = std::make_unique<Grids>();
    else
        rows_ = std::make_unique<uint64_t[]>(2 * kWorldQwords + 8);
    for (int k = 1; k < threads; ++k) helpers_.emplace_back([this, k] { thread_loop(k); });
}

BareBands::~BareBands() {
    // Set before wake_ changes, so a helper roused by the new count finds quit_ true instead of
    // going back to sleep.
    quit_ = true;
    wake_.fetch_add(1);
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

uint64_t* BareBands::world_rows(int world) const { return aligned(rows_.get()) + world * kWorldQwords; }

void BareBands::read_row(int world, int row, uint64_t* out) const {
    // Wraps negative rows too: row -13, where the halo of the top band starts, becomes 1011.
    row &= kRows - 1;
    if (layout_ == Layout::rows) {
        std::memcpy(out, world_rows(world) + row * kRowQwords, kRowBytes);
        return;
    }
    const life_data2& g = grids_->world[world];
    __m128i* to = reinterpret_cast<__m128i*>(out);
    for (int s = 0; s < 8; ++s) _mm_store_si128(to + s, _mm_load_si128(g.get_p128(row, s)));
}

void BareBands::write_row(const uint64_t* in, int world, int row) {
    row &= kRows - 1;
    if (layout_ == Layout::rows) {
        std::memcpy(world_rows(world) + row * kRowQwords, in, kRowBytes);
        return;
    }
    life_data2& g = grids_->world[world];
    const __m128i* from = reinterpret_cast<const __m128i*>(in);
    for (int s = 0; s < 8; ++s) _mm_store_si128(g.get_p128(row, s), _mm_load_si128(from + s));
}

void BareBands::prepare(const life_data2& world) {
    blocks_done_ = 0;
    if (layout_ == Layout::grid) {
        grids_->world[0] = world;
    } else {
        for (int row = 0; row < kRows; ++row)
            for (int s = 0; s < 8; ++s)
                std::memcpy(world_rows(0) + row * kRowQwords + 2 * s, world.get_p128(row, s), 16);
    }
    // Both resets come before wake_ changes. A helper that saw the new count with resting_ still
    // true could sleep on it, and one counted before the zeroing would be lost, so the wait below
    // would not end.
    resting_.store(false);
    awake_.store(0);
    wake_.fetch_add(1);
    wake_.notify_all();
    spin_until([&] { return awake_.load() == threads_ - 1; });
}

life_data2 BareBands::current() const {
    const int world = blocks_done_ & 1;
    if (layout_ == Layout::grid) return grids_->world[world];
    life_data2 g;
    for (int row = 0; row < kRows; ++row)
        for (int s = 0; s < 8; ++s)
            std::memcpy(g.get_p128(row, s), world_rows(world) + row * kRowQwords + 2 * s, 16);
    return g;
}

void BareBands::advance_halos(Band& b, int from, int to) {
    const int rows = b.height + 2 * kGens;
    uint64_t* cur = b.buffer[0];
    uint64_t* next = b.buffer[1];
    for (int j = 0; j < rows; ++j) read_row(from, b.top - kGens + j, cur + j * kRowQwords);
    for (int g = 1; g <= kGens; ++g) {
        // Both bounds are inclusive. A row needs its neighbours, so each generation loses one at
        // either edge; at g = 13, rows 13..height + 12 remain, exactly the band.
        kernel_(cur, next, g, rows - 1 - g);
        std::swap(cur, next);
    }
    for (int j = 0; j < b.height; ++j) write_row(cur + (kGens + j) * kRowQwords, to, b.top + j);
}

void BareBands::advance_trapezoid(Band& b, const Band& above, int from, int to, long block) {
    const int h = b.height;
    uint64_t* cur = b.buffer[0];
    uint64_t* next = b.buffer[1];
    for (int j = 0; j < h; ++j) read_row(from, b.top + j, cur + j * kRowQwords);
    // Generation g is known in rows g..h-1-g of the band.
    for (int g = 0;; ++g) {
        if (g < kGens) {
            // Kept before the kernel narrows the range, as the triangles need these rows at
            // generation g. With h = 28 and g = 12 they are rows 12, 13 and 14, 15, all that is
            // left.
            std::memcpy(edge(b.edges, g, 0), cur + g * kRowQwords, 2 * kRowBytes);
            std::memcpy(edge(b.edges, g, 2), cur + (h - 2 - g) * kRowQwords, 2 * kRowBytes);
        }
        if (g == kGens) break;
        kernel_(cur, next, g + 1, h - 2 - g);
        std::swap(cur, next);
    }
    for (int j = kGens; j < h - kGens; ++j) write_row(cur + j * kRowQwords, to, b.top + j);
    // The release makes the copied edges visible to the thread that acquires this block number.
    // Numbers keep rising across prepare(), so an old one cannot pass for the current block.
    b.edges_of.store(block, std::memory_order_release);
    // The triangle over the boundary at b.top: scratch row r is grid row
    // b.top - kGens - 1 + r. Generation g is known in grid rows
    // b.top - g..b.top + g - 1; each generation brings in the two rows on
    // either side that the trapezoids kept.
    spin_until([&] { return above.edges_of.load(std::memory_order_acquire) >= block; });
    uint64_t* tri = b.buffer[2];
    uint64_t* tri_next = b.buffer[3];
    for (int g = 1; g <= kGens; ++g) {
        // At g = 1 the pairs fill scratch rows 12..15, which give rows 13 and 14. At g = 13 they
        // land on 0, 1 and 26, 27, the ends of the buffer, and rows 1..26 come out.
        std::memcpy(tri + (kGens - g) * kRowQwords, edge(above.edges, g - 1, 2), 2 * kRowBytes);
        std::memcpy(tri + (kGens + g) * kRowQwords, edge(b.edges, g - 1, 0), 2 * kRowBytes);
        kernel_(tri, tri_next, kGens + 1 - g, kGens + g);
        std::swap(tri, tri_next);
    }
    for (int r = 1; r <= 2 * kGens; ++r) write_row(tri + r * kRowQwords, to, b.top - kGens - 1 + r);
}

void BareBands::advance_band(int slot, int call) {
    // run() adds to blocks_done_ only after its last barrier, so all threads agree here: with 3
    // blocks done, call 0 reads world 1 and writes world 0.
    const int from = (blocks_done_ + call) & 1, to = 1 - from;
    if (shape_ == Shape::halos)
        advance_halos(bands_[slot], from, to);
    else
        advance_trapezoid(bands_[slot], bands_[(slot + threads_ - 1) % threads_], from, to, blocks_ever_ + call + 1);
}

void BareBands::barrier() {
    // Read before arriving: once counted, this thread might find the round already passed and then
    // wait for the next one.
    const uint32_t round = passed_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) == threads_ - 1) {
        // Zeroed before the round passes, or a released thread could reach the next barrier first
        // and have its arrival wiped out.
        arrived_.store(0, std::memory_order_relaxed);
        passed_.store(round + 1, std::memory_order_release);
        return;
    }
    spin_until([&] { return passed_.load(std::memory_order_acquire) != round; });
}

void BareBands::thread_loop(int slot) {
    uint32_t seen_wake = 0, seen_window = 0;
    for (unsigned i = 1;; ++i) {
        if (const uint32_t w = wake_.load(); w != seen_wake) {
            seen_wake = w;
            awake_.fetch_add(1);
        }
        if (quit_) return;
        if (const uint32_t w = window_.load(std::memory_order_acquire); w != seen_window) {
            seen_window = w;
            const int calls = calls_.load(std::memory_order_relaxed);
            for (int c = 0; c < calls; ++c) {
                advance_band(slot, c);
                barrier();
            }
            continue;
        }
        if (resting_.load()) {
            // A prepare() after this read changes wake_, and the wait returns.
            wake_.wait(seen_wake);
            continue;
        }
        _mm_pause();
        if ((i & 63) == 0) std::this_thread::yield();
    }
}

// Helpers fall asleep when they next look. Another run() needs prepare() first, because its
// barriers wait for the whole team.
void BareBands::rest() { resting_.store(true); }

void BareBands::run(int calls) {
    calls_.store(calls, std::memory_order_relaxed);
    window_.fetch_add(1, std::memory_order_release);
    // Every block ends in a barrier: after the last one, every helper is done.
    for (int c = 0; c < calls; ++c) {
        advance_band(0, c);
        barrier();
    }
    blocks_done_ += calls;
    blocks_ever_ += calls;
}
