// One tile of one generation, straight on the strip-ordered grids.
#include "step_tiles.h"

#include "life.h"

#include "simd128.h"

#include <cstring>

namespace step_tiles {

void TileMap::clear() { std::memset(rows, 0, sizeof rows); }
void TileMap::fill() { std::memset(rows, 0xFF, sizeof rows); }

int TileMap::count() const {
    // Bit counting by halves: plain x86-64 has no popcount instruction, and
    // the library's stands out of line.
    uint64_t words[kTileRows / 8];
    std::memcpy(words, rows, sizeof rows);
    int n = 0;
    for (uint64_t w : words) {
        w -= (w >> 1) & 0x5555555555555555u;
        w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
        w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
        n += static_cast<int>((w * 0x0101010101010101u) >> 56);
    }
    return n;
}

bool TileMap::empty() const {
    uint64_t words[kTileRows / 8];
    std::memcpy(words, rows, sizeof rows);
    uint64_t any = 0;
    for (uint64_t w : words) any |= w;
    return any == 0;
}

void TileMap::merge(const TileMap& other) {
    for (int r = 0; r < kTileRows; ++r) rows[r] |= other.rows[r];
}

namespace {

struct Sum {
    __m128i lo, hi;  // 1s and 2s bit of a count 0..3
};

// Each cell with its left and right neighbours, the strip's edge bits taken
// from the same row of the strips beside it.
inline Sum row_sum(const __m128i* row_words, int strip) {
    const __m128i c = _mm_load_si128(row_words + (strip << 10));
    const __m128i next = _mm_load_si128(row_words + (((strip + 1) & 7) << 10));
    const __m128i prev = _mm_load_si128(row_words + (((strip + 7) & 7) << 10));
    const __m128i right = _mm_or_si128(_mm_or_si128(_mm_srli_epi64(c, 1), _mm_slli_epi64(_mm_srli_si128(c, 8), 63)),
                                       _mm_slli_epi64(_mm_slli_si128(next, 8), 63));
    const __m128i left = _mm_or_si128(_mm_or_si128(_mm_slli_epi64(c, 1), _mm_srli_epi64(_mm_slli_si128(c, 8), 63)),
                                      _mm_srli_epi64(_mm_srli_si128(prev, 8), 63));
    const __m128i t = _mm_xor_si128(c, right);
    const __m128i lo = _mm_xor_si128(t, left);
    const __m128i hi = _mm_xor_si128(_mm_andnot_si128(t, right), _mm_andnot_si128(lo, left));
    return {lo, hi};
}

// The 3x3 count modulo 8, then the rule: alive at 3, or at 4 when alive.
inline __m128i next_word(Sum a, Sum m, Sum b, __m128i self) {
    const __m128i x0 = _mm_xor_si128(a.lo, m.lo);
    const __m128i s0 = _mm_xor_si128(x0, b.lo);
    const __m128i c0 = _mm_or_si128(_mm_and_si128(a.lo, m.lo), _mm_and_si128(x0, b.lo));
    const __m128i x1 = _mm_xor_si128(a.hi, m.hi);
    const __m128i t = _mm_xor_si128(x1, b.hi);
    const __m128i u = _mm_or_si128(_mm_and_si128(a.hi, m.hi), _mm_and_si128(x1, b.hi));
    const __m128i s1 = _mm_xor_si128(t, c0);
    const __m128i s2 = _mm_xor_si128(u, _mm_and_si128(t, c0));
    const __m128i three_or_four = _mm_and_si128(_mm_xor_si128(s0, s2), _mm_xor_si128(s1, s2));
    return _mm_andnot_si128(_mm_andnot_si128(self, s2), three_or_four);
}

void mark(TileMap& reach, int row, int strip, __m128i diff) {
    alignas(16) uint64_t q[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(q), diff);
    reach.mark_change(row, strip, q[0], q[1]);
}

}  // namespace

void advance_tile(const life_data2& from, life_data2& to, int tile_row, int strip, TileMap& reach) {
    const __m128i* rows = reinterpret_cast<const __m128i*>(from.data);
    const int top = tile_row * kTileHeight;
    Sum above = row_sum(rows + ((top + 1023) & 1023), strip);
    Sum middle = row_sum(rows + top, strip);
    __m128i self = _mm_load_si128(rows + (strip << 10) + top);
    __m128i* out = to.get_p128(top, strip);
    __m128i first_diff = _mm_setzero_si128();
    __m128i diff = _mm_setzero_si128();
    __m128i any = _mm_setzero_si128();
    for (int i = 0; i < kTileHeight; ++i) {
        const int below_row = (top + i + 1) & 1023;
        const Sum below = row_sum(rows + below_row, strip);
        const __m128i word = next_word(above, middle, below, self);
        diff = _mm_xor_si128(word, _mm_load_si128(out + i));
        if (i == 0) first_diff = diff;
        any = _mm_or_si128(any, diff);
        _mm_store_si128(out + i, word);
        self = _mm_load_si128(rows + (strip << 10) + below_row);
        above = middle;
        middle = below;
    }
    // The tile's own and side neighbours see any change; the tiles above and
    // below only a change in the row next to them.
    mark(reach, top + 1, strip, any);
    mark(reach, top, strip, first_diff);
    mark(reach, top + kTileHeight - 1, strip, diff);
}

void copy_tiles(const life_data2& from, life_data2& to, const TileMap& tiles) {
    for (int r = 0; r < kTileRows; ++r)
        for (unsigned strips = tiles.rows[r]; strips != 0; strips &= strips - 1) {
            const int strip = __builtin_ctz(strips);
            std::memcpy(to.get_p128(r * kTileHeight, strip), from.get_p128(r * kTileHeight, strip),
                        kTileHeight * sizeof(__m128i));
        }
}

}  // namespace step_tiles
