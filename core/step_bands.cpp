// The banded schedule behind step(): row bands with halos in scratch rows.
#include "step_bands.h"

#include "life.h"
#include "step_team.h"

#include "simd128.h"

#include <utility>

namespace step_bands {
namespace {

using namespace step_rows;

constexpr int kRows = 1024;
// Each slot's three scratch buffers hold generations of its band with their
// halos: two take the generations in turn, and the third a tracked band's
// last one (see compute_rows).
constexpr int kBuffersPerThread = 3;
constexpr int kHaloSpare = 2 * kMaxBlock + 1;  // halos and rounding

// The team hands out rows in groups that fill whole cache lines of the
// grid (four rows of a strip), so no two threads write one line.
constexpr int kRowsPerItem = 4;
constexpr int kItems = kRows / kRowsPerItem;
static_assert(kItems <= step_team::kMaxItems, "or the team runs a block alone");
// A thread that steals rows takes at least this many: fewer would cost
// more in halo rows than they save.
constexpr int kMinPieceItems = 32 / kRowsPerItem;

// The bands of a team of eight or more are written with streaming stores.
// The rows at a band's edges were read by the threads beside it, and an
// ordinary store to a line that others have read waits until their copies
// are gone, one line after another; whoever reads streamed rows next reads
// them from memory, in parallel. Streaming only the edges and storing the
// rest as usual measured much slower. The taller band of a smaller team is
// mostly this thread's own, and stays in its cache for the next call. In
// turns: teams of two and three ran a tenth faster unstreamed, four a few
// percent, eight the same, fifteen a few percent slower.
constexpr int kStreamFromTeam = 8;

// Scratch rows 0..count-1 from grid rows top.., wrapping around the torus.
void copy_in(const life_data2& g, int top, int count, uint64_t* buf, bool streamed) {
    // Streamed rows come from memory (see copy_out): ask for every line at
    // once, into the second-level cache, which can wait for more lines at a
    // time than the first (measured a quarter faster).
    if (streamed)
        for (int s = 0; s < 8; ++s)
            for (int j = 0; j < count + 3; j += 4)
                _mm_prefetch(reinterpret_cast<const char*>(g.get_p128((top + j) & (kRows - 1), s)), _MM_HINT_T1);
    // Row by row, so that each scratch row is written whole at once (strip
    // by strip, each store touched a line of its own: a quarter slower).
    // Each line of a strip read serves four consecutive rows.
    for (int j = 0; j < count; ++j) {
        const int row = (top + j) & (kRows - 1);
        __m128i* out = reinterpret_cast<__m128i*>(buf + j * kRowQwords);
        for (int s = 0; s < 8; ++s) _mm_store_si128(out + s, _mm_load_si128(g.get_p128(row, s)));
    }
}

// Bands start and end on whole lines of the grid (kRowsPerItem rows).
void copy_out(const uint64_t* buf, life_data2& g, int top, int count, bool stream) {
    if (!stream) {
        // Four rows at a time: each cache line of the grid (four rows of a
        // strip) is written whole at once; measured a few percent faster
        // than strip by strip.
        for (int j = 0; j < count; j += kRowsPerItem)
            for (int s = 0; s < 8; ++s) {
                __m128i* out = g.get_p128(top + j, s);
                for (int k = 0; k < kRowsPerItem; ++k)
                    _mm_store_si128(out + k,
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(buf + (j + k) * kRowQwords + 2 * s)));
            }
        return;
    }
    // Streamed strip by strip: each strip's rows are one run of memory, and
    // eight runs streamed at once measured slower than one after another.
    for (int s = 0; s < 8; ++s) {
        __m128i* out = g.get_p128(top, s);
        for (int j = 0; j < count; ++j)
            _mm_stream_si128(out + j, _mm_load_si128(reinterpret_cast<const __m128i*>(buf + j * kRowQwords + 2 * s)));
    }
    // Streamed rows are seen by others only after this (the team's count
    // of finished items is what tells the caller they are there).
    _mm_sfence();
}

// Marks in `reach` the tiles that `diff`, a change to grid row `row` in
// scratch-row order, can affect next.
void mark_row(const uint64_t* diff, int row, step_tiles::TileMap& reach) {
    for (int s = 0; s < 8; ++s) reach.mark_change(row, s, diff[2 * s], diff[2 * s + 1]);
}

// Marks in `reach` what changed between scratch rows `now` and `before`,
// grid rows top.. of the band. Inside a tile only its top and bottom rows
// and the union of all its rows matter.
void mark_changes(const uint64_t* now, const uint64_t* before, int top, int count, step_tiles::TileMap& reach) {
    using step_tiles::kTileHeight;
    uint64_t diff[kRowQwords], any[kRowQwords] = {};
    for (int j = 0; j < count; ++j) {
        const int row = top + j;
        for (int q = 0; q < kRowQwords; ++q) {
            diff[q] = now[j * kRowQwords + q] ^ before[j * kRowQwords + q];
            any[q] |= diff[q];
        }
        const int in_tile = row % kTileHeight;
        if (in_tile == 0 || in_tile == kTileHeight - 1) mark_row(diff, row, reach);
        if (in_tile == kTileHeight - 1 || j == count - 1) {
            // A row inside the tile reaches only its own tile and the sides.
            mark_row(any, row - in_tile + 1, reach);
            for (uint64_t& q : any) q = 0;
        }
    }
}

struct Plan {
    int blocks;
    bool stream;  // bands written with streaming stores
};

Plan make_plan(int n, int team) {
    int blocks = n / kMaxBlock + (n % kMaxBlock != 0);  // n may be INT_MAX
    // Blocks alternate grids: their count must have n's parity.
    if ((blocks ^ n) & 1) ++blocks;
    return {blocks, team >= kStreamFromTeam};
}

struct Block {
    const life_data2* src;
    life_data2* dst;
    int gens;
    const Plan* plan;
    RowKernel kernel;
    const Tracking* tracking;  // null for a plain block
};

// Bands are redoable pieces (see step_team.h): a thread stopped in the
// middle of a piece costs the call one piece's time again, not the time
// until its processor comes back. A thread stopped midway may go on
// computing its piece after its call, so each slot's scratch has a fixed
// place of its own, sized for the largest piece it can be given: a share
// of a team larger than the slot's number (so slot k's share is a k + 1-th
// at most, or kMaxShareWeight times that in a team whose shares follow
// paces; slot 0 alone takes the whole torus).
constexpr int redo_rows(int slot) {
    const int team = slot + 1;
    const float weight = team < step_team::kPacedBelow ? step_team::kMaxShareWeight : 1.0f;
    const int items = int(float(kItems) * weight / float(team)) + 1;
    return (items < kItems ? items : kItems) * kRowsPerItem;
}
constexpr int redo_buffer_qwords(int slot) { return buffer_qwords(redo_rows(slot) + kHaloSpare); }
constexpr long redo_offset(int slot) {
    long at = 0;
    for (int k = 0; k < slot; ++k) at += long{kBuffersPerThread} * redo_buffer_qwords(k);
    return at;
}
// Whole cache lines each, so that no two threads' buffers share one.
static_assert(buffer_qwords(0) % 8 == 0 && kRowQwords % 8 == 0);
alignas(64) uint64_t redo_pool[redo_offset(kMaxTeam)];

struct alignas(64) RedoSlot {
    // What commit() writes, and where; set by read().
    life_data2* dst;
    life_data2* to_copy;
    life_data2* previous;
    step_tiles::TeamMarks* reach;
    RowKernel kernel;
    int top, height, gens;
    bool tracked;
    bool stream;
    const uint64_t* result;
    const uint64_t* before;  // tracked: the generation before the result
    step_tiles::TileMap marks;
};
RedoSlot redo_slots[kMaxTeam];

// Scratch buffer i (0..kBuffersPerThread-1) of a slot, at its row 0.
uint64_t* redo_buffer(int slot, int i) {
    return redo_pool + redo_offset(slot) + long{i} * redo_buffer_qwords(slot) + kLead;
}

void read_rows(const void* context, int first_item, int end_item, int slot) {
    const Block& b = *static_cast<const Block*>(context);
    RedoSlot& r = redo_slots[slot];
    r.dst = b.dst;
    r.tracked = b.tracking != nullptr;
    r.to_copy = r.tracked ? b.tracking->to_copy : nullptr;
    r.previous = r.tracked ? b.tracking->previous : nullptr;
    r.reach = r.tracked ? b.tracking->reach : nullptr;
    r.kernel = b.kernel;
    r.top = first_item * kRowsPerItem;
    r.height = (end_item - first_item) * kRowsPerItem;
    r.gens = b.gens;
    r.stream = b.plan->stream;
    copy_in(*b.src, r.top - r.gens, r.height + 2 * r.gens, redo_buffer(slot, 0), r.stream);
}

// The band's gens generations in its slot's scratch. Generation g is
// whole on scratch rows g..rows-1-g: each loses a halo row at either edge.
// A tracked band's last generation goes to the third buffer, so that the
// one before it (for `previous`) and the one before that (to mark changes
// against) are still there.
void compute_rows(int slot) {
    RedoSlot& r = redo_slots[slot];
    uint64_t* a = redo_buffer(slot, 0);
    uint64_t* b = redo_buffer(slot, 1);
    uint64_t* c = redo_buffer(slot, 2);
    const int rows = r.height + 2 * r.gens;
    const int last = r.tracked ? r.gens - 1 : r.gens;
    for (int g = 1; g <= last; ++g) {
        r.kernel(a, b, g, rows - 1 - g);
        std::swap(a, b);
    }
    const int halo = r.gens * kRowQwords;  // the band's first row follows its upper halo
    if (r.tracked) {
        r.kernel(a, c, r.gens, rows - 1 - r.gens);
        r.marks.clear();
        mark_changes(c + halo, b + halo, r.top, r.height, r.marks);
        r.result = c + halo;
        r.before = a + halo;
    } else {
        r.result = a + halo;
    }
}

void commit_rows(int slot) {
    const RedoSlot& r = redo_slots[slot];
    copy_out(r.result, *r.dst, r.top, r.height, r.stream);
    if (!r.tracked) return;
    r.reach->of(slot).merge(r.marks);
    if (r.to_copy) copy_out(r.result, *r.to_copy, r.top, r.height, r.stream);
    if (r.previous) copy_out(r.before, *r.previous, r.top, r.height, r.stream);
}

const step_team::RedoablePieces redoable_rows{read_rows, compute_rows, commit_rows};

void run_block(const Block& block, int team) {
    step_team::run_redoable(team, kItems, kMinPieceItems, redoable_rows, &block);
}

}  // namespace

void advance(life_data2& from, life_data2& to, int n, int team, RowKernel kernel) {
    const Plan plan = make_plan(n, team);
    for (int blk = 0; blk < plan.blocks; ++blk) {
        const bool odd = blk & 1;
        const Block block{odd ? &to : &from, odd ? &from : &to, n / plan.blocks + (blk < n % plan.blocks), &plan,
                          kernel, nullptr};
        // Returning from run is the block's one meeting: the next block
        // overwrites the grid this one read.
        run_block(block, team);
    }
}

void advance_tracked(const life_data2& from, life_data2& to, int gens, int team, RowKernel kernel,
                     const Tracking& tracking) {
    const Plan plan = make_plan(gens, team);
    tracking.reach->begin_call();
    const Block block{&from, &to, gens, &plan, kernel, &tracking};
    run_block(block, team);
}

}  // namespace step_bands
