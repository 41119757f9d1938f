#include "open_plane.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <numeric>
#include <unordered_set>

namespace {

constexpr int kTile = 64;
// How often gliders are looked for, and how far ahead of everything else
// one must be before it is taken off.
constexpr int64_t kTakeOffEvery = 32;
constexpr int64_t kClearance = 10;

uint64_t key_of(int64_t tile_row, int64_t tile_col) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(tile_row)) << 32) | static_cast<uint32_t>(tile_col);
}
int64_t tile_row_of(uint64_t key) { return static_cast<int32_t>(key >> 32); }
int64_t tile_col_of(uint64_t key) { return static_cast<int32_t>(key & 0xFFFFFFFFu); }

// One bit-sliced neighbour count: s0, s1 its low bits, s2 "four or more".
void add_neighbour(uint64_t& s0, uint64_t& s1, uint64_t& s2, uint64_t x) {
    const uint64_t c0 = s0 & x;
    s0 ^= x;
    const uint64_t c1 = s1 & c0;
    s1 ^= c0;
    s2 |= c1;
}

// The live (or changed) cells on a tile's four edges.
struct Edges {
    uint64_t top, bottom;  // rows 0 and 63
    bool left, right;      // anything in column 0, in column 63

    // Whether they reach the tile (dr, dc) away, one of the eight beside it.
    bool touch(int dr, int dc) const {
        if (dr == 0)
            return dc < 0 ? left : dc > 0 ? right : false;
        const uint64_t edge = dr < 0 ? top : bottom;
        return dc == 0 ? edge != 0 : (edge >> (dc < 0 ? 0 : 63) & 1) != 0;
    }
};

Edges edges_of(const uint64_t (&rows)[kTile]) {
    uint64_t left = 0, right = 0;
    for (const uint64_t w : rows) {
        left |= w & 1;
        right |= w >> 63;
    }
    return {rows[0], rows[kTile - 1], left != 0, right != 0};
}

}  // namespace

struct OpenPlane::Tile {
    uint64_t rows[kTile] = {};  // bit c of rows[r]: cell (r, c) of the tile
    uint64_t next[kTile] = {};
    bool queued = false;   // to be computed next generation
    bool working = false;  // being computed this generation

    bool empty() const {
        return std::all_of(std::begin(rows), std::end(rows), [](uint64_t w) { return w == 0; });
    }
};

OpenPlane::OpenPlane() = default;
OpenPlane::~OpenPlane() = default;

void OpenPlane::set(int64_t row, int64_t col) {
    auto& tile = tiles_[key_of(row >> 6, col >> 6)];
    if (!tile)
        tile = std::make_unique<Tile>();
    tile->rows[row & 63] |= uint64_t{1} << (col & 63);
    tile->queued = true;
}

void OpenPlane::step(int64_t generations) {
    for (int64_t g = 0; g < generations; ++g) {
        advance();
        if (++generation_ % kTakeOffEvery == 0)
            take_off_free_gliders();
    }
}

OpenPlane::Tile* OpenPlane::find(int64_t tile_row, int64_t tile_col) const {
    const auto it = tiles_.find(key_of(tile_row, tile_col));
    return it == tiles_.end() ? nullptr : it->second.get();
}

void OpenPlane::advance() {
    const std::vector<uint64_t> work = tiles_to_compute();
    for (const uint64_t key : work)
        compute_next(key);
    commit(work);
}

std::vector<uint64_t> OpenPlane::tiles_to_compute() {
    std::vector<uint64_t> work;
    for (auto& [key, tile] : tiles_)
        if (tile->queued) {
            tile->queued = false;
            tile->working = true;
            work.push_back(key);
        }
    // A live cell on a tile's edge may give birth in the tile beside it,
    // which must then exist and be computed.
    const size_t queued = work.size();
    for (size_t i = 0; i < queued; ++i) {
        const int64_t tr = tile_row_of(work[i]), tc = tile_col_of(work[i]);
        const Edges live = edges_of(tiles_[work[i]]->rows);
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if (!live.touch(dr, dc))
                    continue;
                auto& slot = tiles_[key_of(tr + dr, tc + dc)];
                if (!slot)
                    slot = std::make_unique<Tile>();
                if (!slot->working) {
                    slot->working = true;
                    work.push_back(key_of(tr + dr, tc + dc));
                }
            }
    }
    return work;
}

