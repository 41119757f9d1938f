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

// The check of the grids against their copies reads half a megabyte; a
// few threads share it (each core reads its part from its own cache).
// More measured slower: waking them costs more than they save.
constexpr int kCheckThreads = 4;
constexpr int kCheckPieces = 64;
constexpr int kPieceWords = life_data2::INDEX_SUP / kCheckPieces;

struct Check {
    const Pair* pair;
    std::atomic<bool> differs{false};
};

bool piece_differs(const life_data2& a, const life_data2& b, int piece) {
    const int at = piece * kPieceWords;
    return std::memcmp(a.data + at, b.data + at, kPieceWords * sizeof a.data[0]) != 0;
}

void check_pieces(const void* context, int begin, int end, int) {
    auto& check = *static_cast<Check*>(const_cast<void*>(context));
    const Pair& p = *check.pair;
    for (int piece = begin; piece < end; ++piece)
        if (piece_differs(*p.cur, *p.cur_copy, piece) ||
            (!p.other_stale && piece_differs(*p.other, *p.other_copy, piece)))
            check.differs.store(true, std::memory_order_relaxed);
}

// True when both grids are as the last call left them, so its tile map
// still describes them.
bool unchanged_since_last_call(const Pair& p, int team) {
    if (memory.grid[0] != p.cur || memory.grid[1] != p.other) return false;
    Check check{&p};
    step_team::run(std::min(team, kCheckThreads), kCheckPieces, 4, check_pieces, &check);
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
// tiles may take over after it.
void advance_banded(Pair& p, TileMap& active, int gens, int team, step_rows::RowKernel kernel, bool keep_copies) {
    const step_bands::Tracking tracking{keep_copies ? p.other_copy : nullptr, keep_copies ? p.cur_copy : nullptr,
                                        &reach_by_thread};
    step_bands::advance_tracked(*p.cur, *p.other, gens, team, kernel, tracking);
    // Its copies are whole, or of no use at all.
    p.cur_unsaved.clear();
    p.other_unsaved.clear();
    active.clear();
    reach_by_thread.merge_into(active, team);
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
    };
    if (!memory.known) distrust();
    // Whether this call has checked the grids or rewritten them; a banded
    // block reads only the current grid, so it needs no check.
    bool checked = false;
    for (int left = n; left > 0;) {
        const bool banded = active.count() > kBandedAbove || !copies_kept || untrusted > 0;
        if (banded && left >= 3) {
            // An odd block keeps the grids' parity that n generations give.
            int gens = left < kMaxTrackedBlock ? left : kMaxTrackedBlock;
            if (gens % 2 == 0) --gens;
            copies_kept = active.count() < kCopiesBelow;
            advance_banded(p, active, gens, team, kernel, copies_kept);
            checked = true;
            untrusted = 0;
            left -= gens;
            continue;
        }
        if (untrusted == 0 && (!copies_kept || (!checked && !unchanged_since_last_call(p, team)))) distrust();
        checked = true;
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
}

void forget() { memory.known = false; }

int last_active_tiles() { return memory.last_active; }

}  // namespace step_skip
