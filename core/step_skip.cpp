// Skipping settled tiles, between two kinds of generation: banded blocks
// while much of the world is active, and tile by tile once little is.
#include "step_skip.h"

#include "life.h"
#include "step_bands.h"
#include "step_team.h"
#include "step_tiles.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace step_skip {
namespace {

using step_tiles::TileMap;

// Above this many active tiles (of 256) a banded block on the team beats
// going tile by tile on one thread.
constexpr int kBandedAbove = 24;
// Below this many, a banded block also keeps the copies that going tile by
// tile needs; above it the tiles are far from taking over.
constexpr int kCopiesBelow = 96;
constexpr int kMaxTrackedBlock = step_bands::kMaxBlock - 1;  // odd, see advance_block
// When a tracked block finds that many active, most of the blocks after it
// leave the tracking out (it costs a soup about a tenth); one in this many
// still tracks, so the step sees the world settle within a few batches.
constexpr int kTrackEveryBusy = 8;

alignas(64) life_data2 copies[2];

// What the last batch left. `*copy[k]` holds what `*grid[k]` held when it
// ended (grid[0] was the current one), except that grid[1] may be stale
// after a banded block: it then still holds an older generation and only
// its copy holds the one before the current.
struct Memory {
    life_data2* grid[2] = {nullptr, nullptr};
    life_data2* copy[2] = {&copies[0], &copies[1]};
    bool other_stale = false;
    bool copies_kept = false;  // false: the copies hold nothing of use
    bool known = false;        // false: nothing below may be trusted
    TileMap active{};      // tiles the next generation must compute
    int last_active = step_tiles::kTiles;
    bool all_banded = true;
    int untracked_left = 0;  // banded blocks still to leave the tracking out
};

Memory memory;
step_tiles::TeamMarks reach_by_thread;

// The generations in flight: the current grid and the other one, each with
// its copy, and the tiles the next generation must compute.
struct Pair {
    life_data2* cur;
    life_data2* other;
    life_data2* cur_copy;
    life_data2* other_copy;
    bool other_stale;
    // Tiles written since each grid's copy was last brought up to date; a
    // tile that changes every generation is copied once a batch, not each time.
    TileMap cur_unsaved{}, other_unsaved{};
    void exchange() {
        std::swap(cur, other);
        std::swap(cur_copy, other_copy);
        std::swap(cur_unsaved, other_unsaved);
    }
    void save_copies() {
        if (cur_unsaved.empty() && other_unsaved.empty()) return;
        step_tiles::copy_tiles(*cur, *cur_copy, cur_unsaved);
        step_tiles::copy_tiles(*other, *other_copy, other_unsaved);
        cur_unsaved.clear();
        other_unsaved.clear();
    }
};

// Whether the current grid is still what the last batch left in it. Only
// the current grid: the other one belongs to the step, which alone writes
// it. One comparison on one thread; helpers woken to share it measured
// slower, as waking them costs more than the 128 KiB they would save.
bool unchanged(const Pair& p) { return std::memcmp(p.cur->data, p.cur_copy->data, sizeof p.cur->data) == 0; }

// After a banded block the other grid holds an older generation; its copy
// holds the one tile generations need there.
void bring_other_up_to_date(Pair& p) {
    if (!p.other_stale) return;
    std::memcpy(p.other->data, p.other_copy->data, sizeof p.other->data);
    p.other_stale = false;
}

// Fewer active tiles than this are not worth waking the team for.
constexpr int kTeamTilesFrom = 8;

static_assert(step_tiles::kTiles <= step_team::kMaxItems, "or the team runs a generation alone");

struct TileJob {
    const Pair* pair;
    int count;
    uint16_t tiles[step_tiles::kTiles];  // tile row * 8 + strip
};

void run_tiles(const void* context, int begin, int end, int slot) {
    const TileJob& job = *static_cast<const TileJob*>(context);
    const Pair& p = *job.pair;
    for (int i = begin; i < end; ++i)
        step_tiles::advance_tile(*p.cur, *p.other, job.tiles[i] >> 3, job.tiles[i] & 7, reach_by_thread.of(slot));
}

// One generation, tile by tile: `active` in, the next generation's out.
void advance_tiles(Pair& p, TileMap& active, int team) {
    bring_other_up_to_date(p);
    static TileJob job;
    job.pair = &p;
    job.count = 0;
    for (int r = 0; r < step_tiles::kTileRows; ++r)
        for (unsigned strips = active.rows[r]; strips != 0; strips &= strips - 1)
            job.tiles[job.count++] = static_cast<uint16_t>(r * 8 + __builtin_ctz(strips));
    if (job.count == 0) {
        active.clear();
        p.exchange();
        return;
    }
    const int threads = job.count < kTeamTilesFrom ? 1 : std::min(team, job.count / 2);
    reach_by_thread.begin_call();
    step_team::run(threads, job.count, 1, run_tiles, &job);
    p.other_unsaved.merge(active);
    active.clear();
    reach_by_thread.merge_into(active, threads);
    p.exchange();
}

// A banded block of `gens` generations on the team; `keep_copies` when the
// tiles may take over after it, `track` when it learns which tiles are
// active (else it leaves all of them active).
void advance_banded(Pair& p, TileMap& active, int gens, int team, step_rows::RowKernel kernel, bool keep_copies,
                    bool track) {
    active.clear();
    if (track) {
        const step_bands::Tracking tracking{keep_copies ? p.other_copy : nullptr, keep_copies ? p.cur_copy : nullptr,
                                            &reach_by_thread};
        step_bands::advance_tracked(*p.cur, *p.other, gens, team, kernel, tracking);
        reach_by_thread.merge_into(active, team);
    } else {
        step_bands::advance(*p.cur, *p.other, gens, team, kernel);
        active.fill();
    }
    // Its copies are whole, or of no use at all.
    p.cur_unsaved.clear();
    p.other_unsaved.clear();
    p.exchange();
    // The grid that was current still holds the block's first generation.
    p.other_stale = true;
}

// One batch in progress: the grids and their copies, the tiles the next
// generation must compute, and what decides how it goes on.
struct Batch {
    Pair p;
    TileMap active;
    bool copies_kept;
    // Generations still to be computed whole, whatever the map says.
    int whole_left = 0;
    int untracked_left;
    bool all_banded = true;