void OpenPlane::compute_next(uint64_t key) {
    const int64_t tr = tile_row_of(key), tc = tile_col_of(key);
    // Rows -1..64 of the tile, each with its western and eastern neighbours:
    // the row above it, its own, the row below.
    std::array<uint64_t, kTile + 2> mid{}, west{}, east{};
    for (int band = -1; band <= 1; ++band) {
        const Tile* c = find(tr + band, tc);
        const Tile* w = find(tr + band, tc - 1);
        const Tile* e = find(tr + band, tc + 1);
        const int first = band < 0 ? kTile - 1 : 0, last = band > 0 ? 0 : kTile - 1;
        for (int at = first; at <= last; ++at) {
            const int slot = band < 0 ? 0 : band > 0 ? kTile + 1 : at + 1;
            const uint64_t here = c ? c->rows[at] : 0;
            mid[slot] = here;
            west[slot] = (here << 1) | (w ? w->rows[at] >> 63 : 0);
            east[slot] = (here >> 1) | (e ? e->rows[at] << 63 : 0);
        }
    }
    Tile& t = *find(tr, tc);
    for (int r = 0; r < kTile; ++r) {
        // Three empty rows make an empty one, as most rows of sparse debris are.
        if ((mid[r] | mid[r + 1] | mid[r + 2] | west[r] | west[r + 1] | west[r + 2] | east[r] | east[r + 1] |
             east[r + 2]) == 0) {
            t.next[r] = 0;
            continue;
        }
        uint64_t s0 = 0, s1 = 0, s2 = 0;
        for (int k = r; k <= r + 2; ++k) {
            add_neighbour(s0, s1, s2, west[k]);
            add_neighbour(s0, s1, s2, east[k]);
            if (k != r + 1)
                add_neighbour(s0, s1, s2, mid[k]);
        }
        t.next[r] = ~s2 & s1 & (s0 | mid[r + 1]);
    }
}

void OpenPlane::commit(const std::vector<uint64_t>& work) {
    for (const uint64_t key : work) {
        Tile& t = *tiles_[key];
        t.working = false;
        uint64_t diff[kTile];
        uint64_t any = 0;
        for (int r = 0; r < kTile; ++r) {
            diff[r] = t.rows[r] ^ t.next[r];
            any |= diff[r];
            t.rows[r] = t.next[r];
        }
        if (!any)
            continue;
        t.queued = true;
        // A change on the edge wakes the tile beside it.
        const Edges changed = edges_of(diff);
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (changed.touch(dr, dc))
                    if (Tile* n = find(tile_row_of(key) + dr, tile_col_of(key) + dc))
                        n->queued = true;
    }
    for (const uint64_t key : work) {
        const auto it = tiles_.find(key);
        if (!it->second->queued && it->second->empty())
            tiles_.erase(it);
    }
}

void OpenPlane::append_cells(uint64_t key, const Tile& tile, std::vector<PlaneCell>& cells) {
    for (int r = 0; r < kTile; ++r)
        for (uint64_t w = tile.rows[r]; w; w &= w - 1)
            cells.push_back({tile_row_of(key) * kTile + r, tile_col_of(key) * kTile + std::countr_zero(w)});
}

std::vector<PlaneCell> OpenPlane::tile_cells() const {
    std::vector<PlaneCell> cells;
    for (const auto& [key, tile] : tiles_)
        append_cells(key, *tile, cells);
    return cells;
}

int64_t OpenPlane::population() const {
    int64_t live = 5 * escaped_gliders();
    for (const auto& [key, tile] : tiles_)
        for (const uint64_t w : tile->rows)
            live += std::popcount(w);
    return live;
}

