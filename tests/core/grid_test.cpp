// Cell access, the wrapping writer, the shifted reads and the two fills.
#include "life.h"
#include "world_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

using GridTest = DeadWorld;

// Bit b (0..127) of the 128-bit word for (row, strip), read back through
// the lanes so that the storage order itself is under test.
bool word_bit(const uint32_t* lanes, int b) { return (lanes[b >> 5] >> (b & 31)) & 1u; }

TEST_F(GridTest, CellLandsInTheDocumentedWordAndBit) {
    const std::vector<Cell> cells = {{0, 0}, {0, 31}, {0, 32}, {3, 127}, {3, 128}, {1023, 1023}, {517, 640}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "cell (" << c.row << ", " << c.col << ")");
        data1->set_clear();
        data1->set(c.row, c.col, true);
        const auto* lanes = reinterpret_cast<const uint32_t*>(data1->get_p128(c.row, c.col >> 7));
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(lanes),
                  reinterpret_cast<const uint8_t*>(data1->data) + 16 * (((c.col >> 7) << 10) | c.row));
        EXPECT_TRUE(word_bit(lanes, c.col & 127));
        EXPECT_EQ(1, population(*data1));
        EXPECT_NE(0, data1->get(c.row, c.col));
    }
}

TEST_F(GridTest, SetChangesOnlyItsOwnBit) {
    fill_random(*data1, 0.5, 7);
    const life_data2 before = *data1;
    const bool was_alive = data1->get(300, 77) != 0;
    data1->set(300, 77, !was_alive);
    EXPECT_EQ(!was_alive, data1->get(300, 77) != 0);
    data1->set(300, 77, was_alive);
    EXPECT_TRUE(same_cells(before, *data1));
}

TEST_F(GridTest, GetIsNegativeForTheTopBitOfAWord) {
    for (int col : {31, 63, 127, 1023}) {
        SCOPED_TRACE(col);
        data1->set(9, col, true);
        EXPECT_LT(data1->get(9, col), 0);
        data1->set(9, col, false);
        EXPECT_EQ(0, data1->get(9, col));
    }
}