    // After a write the step has not seen, the map says nothing: the next
    // two generations are computed whole (the second one's comparison with
    // the first would be against whatever the other grid held).
    void distrust() {
        active.fill();
        whole_left = 2;
        untracked_left = 0;
    }
};

// Picks up what the last batch left, if it left it on these grids.
Batch resume(life_data2& cur, life_data2& other) {
    Batch b{{&cur, &other, memory.copy[0], memory.copy[1], memory.other_stale},
            memory.active,
            memory.copies_kept,
            0,
            memory.untracked_left};
    if (!memory.known || memory.grid[0] != &cur || memory.grid[1] != &other) b.distrust();
    return b;
}

void leave(Batch& b) {
    if (b.copies_kept) b.p.save_copies();
    memory.grid[0] = b.p.cur;
    memory.grid[1] = b.p.other;
    memory.copy[0] = b.p.cur_copy;
    memory.copy[1] = b.p.other_copy;
    memory.other_stale = b.p.other_stale;
    memory.copies_kept = b.copies_kept;
    memory.known = b.whole_left == 0;
    memory.active = b.active;
    memory.last_active = b.active.count();
    memory.all_banded = b.all_banded;
    memory.untracked_left = b.untracked_left;
}

// A banded block of at most `left` generations; returns how many it ran.
int advance_block(Batch& b, int left, int team, step_rows::RowKernel kernel) {
    // Odd, so that it keeps the grids' parity that its generations give.
    int gens = std::min(left, kMaxTrackedBlock);
    if (gens % 2 == 0) --gens;
    b.copies_kept = b.active.count() < kCopiesBelow;
    const bool track = b.untracked_left == 0;
    if (!track) --b.untracked_left;
    advance_banded(b.p, b.active, gens, team, kernel, b.copies_kept, track);
    if (track && b.active.count() >= kCopiesBelow) b.untracked_left = kTrackEveryBusy - 1;
    b.whole_left = 0;  // a block computes everything
    return gens;
}

// One generation tile by tile: every tile while the generations are to be
// computed whole, else the active ones.
void advance_tile_generation(Batch& b, int team) {
    if (b.whole_left > 0) b.p.other_stale = false;  // every tile is rewritten before it is read
    advance_tiles(b.p, b.active, team);
    if (b.whole_left > 0 && --b.whole_left > 0) b.active.fill();
    if (b.whole_left == 0) b.copies_kept = true;
    b.all_banded = false;
}

}  // namespace

// Each generation goes one of three ways, decided in this order:
// - a banded block, while the generations are to be computed whole, while
//   the copies that tile generations need are not kept, or while many tiles
//   are active; blocks are odd and at least three generations long, so the
//   batch's last one or two generations may go tile by tile instead;
// - tile by tile, once the map can be trusted: it is the last batch's, the
//   copies are kept, and the current grid is what the last batch left (one
//   comparison, before the batch's first generation; a block needs none, as
//   it reads only the current grid and maps all it computes). A map that
//   cannot be trusted is distrusted, and the generations go whole;
// - not at all once no tile is active and the other grid holds every tile's
//   next generation: the rest of the batch is the grids' parity.
void advance(life_data2& cur, life_data2& other, int n, int team, step_rows::RowKernel kernel) {
    Batch b = resume(cur, other);
    for (int left = n; left > 0;) {
        const bool by_block = b.whole_left > 0 || !b.copies_kept || b.active.count() > kBandedAbove;
        if (by_block && left >= 3) {
            left -= advance_block(b, left, team, kernel);
            continue;
        }
        if (b.whole_left == 0 && !(b.copies_kept && (left < n || unchanged(b.p)))) {
            b.distrust();
            continue;
        }
        if (b.whole_left == 0 && b.active.empty() && !b.p.other_stale) {
            b.all_banded = false;
            if (left & 1) b.p.exchange();
            break;
        }
        advance_tile_generation(b, team);
        --left;
    }
    leave(b);
}

void forget() { memory.known = false; }

int last_active_tiles() { return memory.last_active; }

bool last_batch_all_banded() { return memory.all_banded; }

}  // namespace step_skip
