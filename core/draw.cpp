// Rendering the current grid into a 24-bit blue-green-red pixel buffer.
//
// Sixteen cells make 48 bytes, three 128-bit stores. Each cell's byte is
// spread so that every output byte holds the byte of cells it depicts; a
// per-byte bit mask then picks the cell, and the compare's all-ones or zero
// byte selects the alive or the dead colour component.
#include "life.h"

#include "simd128.h"

#include <array>

namespace {

constexpr uint8_t kAlive[3] = {0x60, 0x60, 0x00};
constexpr uint8_t kDead[3] = {0xFF, 0xF0, 0xF0};

// The constants for output vector v (0..2) of a 16-cell group: byte k
// depicts cell (16 v + k) / 3, colour component (16 v + k) % 3.
struct Lane {
    std::array<uint8_t, 16> bit, dead, flip;
};
constexpr std::array<Lane, 3> make_lanes() {
    std::array<Lane, 3> lanes{};
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 16; ++k) {
            const int byte = 16 * v + k;
            lanes[v].bit[k] = uint8_t(1u << ((byte / 3) & 7));
            lanes[v].dead[k] = kDead[byte % 3];
            lanes[v].flip[k] = kDead[byte % 3] ^ kAlive[byte % 3];
        }
    return lanes;
}
constexpr std::array<Lane, 3> kLanes = make_lanes();

__m128i load(const std::array<uint8_t, 16>& bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data()));
}

struct Colours {
    __m128i bit[3], dead[3], flip[3];
    Colours() {
        for (int v = 0; v < 3; ++v) {
            bit[v] = load(kLanes[v].bit);
            dead[v] = load(kLanes[v].dead);
            flip[v] = load(kLanes[v].flip);
        }
    }
    __m128i paint(__m128i spread, int v) const {
        const __m128i alive = _mm_cmpeq_epi8(_mm_and_si128(spread, bit[v]), bit[v]);
        return _mm_xor_si128(dead[v], _mm_and_si128(alive, flip[v]));
    }
};

// pair holds cell bytes lo x 8 then hi x 8: output bytes 0..15 depict
// cells 0..5 (all in lo), 16..31 cells 5..10 (lo, then hi from byte 8 on),
// 32..47 cells 10..15 (all in hi).
inline void paint16(const Colours& c, __m128i pair, uint8_t* out) {
    auto* dst = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(dst, c.paint(_mm_unpacklo_epi64(pair, pair), 0));
    _mm_storeu_si128(dst + 1, c.paint(pair, 1));
    _mm_storeu_si128(dst + 2, c.paint(_mm_unpackhi_epi64(pair, pair), 2));
}

// One 128-cell word, cell bytes b0..b15, into 384 bytes.
inline void paint128(const Colours& c, __m128i word, uint8_t* out) {
    const __m128i lo8 = _mm_unpacklo_epi8(word, word);   // b0 b0 .. b7 b7
    const __m128i hi8 = _mm_unpackhi_epi8(word, word);   // b8 b8 .. b15 b15
    const __m128i quads[4] = {_mm_unpacklo_epi16(lo8, lo8), _mm_unpackhi_epi16(lo8, lo8),
                              _mm_unpacklo_epi16(hi8, hi8), _mm_unpackhi_epi16(hi8, hi8)};
    for (int q = 0; q < 4; ++q) {  // quads[q] holds 4 cell bytes, each 4 times
        paint16(c, _mm_unpacklo_epi32(quads[q], quads[q]), out + 96 * q);
        paint16(c, _mm_unpackhi_epi32(quads[q], quads[q]), out + 96 * q + 48);
    }
}

}  // namespace

void life_data2::draw(uint8_t* out) const {
    const Colours colours;
    for (int row = 0; row < 1024; ++row)
        for (int strip = 0; strip < 8; ++strip) {
            paint128(colours, _mm_load_si128(get_p128(row, strip)), out);
            out += 384;
        }
}