TEST_F(GridTest, SetSWrapsBothCoordinates) {
    struct Case {
        int row, col, want_row, want_col;
    };
    const Case cases[] = {
        {-1, -1, 1023, 1023}, {1024, 5, 0, 5},         {2047, 3000, 1023, 952},
        {-1024, -1025, 0, 1023}, {INT_MIN, INT_MAX, 0, 1023}, {12, 34, 12, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set_s(" << c.row << ", " << c.col << ")");
        data1->set_clear();
        data1->set_s(c.row, c.col, true);
        EXPECT_TRUE(alive_exactly(*data1, {{c.want_row, c.want_col}}));
        data1->set_s(c.row, c.col, false);
        EXPECT_EQ(0, population(*data1));
    }
}

// One live cell; the shifted reads of its row in every strip must show it
// exactly where its neighbours look for it, and nowhere else.
TEST_F(GridTest, ShiftedReadsOfASingleCell) {
    struct Case {
        Cell cell;
        int shr_strip, shr_bit;  // where read_shr1 shows it
        int shl_strip, shl_bit;  // where read_shl1 shows it
    };
    const Case cases[] = {
        {{0, 127}, 0, 126, 1, 0},     // strip edge
        {{5, 0}, 7, 127, 0, 1},       // column 0 is right of column 1023
        {{5, 1023}, 7, 126, 0, 0},    // column 1023 is left of column 0
        {{7, 31}, 0, 30, 0, 32},      // lane edge inside a strip
        {{7, 32}, 0, 31, 0, 33},
        {{1023, 640}, 4, 127, 5, 1},  // last row, strip 5 to strip 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell (" << c.cell.row << ", " << c.cell.col << ")");
        data1->set_clear();
        data1->set(c.cell.row, c.cell.col, true);
        for (int strip = 0; strip < 8; ++strip) {
            alignas(16) uint32_t shr[4], shl[4];
            data1->read_shr1(shr, c.cell.row, strip);
            data1->read_shl1(shl, c.cell.row, strip);
            for (int b = 0; b < 128; ++b) {
                EXPECT_EQ(strip == c.shr_strip && b == c.shr_bit, word_bit(shr, b)) << "shr strip " << strip << " bit " << b;
                EXPECT_EQ(strip == c.shl_strip && b == c.shl_bit, word_bit(shl, b)) << "shl strip " << strip << " bit " << b;
            }
        }
    }
}

// On a random world every bit of every shifted word holds its neighbour.
TEST_F(GridTest, ShiftedReadsHoldTheNeighboursEverywhere) {
    fill_random(*data1, 0.5, 11);
    int wrong = 0;
    for (int row = 0; row < 1024; ++row)
        for (int strip = 0; strip < 8; ++strip) {
            uint32_t shr[4], shl[4];
            data1->read_shr1(shr, row, strip);
            data1->read_shl1(shl, row, strip);
            for (int b = 0; b < 128; ++b) {
                const int col = 128 * strip + b;
                wrong += word_bit(shr, b) != (data1->get(row, (col + 1) & 1023) != 0);
                wrong += word_bit(shl, b) != (data1->get(row, (col + 1023) & 1023) != 0);
            }
        }
    EXPECT_EQ(0, wrong);
}

TEST_F(GridTest, SetClearKillsEveryCell) {
    fill_random(*data1, 0.5, 3);
    data1->set_clear();
    int live = 0;
    for (int row = 0; row < 1024; ++row)
        for (int col = 0; col < 1024; ++col) live += data1->get(row, col) != 0;
    EXPECT_EQ(0, live);
}

TEST_F(GridTest, SetRandomIsFairOnTheWholeWorld) {
    for (unsigned seed : {1u, 2u, 12345u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        data1->set_random();
        EXPECT_NEAR(0.5, population(*data1) / (1024.0 * 1024.0), 0.005);
    }
}

// Every one of the 32 bit positions is fair, so no draw overlaps another.
TEST_F(GridTest, SetRandomIsFairInEveryBitOfAWord) {
    std::srand(99);
    data1->set_random();
    for (int bit = 0; bit < 32; ++bit) {
        int live = 0;
        for (uint32_t word : data1->data) live += (word >> bit) & 1u;
        EXPECT_NEAR(0.5, live / double(life_data2::INDEX_SUP), 0.02) << "bit " << bit;
    }
}

TEST_F(GridTest, SetRandomRepeatsAfterTheSameSeed) {
    std::srand(42);
    data1->set_random();
    const life_data2 first = *data1;
    data1->set_random();
    EXPECT_FALSE(same_cells(first, *data1)) << "a second fill without reseeding must differ";
    std::srand(42);
    data1->set_random();
    EXPECT_TRUE(same_cells(first, *data1));
}

// Each cell alive with probability one half, independently: the share of
// live cells over the grid, at each of a word's 32 bit positions and in
// each row, and the share of cells equal to their right-hand neighbour, all
// near one half (the bounds are six or more standard deviations wide).
TEST_F(GridTest, SetRandomMakesEachCellAliveWithProbabilityOneHalf) {
    std::srand(2024);
    data1->set_random();
    std::vector<int> by_bit(32), by_row(1024);
    int alive = 0, same_as_right = 0;
    for (int w = 0; w < life_data2::INDEX_SUP; ++w)
        for (int b = 0; b < 32; ++b) by_bit[b] += (data1->data[w] >> b) & 1;
    for (int r = 0; r < 1024; ++r)
        for (int c = 0; c < 1024; ++c) {
            const bool cell = data1->get(r, c) != 0;
            alive += cell;
            by_row[r] += cell;
            same_as_right += cell == (data1->get(r, (c + 1) & 1023) != 0);
        }
    const double cells = 1024.0 * 1024.0;
    EXPECT_NEAR(alive / cells, 0.5, 0.003);
    EXPECT_NEAR(same_as_right / cells, 0.5, 0.003);
    for (int b = 0; b < 32; ++b) EXPECT_NEAR(by_bit[b] / double(life_data2::INDEX_SUP), 0.5, 0.02) << "bit " << b;
    for (int r = 0; r < 1024; ++r) EXPECT_NEAR(by_row[r] / 1024.0, 0.5, 0.1) << "row " << r;
}

}  // namespace
