// The team's size follows the speed of its batches: it finds the size that
// runs fastest, and a machine where the whole team is fastest keeps it.
#include "team_sizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using step_team::TeamSizer;

// Seconds for one batch of 13 generations with `threads` threads.
using Machine = std::function<double(int threads)>;

// Runs `batches` batches and returns the sizes used, batch by batch.
std::vector<int> run(TeamSizer& sizer, int most, const Machine& machine, int batches) {
    std::vector<int> sizes;
    for (int i = 0; i < batches; ++i) {
        const int threads = sizer.size(most);
        sizes.push_back(threads);
        sizer.record(machine(threads), 13);
    }
    return sizes;
}

// A quiet machine: work shared perfectly, a little cost a thread.
double quiet(int threads) { return 150e-6 / threads + 1e-6 * threads; }

// A quiet machine where a thread costs more: 150/t + 3t is least at 7 and
// the whole team (55) 30% slower, so a sizer must leave it; sizes 5 to 11
// are within the margin of the best.
double costly_threads(int threads) { return 150e-6 / threads + 3e-6 * threads; }

// A machine whose processors are often taken away: beyond a few threads,
// one of them is usually stopped in the middle of its rows.
double shared_host(int threads) { return 150e-6 / threads + (threads > 4 ? 300e-6 * (threads - 4) : 0); }

int share_at(const std::vector<int>& sizes, int from, int size) {
    int n = 0;
    for (size_t i = from; i < sizes.size(); ++i) n += sizes[i] == size;
    return n;
}

TEST(TeamSizer, FindsTheFastestSize) {
    struct Case {
        const char* name;
        Machine machine;
        int most;
        int best;
    };
    const Case cases[] = {
        // 150/t + t is least at 12, only 2% below the whole team.
        {"quiet machine", quiet, 15, 12},
        {"costly threads", costly_threads, 15, 7},
        {"busy host", shared_host, 15, 4},
        {"one processor", quiet, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamSizer sizer;
        const std::vector<int> sizes = run(sizer, c.most, c.machine, 40 * TeamSizer::kWindowBatches);
        // Once settled, nearly every batch runs at a size that no probe
        // could beat by the margin: no slower than the best by more.
        const int late = 20 * TeamSizer::kWindowBatches;
        int near_best = 0;
        for (size_t i = late; i < sizes.size(); ++i)
            near_best += c.machine(sizes[i]) <= TeamSizer::kMargin * c.machine(c.best);
        EXPECT_GE(near_best, 0.9 * (sizes.size() - late));
        for (int s : sizes) {
            EXPECT_GE(s, 1);
            EXPECT_LE(s, c.most);
        }
    }
}

TEST(TeamSizer, AQuietMachineKeepsTheWholeTeam) {
    // Where every thread helps, probes of smaller teams always lose, and
    // come less and less often.
    TeamSizer sizer;
    const auto linear = [](int threads) { return 150e-6 / threads; };
    const std::vector<int> sizes = run(sizer, 15, linear, 200 * TeamSizer::kWindowBatches);
    EXPECT_GE(share_at(sizes, 0, 15), 0.95 * sizes.size());
    EXPECT_GE(share_at(sizes, 100 * TeamSizer::kWindowBatches, 15), 0.96 * (sizes.size() - 100 * TeamSizer::kWindowBatches));
}

TEST(TeamSizer, ANewLimitStartsAgainFromIt) {
    TeamSizer sizer;
    run(sizer, 15, shared_host, 40 * TeamSizer::kWindowBatches);
    EXPECT_EQ(2, sizer.size(2));
    EXPECT_EQ(15, sizer.size(15));
}

}  // namespace
