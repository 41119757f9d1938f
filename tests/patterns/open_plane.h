#pragma once
// Life on an open plane, where nothing wraps: what a pattern's figures mean
// when they are told without a torus. Independent of the core: 64 x 64 tiles
// kept in a hash map, made when a live cell comes near them and computed only
// when something beside them changed.
//
// Gliders that fly clear of everything else are taken off the plane and kept
// as figures (where and when they left): nothing can ever catch one, since
// nothing grows into empty space faster than a glider flies, so the plane
// they leave behind is exact, and `population` and `cells` count them still.

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct PlaneCell {
    int64_t row, col;
    friend auto operator<=>(const PlaneCell&, const PlaneCell&) = default;
};

class OpenPlane {
public:
    OpenPlane();
    ~OpenPlane();

    void set(int64_t row, int64_t col);
    void step(int64_t generations = 1);

    // Live cells, the gliders taken off included.
    int64_t population() const;
    std::vector<PlaneCell> cells() const;
    // The gliders taken off so far.
    int64_t escaped_gliders() const { return static_cast<int64_t>(escaped_.size()); }

    // The move of `group` every 4 generations when, alone, it is a glider or
    // another small spaceship that recurs in 4 (the c/2 ships).
    static std::optional<PlaneCell> ship_move(const std::vector<PlaneCell>& group);
    // `cells` but for the spaceships among them that stand clear of the rest
    // (no other cell within 2), sorted: what is left when a pattern settles.
    static std::vector<PlaneCell> without_free_ships(const std::vector<PlaneCell>& cells);

private:
    struct Tile;
    struct Escaped {
        std::vector<PlaneCell> phases[4];  // its cells 0..3 generations after it left
        int64_t left_at;
        int dr, dc;  // its move every 4 generations
    };

    void advance();
    Tile* find(int64_t tile_row, int64_t tile_col) const;
    std::vector<uint64_t> tiles_to_compute();
    void compute_next(uint64_t key);
    void commit(const std::vector<uint64_t>& work);
    void take_off_free_gliders();
    static bool flies_clear(const std::vector<PlaneCell>& glider, PlaneCell move, const std::vector<PlaneCell>& all);
    void take_off(const std::vector<PlaneCell>& glider, PlaneCell move);
    std::vector<PlaneCell> tile_cells() const;
    static void append_cells(uint64_t key, const Tile& tile, std::vector<PlaneCell>& cells);

    std::unordered_map<uint64_t, std::unique_ptr<Tile>> tiles_;
    std::vector<Escaped> escaped_;
    int64_t generation_ = 0;
};
