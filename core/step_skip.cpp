// Skipping settled tiles, between two kinds of generation: a banded block on
// the whole team while much of the world is active, and tile by tile on the
// calling thread once little is.
#include "step_skip.h"

#include "life.h"
#include "step_bands.h"
#include "step_team.h"
#include "step_tiles.h"

#include <algorithm>
#include <atomic>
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
        step_tiles::copy_tiles(*cur, *cur_copy, cur_unsaved);
        step_tiles::copy_tiles(*other, *other_copy, other_unsaved);
        cur_unsaved.clear();
        other_unsaved.clear();
    }
};

// The check of the grids against their copies reads half a megabyte. A
// few threads share it (each core reads its part from its own cache) while
// the caller goes on with the call's first tile generations: those write
// only tiles near the active ones (`near`), which the caller checks itself
// first and the others leave out. More threads measured slower: waking
// them costs more than they save.
constexpr int kCheckThreads = 4;
constexpr int kCheckMinPiece = 16;  // tiles
constexpr int kTileWords = step_tiles::kTileHeight * 4;  // 32-bit words

struct Check {
    Pair grids;  // as the call found them
    TileMap near;
    std::atomic<bool> differs{false};
};

// Tile i in the grids' own order: strip i / kTileRows, tile row i % kTileRows,
// so that consecutive tiles are consecutive memory.
bool tile_in(const TileMap& map, int i) { return map.rows[i % step_tiles::kTileRows] >> (i / step_tiles::kTileRows) & 1; }

// Whether tiles begin..end-1 of the grids differ from their copies, leaving
// out those of `near` (or, with `only_near`, all others).
bool tiles_differ(const Pair& p, const TileMap& near, bool only_near, int begin, int end) {
    const auto run_differs = [&](int first, int last) {
        const size_t at = size_t(first) * kTileWords, bytes = size_t(last - first) * kTileWords * sizeof(uint32_t);
        return std::memcmp(p.cur->data + at, p.cur_copy->data + at, bytes) != 0 ||
               (!p.other_stale && std::memcmp(p.other->data + at, p.other_copy->data + at, bytes) != 0);
    };
    for (int i = begin; i < end;) {
        if (tile_in(near, i) != only_near) {
            ++i;
            continue;
        }
        int last = i + 1;
        while (last < end && tile_in(near, last) == only_near) ++last;
        if (run_differs(i, last)) return true;
        i = last;
    }
    return false;
}

void check_tiles(const void* context, int begin, int end, int) {
    auto& check = *static_cast<Check*>(const_cast<void*>(context));
    if (!check.differs.load(std::memory_order_relaxed) && tiles_differ(check.grids, check.near, false, begin, end))
        check.differs.store(true, std::memory_order_relaxed);
}

Check check;

// Starts the check of whether both grids are as the last call left them,
// so that its tile map still describes them; false if it already knows
// they are not. Tiles of `near` are checked here and now; the others by the
// team until finish_check(). Until then nothing may write any tile but
// those of `near`.
bool start_check(const Pair& p, const TileMap& near, int team) {
    if (memory.grid[0] != p.cur || memory.grid[1] != p.other) return false;
    if (tiles_differ(p, near, true, 0, step_tiles::kTiles)) return false;
    check.grids = p;
    check.near = near;
    check.differs.store(false, std::memory_order_relaxed);
    step_team::start(std::min(team, kCheckThreads), step_tiles::kTiles, kCheckMinPiece, check_tiles, &check);
    return true;
}

// True when the tiles the team checked are unchanged too.
bool finish_check() {
    step_team::finish();
    return !check.differs.load(std::memory_order_relaxed);
}

// Fewer active tiles than this are not worth waking the team for.
constexpr int kTeamTilesFrom = 8;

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
    if (p.other_stale) {
        std::memcpy(p.other->data, p.other_copy->data, sizeof p.other->data);
        p.other_stale = false;
    }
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
    if (!memory.known) distrust();
    // Whether this call has checked the grids or rewritten them; a banded
    // block reads only the current grid, so it needs no check.
    bool checked = false;
    // While the team checks the tiles away from the active ones, the first
    // tile generations go on, writing only tiles of `near`; `start` is where
    // the call begins again if the check finds a write.
    bool checking = false;
    bool all_banded = true;
    TileMap near{};
    Pair start = p;
    for (int left = n; left > 0 || checking;) {
        const bool banded = active.count() > kBandedAbove || !copies_kept || untrusted > 0;
        if (checking && (left == 0 || (banded && left >= 3) || !near.covers(active) ||
                         active.count() >= kTeamTilesFrom)) {
            checking = false;
            if (!finish_check()) {
                // Put back what the tile generations overwrote, and begin
                // again with every tile computed.
                step_tiles::copy_tiles(*start.cur_copy, *start.cur, near);
                p = start;
                left = n;
                distrust();
            }
            continue;
        }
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
        if (untrusted == 0 && !copies_kept) {
            distrust();
        } else if (untrusted == 0 && !checked) {
            checked = true;
            near = active.dilated();
            start = p;
            checking = start_check(p, near, team);
            if (!checking) distrust();
            // The top of the loop decides whether the first generation
            // waits for the check.
            continue;
        }
        checked = true;
        all_banded = false;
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
