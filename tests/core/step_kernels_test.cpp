// Every kernel width and team size of step() against the per-cell reference.
#include "life.h"
#include "reference_life.h"
#include "step_control.h"
#include "step_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Halo and parity cases: single generations, even and odd batches below,
// at and above one block, several blocks.
const std::vector<int> kBatches = {1, 2, 12, 13, 16, 17, 100};

bool same(const life_data2& a, const life_data2& b) { return std::memcmp(a.data, b.data, sizeof a.data) == 0; }

// A starting grid with its expected results. Each state in `after` is counted from `start`, not
// from the batch before it.
struct World {
    std::string name;
    life_data2 start;
    std::map<int, life_data2> after;  // reference state after each batch size
};

// The seed is fixed and the standard defines mt19937's sequence, so the same world appears on
// every platform, with about one cell in 16 alive.
void fill_sparse(life_data2& g) {
    std::mt19937 rng(7);
    g.set_clear();
    for (int r = 0; r < 1024; ++r)
        for (int c = 0; c < 1024; ++c)
            if (rng() % 16 == 0) g.set(r, c, true);
}

World make_world(const std::string& name, bool dense) {
    World w{name, {}, {}};
    if (dense) {
        // set_random draws from rand(), so seeding it here makes the dense world repeatable.
        std::srand(3);
        w.start.set_random();
    } else {
        fill_sparse(w.start);
    }
    ReferenceLife ref;
    ref.load(w.start);
    int done = 0;
    for (int n : kBatches) {
        // One reference run serves all sizes by stepping only the difference: 1, 1, 10, 1, 3, 1
        // and 83 generations, 100 in all. This needs kBatches in ascending order.
        ref.step(n - done);
        done = n;
        ref.store(w.after[n]);
    }
    return w;
}

// Built on first use and then shared, so the slow per-cell reference runs once and not for every
// kernel and team.
const std::vector<World>& worlds() {
    static const std::vector<World> all = {make_world("dense", true), make_world("sparse", false)};
    return all;
}

class StepKernels : public testing::TestWithParam<StepConfig> {};

TEST_P(StepKernels, MatchReferenceForEveryBatchSize) {
    StepSetup setup(GetParam());
    if (!setup.supported()) GTEST_SKIP() << "this processor has no " << step_kernel_name(std::get<0>(GetParam()));
    for (const World& w : worlds()) {
        for (int n : kBatches) {
            // step() overwrites the grid, so each batch starts from a fresh copy. After an odd
            // batch data1 points at the other grid, so it is dereferenced anew each time.
            SCOPED_TRACE(w.name + " world, step(" + std::to_string(n) + ")");
            *data1 = w.start;
            step(n);
            EXPECT_TRUE(same(*data1, w.after.at(n)));
        }
    }
}

TEST_P(StepKernels, GliderComesHomeAfter4096Generations) {
    StepSetup setup(GetParam());
    if (!setup.supported()) GTEST_SKIP() << "this processor has no " << step_kernel_name(std::get<0>(GetParam()));
    // Placed across a strip edge and the torus' corner.
    const std::pair<int, int> cells[] = {{1022, 128}, {1023, 129}, {0, 127}, {0, 128}, {0, 129}};
    life_data2 start;
    start.set_clear();
    for (auto [r, c] : cells) start.set(r, c, true);
    *data1 = start;
    // A glider moves one cell diagonally every 4 generations. After 2048 it is 512 rows and
    // columns away, so a step() that does nothing fails here; after 4096 it has gone round the
    // torus.
    step(2048);
    EXPECT_FALSE(same(*data1, start));
    step(2048);
    EXPECT_TRUE(same(*data1, start));
    // The worker's batches, with one odd generation to finish.
    for (int i = 0; i < 315; ++i) step(13);
    // 315 * 13 = 4095, so this one completes the second lap of 4096.
    step(1);
    EXPECT_TRUE(same(*data1, start));
}

// Every kernel is paired with each team size and both flags. The order must match StepConfig's
// fields.
INSTANTIATE_TEST_SUITE_P(KernelsAndTeams, StepKernels,
                         testing::Combine(testing::ValuesIn(kKernels), testing::Values(1, 2, 3, 0), testing::Bool()),
                         [](const testing::TestParamInfo<StepConfig>& info) { return config_name(info.param); });

TEST(StepSchedule, PointersExchangedOncePerGeneration) {
    life_data2* const first = data1;
    life_data2* const second = data2;
    for (bool skipping : {false, true}) {
        StepSetup setup({step_kernel(), 0, skipping});
        for (int n : {-5, 0, 1, 2, 3, 13, 16, 17, 100}) {
            SCOPED_TRACE((skipping ? "skipping, step(" : "plain, step(") + std::to_string(n) + ")");
            data1 = first;
            data2 = second;
            std::srand(5);
            data1->set_random();
            const life_data2 start = *data1;
            step(n);
            // The sign test is needed because -5 & 1 is 1 as well.
            const bool exchanged = n > 0 && (n & 1);
            EXPECT_EQ(data1, exchanged ? second : first);
            EXPECT_EQ(data2, exchanged ? first : second);
            if (n <= 0) {
                EXPECT_TRUE(same(*data1, start));
            }
        }
    }
    // Later tests use these globals, so they are put back even if an exchange above went wrong.
    data1 = first;
    data2 = second;
}

TEST(StepSchedule, StripKernelMatchesReference) {
    const World& w = worlds()[0];
    *data1 = w.start;
    // The eight strips together cover the world. The pointers are not exchanged here, so the
    // result is read from data2.
    for (int s = 0; s < 8; ++s) step_strip(s);
    EXPECT_TRUE(same(*data2, w.after.at(1)));
}

}  // namespace
