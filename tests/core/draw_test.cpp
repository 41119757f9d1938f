// The picture, byte for byte, against a per-cell drawing.
#include "life.h"
#include "world_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 1024 rows of 1024 pixels at 3 bytes each, so a row takes 3072 bytes.
constexpr size_t kPictureBytes = 1024 * 3072;
constexpr size_t kGuardBytes = 64;
// Differs from every byte of kAlive and kDead, so an unwritten byte cannot pass for a drawn one.
constexpr uint8_t kGuard = 0xA5;
constexpr uint8_t kAlive[3] = {0x60, 0x60, 0x00};
constexpr uint8_t kDead[3] = {0xFF, 0xF0, 0xF0};

// Pixels run row by row: cell (5, 127) is pixel 5 * 1024 + 127 = 5247 and starts at byte 15741.
// get() may return a negative value for a live cell, so it is tested only against zero.
std::vector<uint8_t> reference_picture(const life_data2& g) {
    std::vector<uint8_t> picture(kPictureBytes);
    for (int row = 0; row < 1024; ++row)
        for (int col = 0; col < 1024; ++col) {
            const uint8_t* colour = g.get(row, col) ? kAlive : kDead;
            for (int c = 0; c < 3; ++c) picture[(row * 1024 + col) * 3 + c] = colour[c];
        }
    return picture;
}

// Draws into a buffer filled with a guard value and followed by guard
// bytes, so that a byte left unwritten or written past the end shows.
std::vector<uint8_t> drawn_picture(const life_data2& g) {
    std::vector<uint8_t> buffer(kPictureBytes + kGuardBytes, kGuard);
    g.draw(buffer.data());
    for (size_t i = kPictureBytes; i < buffer.size(); ++i)
        EXPECT_EQ(kGuard, buffer[i]) << "written past the end at " << i;
    // Without the guard bytes the size matches the reference again, which expect_same_picture()
    // insists on.
    buffer.resize(kPictureBytes);
    return buffer;
}

// The first differing byte, reported as pixel and component.
void expect_same_picture(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i]) {
            const size_t pixel = i / 3;
            // FAIL() returns at the first difference, so a wrong picture gives one message and not
            // one per byte.
            FAIL() << "row " << pixel / 1024 << " col " << pixel % 1024 << " byte " << i % 3 << ": want "
                   << int(want[i]) << ", got " << int(got[i]);
        }
}

using DrawTest = DeadWorld;

TEST_F(DrawTest, ClearedWorldIsAllBackground) {
    const std::vector<uint8_t> picture = drawn_picture(*data1);
    for (size_t i = 0; i < kPictureBytes; i += 3) {
        ASSERT_EQ(kDead[0], picture[i]) << i;
        ASSERT_EQ(kDead[1], picture[i + 1]) << i;
        ASSERT_EQ(kDead[2], picture[i + 2]) << i;
    }
}

TEST_F(DrawTest, SingleCellsLandOnTheirPixels) {
    struct Case {
        std::vector<Cell> cells;
        std::vector<size_t> offsets;  // where their triples start
    };
    // The two corners, the second row, then pairs on either side of a 128-column strip edge and of
    // a 32-bit word edge.
    const Case cases[] = {
        {{{0, 0}}, {0}},
        {{{1023, 1023}}, {kPictureBytes - 3}},
        {{{1, 0}}, {3072}},
        {{{5, 127}, {5, 128}}, {(5 * 1024 + 127) * 3, (5 * 1024 + 128) * 3}},
        {{{700, 31}, {700, 32}}, {(700 * 1024 + 31) * 3, (700 * 1024 + 32) * 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first cell (" << c.cells[0].row << ", " << c.cells[0].col << ")");
        // The cases share one grid, so the cells of the last one must go first.
        data1->set_clear();
        place(*data1, c.cells);
        std::vector<uint8_t> want(kPictureBytes);
        for (size_t i = 0; i < kPictureBytes; ++i) want[i] = kDead[i % 3];
        for (size_t at : c.offsets)
            for (int k = 0; k < 3; ++k) want[at + k] = kAlive[k];
        expect_same_picture(want, drawn_picture(*data1));
    }
}

TEST_F(DrawTest, RandomWorldsMatchThePerCellDrawing) {
    // Sparse, even and crowded worlds, so that mostly dead and mostly live words are both drawn.
    for (double density : {0.02, 0.5, 0.97}) {
        SCOPED_TRACE(density);
        fill_random(*data1, density, 13);
        expect_same_picture(reference_picture(*data1), drawn_picture(*data1));
    }
}

TEST_F(DrawTest, FullWorldIsAllForeground) {
    // Writes whole words, so the test does not depend on set().
    for (uint32_t& word : data1->data) word = ~0u;
    expect_same_picture(reference_picture(*data1), drawn_picture(*data1));
}

}  // namespace
