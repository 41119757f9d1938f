// The step's team hands every item of a call to exactly one piece, and a
// thread that never turns up loses nothing.
#include "step_team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

struct Tally {
    std::vector<std::atomic<int>> visits;
    std::atomic<int> short_pieces{0};
    std::atomic<int> bad_slots{0};
    int threads = 1;
    int min_piece = 1;
    explicit Tally(int items) : visits(items) {}
};

void count_piece(const void* context, int begin, int end, int slot) {
    auto& tally = *static_cast<Tally*>(const_cast<void*>(context));
    const int share = static_cast<int>(tally.visits.size()) / tally.threads;
    if (end - begin < tally.min_piece && end - begin < share) ++tally.short_pieces;
    if (slot < 0 || slot >= tally.threads) ++tally.bad_slots;
    for (int i = begin; i < end; ++i) ++tally.visits[i];
}

TEST(StepTeam, EveryItemRunsExactlyOnce) {
    for (int threads : {1, 2, 3, 8, 15, step_team::kMaxThreads})
        for (int items : {0, 1, 5, 16, 100, 1024})
            for (int min_piece : {1, 16}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(items) + " items, pieces of " +
                             std::to_string(min_piece));
                // Many calls in a row, as the step makes them, so that a
                // helper still in one call would be caught taking the next.
                for (int call = 0; call < 50; ++call) {
                    Tally tally(items);
                    tally.threads = threads;
                    tally.min_piece = min_piece;
                    step_team::run(threads, items, min_piece, count_piece, &tally);
                    for (int i = 0; i < items; ++i) ASSERT_EQ(1, tally.visits[i].load()) << "item " << i;
                    EXPECT_EQ(0, tally.bad_slots.load());
                    EXPECT_EQ(0, tally.short_pieces.load());
                }
            }
}

}  // namespace
