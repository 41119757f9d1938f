// The generation step against a plain per-cell Life, and the patterns whose
// fate is known exactly.
#include "life.h"
#include "literal_step.h"
#include "reference_life.h"
#include "step_control.h"
#include "world_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using StepTest = DeadWorld;

// Advances the world by `generations`, `per_call` at a time, with `advance`
// and with the reference, comparing after every call.
void expect_matches_reference(const std::function<void(int)>& advance, int generations, int per_call) {
    ReferenceLife reference;
    reference.load(*data1);
    for (int done = 0; done < generations; done += per_call) {
        advance(per_call);
        reference.step(per_call);
        ASSERT_TRUE(reference.equals(*data1)) << "after generation " << done + per_call;
    }
}

struct Density {
    const char* name;
    double live;
};
void PrintTo(const Density& d, std::ostream* os) { *os << d.name; }
class StepOnRandomWorld : public testing::TestWithParam<Density> {};

TEST_P(StepOnRandomWorld, MatchesReferenceGenerationByGeneration) {
    fill_random(*data1, GetParam().live, 5);
    expect_matches_reference(step, 6, 1);
}

TEST_P(StepOnRandomWorld, LiteralFormMatchesReference) {
    for (int team : {1, 8}) {
        SCOPED_TRACE(testing::Message() << "team " << team);
        fill_random(*data1, GetParam().live, 8);
        expect_matches_reference([team](int n) { literal_step(n, team); }, 4, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, StepOnRandomWorld,
                         testing::Values(Density{"sparse", 0.03}, Density{"quarter", 0.25}, Density{"half", 0.5},
                                         Density{"dense", 0.85}),
                         [](const testing::TestParamInfo<Density>& info) { return info.param.name; });

TEST_F(StepTest, FillFromTheProgramsOwnRandomMatchesReference) {
    std::srand(17);
    data1->set_random();
    expect_matches_reference(step, 26, 13);
}

TEST_F(StepTest, FullWorldDies) {
    std::memset(data1->data, 0xFF, sizeof data1->data);
    step(1);
    EXPECT_EQ(0, population(*data1));
}

// Eight live neighbours make a count of eight, which must not read as a birth.
TEST_F(StepTest, DeadCellWithEightLiveNeighboursStaysDead) {
    for (Cell centre : {Cell{500, 300}, Cell{10, 128}, Cell{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "centre (" << centre.row << ", " << centre.col << ")");
        data1->set_clear();
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (dr != 0 || dc != 0) data1->set_s(centre.row + dr, centre.col + dc, true);
        ReferenceLife reference;
        reference.load(*data1);
        reference.step();
        step(1);
        EXPECT_EQ(0, data1->get(centre.row, centre.col));
        EXPECT_TRUE(reference.equals(*data1));
    }
}

std::vector<Cell> blinker(Cell centre, bool horizontal) {
    std::vector<Cell> cells;
    for (int d = -1; d <= 1; ++d)
        cells.push_back(horizontal ? Cell{centre.row, centre.col + d} : Cell{centre.row + d, centre.col});
    return cells;
}

TEST_F(StepTest, BlinkersOscillateAcrossStripsAndWraps) {
    struct Case {
        const char* where;
        Cell centre;
        bool horizontal;
    };
    const Case cases[] = {
        {"interior", {500, 500}, true},
        {"across strips 0 and 1", {10, 128}, true},
        {"across the horizontal wrap", {10, 0}, true},
        {"through rows 1023 and 0", {0, 300}, false},
        {"around the corner", {1023, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        data1->set_clear();
        place(*data1, blinker(c.centre, c.horizontal));
        step(1);
        EXPECT_TRUE(alive_exactly(*data1, blinker(c.centre, !c.horizontal)));
        step(1);
        EXPECT_TRUE(alive_exactly(*data1, blinker(c.centre, c.horizontal)));
    }
}

std::vector<Cell> glider(int row, int col) {
    // Moves one cell down and one to the right every four generations.
    return {{row, col + 1}, {row + 1, col + 2}, {row + 2, col}, {row + 2, col + 1}, {row + 2, col + 2}};
}

TEST_F(StepTest, GliderTravelsDiagonallyAndComesHome) {
    place(*data1, glider(1022, 1022));  // straddles the corner
    step(4);
    EXPECT_TRUE(alive_exactly(*data1, glider(1023, 1023)));
    step(4096 - 4);
    EXPECT_TRUE(alive_exactly(*data1, glider(1022, 1022)));
}

TEST_F(StepTest, NonPositiveCountDoesNothing) {
    fill_random(*data1, 0.5, 21);
    // data2 is the step's own: looked at, never written.
    const life_data2 current = *data1, next = *data2;
    life_data2* const p1 = data1;
    life_data2* const p2 = data2;
    for (int n : {0, -5, INT_MIN}) {
        SCOPED_TRACE(n);
        step(n);
        EXPECT_EQ(p1, data1);
        EXPECT_EQ(p2, data2);
        EXPECT_TRUE(same_cells(current, *data1));
        EXPECT_TRUE(same_cells(next, *data2));
    }
}

}  // namespace
