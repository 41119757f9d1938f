#pragma once
// Tiles for the skipping step. A tile is one strip wide (128 columns) and
// kTileHeight rows tall, so its rows are consecutive 128-bit words of the
// grid. A TileMap holds one bit per tile: byte r is tile row r (grid rows
// r * kTileHeight ..), bit s is strip s.
//
// A cell's next state depends only on its 3x3 neighbourhood. So when the
// step writes generation t + 1 into a grid that holds t - 1, a tile can be
// left alone unless some cell of it, or of its one-cell border, differs
// between t and t - 2. The map the step carries names exactly the tiles for
// which that may be so; it is built while generation t is written, by
// comparing each written word with the word it overwrites (t against t - 2).

#include "step_team.h"

#include <cstdint>

struct life_data2;

namespace step_tiles {

constexpr int kTileHeight = 32;
constexpr int kTileRows = 1024 / kTileHeight;
constexpr int kTiles = kTileRows * 8;
static_assert(kTileHeight >= 3 && 1024 % kTileHeight == 0);

struct TileMap {
    uint8_t rows[kTileRows];

    void clear();
    void fill();
    int count() const;
    bool empty() const;
    void merge(const TileMap& other);

    // Word (row, strip) changed by `lo`, `hi` (bits 0..63, 64..127 of the
    // difference): marks the tiles whose next generation can see the change.
    void mark_change(int row, int strip, uint64_t lo, uint64_t hi) {
        if ((lo | hi) == 0) return;
        const uint8_t own = uint8_t(1u << strip);
        uint8_t reach = own;
        if (lo & 1) reach |= uint8_t(own >> 1 | own << 7);   // the strip to the left
        if (hi >> 63) reach |= uint8_t(own << 1 | own >> 7);  // the strip to the right
        const int tile_row = row / kTileHeight;
        rows[tile_row] |= reach;
        if (row % kTileHeight == 0) rows[(tile_row + kTileRows - 1) % kTileRows] |= reach;
        if (row % kTileHeight == kTileHeight - 1) rows[(tile_row + 1) % kTileRows] |= reach;
    }
};

// The tiles each thread of the team marks during one call. Each thread's
// map has a cache line of its own (threads that mark beside each other
// would otherwise pass the line back and forth), and a map is stamped with
// the call that wrote it, so the caller clears nothing before a call and
// merges only what this one marked.
class TeamMarks {
public:
    // What threads mark from now on belongs to a new call.
    void begin_call() { ++call_; }
    // Thread `slot`'s map for this call, cleared at its first use.
    TileMap& of(int slot) {
        Marks& m = by_thread_[slot];
        if (m.call != call_) {
            m.map.clear();
            m.call = call_;
        }
        return m.map;
    }
    // Adds this call's marks of threads 0..threads-1 to `into`.
    void merge_into(TileMap& into, int threads) const {
        for (int slot = 0; slot < threads; ++slot)
            if (by_thread_[slot].call == call_) into.merge(by_thread_[slot].map);
    }

private:
    struct alignas(64) Marks {
        TileMap map{};
        uint32_t call = 0;
    };
    Marks by_thread_[step_team::kMaxThreads];
    uint32_t call_ = 0;
};

// Writes tile (tile_row, strip) of `to` one generation after `from`, and
// marks in `reach` the tiles that the change from what `to` held before can
// affect in the generation after.
void advance_tile(const life_data2& from, life_data2& to, int tile_row, int strip, TileMap& reach);

// Copies the tiles of `tiles` from `from` into `to`.
void copy_tiles(const life_data2& from, life_data2& to, const TileMap& tiles);

}  // namespace step_tiles
