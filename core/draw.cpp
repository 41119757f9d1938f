// Rendering the current grid into a 24-bit blue-green-red pixel buffer.
#include "life.h"

#include <array>
#include <cstring>

namespace {

constexpr uint8_t kAlive[3] = {0x60, 0x60, 0x00};
constexpr uint8_t kDead[3] = {0xFF, 0xF0, 0xF0};

// For every byte of cells, the 8 pixels it expands to, lowest bit first.
using PixelBlock = std::array<uint8_t, 24>;
constexpr std::array<PixelBlock, 256> make_table() {
    std::array<PixelBlock, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int bit = 0; bit < 8; ++bit)
            for (int c = 0; c < 3; ++c)
                table[byte][bit * 3 + c] = ((byte >> bit) & 1) ? kAlive[c] : kDead[c];
    return table;
}
constexpr std::array<PixelBlock, 256> kTable = make_table();

}  // namespace

void life_data2::draw(uint8_t* out) const {
    for (int row = 0; row < 1024; ++row) {
        for (int strip = 0; strip < 8; ++strip) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(get_p128(row, strip));
            for (int b = 0; b < 16; ++b) {
                std::memcpy(out, kTable[bytes[b]].data(), 24);
                out += 24;
            }
        }
    }
}
