// Skipping settled tiles, between two kinds of generation: a banded block on
// the whole team while much of the world is active, and tile by tile on the
// calling thread once little is.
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
constexpr int kMaxTrackedBlock = step_bands::kMaxBlock - 1;  // odd, see below
// When a tracked block finds that many active, most of the blocks after it
// leave the tracking out (it costs a soup about a tenth); one in this many
// still tracks, so the step sees the world settle within a few batches.
constexpr int kTrackEveryBusy = 8;

alignas(64) life_data2 copies[2];

// What the last call left. `*copy[k]` holds what `*grid[k]` held when it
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
    // tile that changes every generation is copied once a call, not each time.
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

// Whether the current grid is still what the last call left in it. Only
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

}  // namespace

void advance(life_data2& cur, life_data2& other, int n, int team, step_rows::RowKernel kernel) {
    Pair p{&cur, &other, memory.copy[0], memory.copy[1], memory.other_stale};
    TileMap active = memory.active;
    bool copies_kept = memory.copies_kept;
    // Generations still to be computed whole, whatever the map says: after
    // an unseen write, the first two (the second one's comparison with the
    // first would be against whatever the other grid held).
    int untrusted = 0;
    const auto distrust = [&] {
        active.fill();
        untrusted = 2;
        memory.untracked_left = 0;
    };
    if (!memory.known || memory.grid[0] != p.cur || memory.grid[1] != p.other) distrust();
    // Whether this call has checked the current grid or rewritten it; a
    // banded block reads only the current grid, so it needs no check.
    bool checked = false;
    bool all_banded = true;
    for (int left = n; left > 0;) {
        const bool banded = active.count() > kBandedAbove || !copies_kept || untrusted > 0;
        if (banded && left >= 3) {
            // An odd block keeps the grids' parity that n generations give.
            int gens = left < kMaxTrackedBlock ? left : kMaxTrackedBlock;
            if (gens % 2 == 0) --gens;
            copies_kept = active.count() < kCopiesBelow;
            const bool track = memory.untracked_left == 0;
            if (!track) --memory.untracked_left;
            advance_banded(p, active, gens, team, kernel, copies_kept, track);
            if (track && active.count() >= kCopiesBelow) memory.untracked_left = kTrackEveryBusy - 1;
            checked = true;
            untrusted = 0;
            left -= gens;
            continue;
        }
        // Tile generations need the copies, and a current grid that nothing
        // wrote since the last call.
        if (untrusted == 0 && (!copies_kept || (!checked && !unchanged(p)))) {
            checked = true;
            distrust();
            continue;
        }
        checked = true;
        all_banded = false;
        if (untrusted == 0 && active.empty() && !p.other_stale) {
            // Nothing can change any more: every tile of the other grid
            // already holds the next generation, and the rest of the call
            // is its parity.
            if (left & 1) p.exchange();
            break;
        }
        if (untrusted > 0) p.other_stale = false;  // every tile is rewritten before it is read
        advance_tiles(p, active, team);
        if (untrusted > 0 && --untrusted > 0) active.fill();
        if (untrusted == 0) copies_kept = true;
        --left;
    }
    if (copies_kept) p.save_copies();
    memory.grid[0] = p.cur;
    memory.grid[1] = p.other;
    memory.copy[0] = p.cur_copy;
    memory.copy[1] = p.other_copy;
    memory.other_stale = p.other_stale;
    memory.copies_kept = copies_kept;
    memory.known = untrusted == 0;
    memory.active = active;
    memory.last_active = active.count();
    memory.all_banded = all_banded;
}

void forget() { memory.known = false; }

int last_active_tiles() { return memory.last_active; }

bool last_call_all_banded() { return memory.all_banded; }

}  // namespace step_skip