std::vector<PlaneCell> OpenPlane::cells() const {
    std::vector<PlaneCell> cells = tile_cells();
    for (const Escaped& g : escaped_) {
        const int64_t age = generation_ - g.left_at;
        for (const PlaneCell& c : g.phases[age % 4])
            cells.push_back({c.row + age / 4 * g.dr, c.col + age / 4 * g.dc});
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

namespace {

// Groups of cells no more than two apart, so that each group evolves on its
// own for a generation at least.
std::vector<std::vector<PlaneCell>> groups_of(std::vector<PlaneCell> cells) {
    std::sort(cells.begin(), cells.end());
    std::vector<size_t> parent(cells.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    auto root = [&parent](size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // Each pair once: from a cell to those after it in the order, on its
    // row and the two below.
    for (size_t i = 0; i < cells.size(); ++i)
        for (int64_t dr = 0; dr <= 2; ++dr) {
            const PlaneCell from{cells[i].row + dr, cells[i].col - (dr ? 2 : -1)};
            for (auto it = std::lower_bound(cells.begin(), cells.end(), from);
                 it != cells.end() && it->row == from.row && it->col <= cells[i].col + 2; ++it)
                parent[root(static_cast<size_t>(it - cells.begin()))] = root(i);
        }
    std::vector<size_t> order(cells.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::vector<size_t> roots(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        roots[i] = root(i);
    std::stable_sort(order.begin(), order.end(), [&roots](size_t x, size_t y) { return roots[x] < roots[y]; });
    std::vector<std::vector<PlaneCell>> groups;
    for (size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || roots[order[k]] != roots[order[k - 1]])
            groups.emplace_back();
        groups.back().push_back(cells[order[k]]);
    }
    return groups;
}

}  // namespace

std::optional<PlaneCell> OpenPlane::ship_move(const std::vector<PlaneCell>& group) {
    if (group.size() > 20)
        return std::nullopt;
    OpenPlane alone;
    for (const PlaneCell& c : group)
        alone.set(c.row, c.col);
    for (int k = 0; k < 4; ++k)
        alone.advance();
    std::vector<PlaneCell> before = group, after = alone.tile_cells();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (after.size() != before.size())
        return std::nullopt;
    const PlaneCell move{after[0].row - before[0].row, after[0].col - before[0].col};
    if (move == PlaneCell{0, 0})
        return std::nullopt;
    for (size_t i = 0; i < before.size(); ++i)
        if (after[i] != PlaneCell{before[i].row + move.row, before[i].col + move.col})
            return std::nullopt;
    return move;
}

std::vector<PlaneCell> OpenPlane::without_free_ships(const std::vector<PlaneCell>& cells) {
    std::vector<PlaneCell> rest;
    for (const std::vector<PlaneCell>& group : groups_of(cells))
        if (!ship_move(group))
            rest.insert(rest.end(), group.begin(), group.end());
    std::sort(rest.begin(), rest.end());
    return rest;
}

void OpenPlane::take_off_free_gliders() {
    // A glider changes every generation: it is among the cells of the tiles
    // queued now and of the tiles beside them, into which its group may reach.
    std::unordered_set<uint64_t> near;
    for (const auto& [key, tile] : tiles_)
        if (tile->queued)
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    near.insert(key_of(tile_row_of(key) + dr, tile_col_of(key) + dc));
    std::vector<PlaneCell> moving;
    for (const uint64_t key : near)
        if (const Tile* tile = find(tile_row_of(key), tile_col_of(key)))
            append_cells(key, *tile, moving);
    const std::vector<PlaneCell> all = tile_cells();
    for (const std::vector<PlaneCell>& group : groups_of(moving)) {
        if (group.size() != 5)
            continue;
        const std::optional<PlaneCell> move = ship_move(group);
        if (move && std::abs(move->row) == 1 && std::abs(move->col) == 1 && flies_clear(group, *move, all))
            take_off(group, *move);
    }
}

// Whether every cell but the glider's lies more than kClearance behind it
// along its way.
bool OpenPlane::flies_clear(const std::vector<PlaneCell>& glider, PlaneCell move, const std::vector<PlaneCell>& all) {
    auto ahead = [&move](const PlaneCell& c) { return move.row * c.row + move.col * c.col; };
    int64_t behind = std::numeric_limits<int64_t>::max();
    for (const PlaneCell& c : glider)
        behind = std::min(behind, ahead(c));
    return std::ranges::all_of(all, [&](const PlaneCell& c) {
        return ahead(c) < behind - kClearance || std::ranges::find(glider, c) != glider.end();
    });
}

void OpenPlane::take_off(const std::vector<PlaneCell>& glider, PlaneCell move) {
    Escaped gone;
    gone.left_at = generation_;
    gone.dr = static_cast<int>(move.row);
    gone.dc = static_cast<int>(move.col);
    OpenPlane alone;
    for (const PlaneCell& c : glider)
        alone.set(c.row, c.col);
    for (int k = 0; k < 4; ++k) {
        gone.phases[k] = alone.tile_cells();
        alone.advance();
    }
    for (const PlaneCell& c : glider) {
        find(c.row >> 6, c.col >> 6)->rows[c.row & 63] &= ~(uint64_t{1} << (c.col & 63));
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (Tile* tile = find((c.row >> 6) + dr, (c.col >> 6) + dc))
                    tile->queued = true;
    }
    escaped_.push_back(std::move(gone));
}
