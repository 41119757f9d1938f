// The step's team hands every item of a call to exactly one piece, and a
// thread that never turns up loses nothing.
#include "step_team.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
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

// A share names its items in 16 bits; a call of more runs whole on the
// caller rather than losing the items above them.
TEST(StepTeam, MoreItemsThanAShareCanNameAllRunOnce) {
    for (int items : {step_team::kMaxItems, step_team::kMaxItems + 1, 3 * step_team::kMaxItems}) {
        SCOPED_TRACE(std::to_string(items) + " items");
        Tally tally(items);
        tally.threads = 4;
        step_team::run(4, items, 1, count_piece, &tally);
        for (int i = 0; i < items; ++i) ASSERT_EQ(1, tally.visits[i].load()) << "item " << i;
        EXPECT_EQ(0, tally.bad_slots.load());
    }
}

// Redoable pieces: read() notes the piece in the slot's own memory, and
// commit() counts it, by item.
struct RedoTally {
    std::vector<std::atomic<int>> commits;
    std::vector<std::atomic<int>> committed_by;
    std::atomic<int> first_piece_computes{0};
    int stalled_computes = 0;  // of the piece at item 0, the first this many stop
    std::atomic<bool> gave_up{false};
    std::atomic<int> stopped{0};  // threads stopped in compute() now
    explicit RedoTally(int items) : commits(items), committed_by(items) {}
};

struct SlotNote {
    RedoTally* tally;
    int begin, end;
};
SlotNote notes[step_team::kMaxThreads];

void note_piece(const void* context, int begin, int end, int slot) {
    notes[slot] = {static_cast<RedoTally*>(const_cast<void*>(context)), begin, end};
}

void compute_piece(int slot) {
    const SlotNote& note = notes[slot];
    RedoTally& tally = *note.tally;
    if (note.begin != 0 || tally.first_piece_computes++ >= tally.stalled_computes) return;
    // The thread that claimed item 0 (and the first that redoes it) stops
    // here, as if its processor were taken away, until another thread has
    // written the piece out.
    ++tally.stopped;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tally.commits[0].load() == 0)
        if (std::chrono::steady_clock::now() > give_up) {
            tally.gave_up = true;
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    --tally.stopped;  // the last this thread touches of the tally
}

void commit_piece(int slot) {
    const SlotNote& note = notes[slot];
    for (int i = note.begin; i < note.end; ++i) {
        ++note.tally->commits[i];
        note.tally->committed_by[i] = slot;
    }
}

const step_team::RedoablePieces counted{note_piece, compute_piece, commit_piece};

TEST(StepTeam, EveryRedoableItemIsWrittenOutOnce) {
    for (int threads : {1, 2, 4, 15, step_team::kMaxThreads})
        for (int items : {1, 16, 256}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(items) + " items");
            for (int call = 0; call < 50; ++call) {
                RedoTally tally(items);
                step_team::run_redoable(threads, items, 8, counted, &tally);
                for (int i = 0; i < items; ++i) ASSERT_EQ(1, tally.commits[i].load()) << "item " << i;
            }
        }
}

TEST(StepTeam, APieceStoppedMidwayIsRedoneByAnotherThread) {
    for (int stalled : {1, 2})
        for (int threads : {stalled + 1, 4, 15}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(stalled) + " stopped");
            // A stopped thread may look at its tally after the call (by the
            // time it runs again); so every tally outlives the test.
            static std::deque<RedoTally> tallies;
            RedoTally& tally = tallies.emplace_back(256);
            tally.stalled_computes = stalled;
            step_team::run_redoable(threads, 256, 8, counted, &tally);
            for (int i = 0; i < 256; ++i) ASSERT_EQ(1, tally.commits[i].load()) << "item " << i;
            EXPECT_FALSE(tally.gave_up.load()) << "the call waited for a stopped thread";
            EXPECT_GT(tally.first_piece_computes.load(), stalled);
            // The stopped threads may still be on their way out; they write nothing.
            while (tally.stopped.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(1, tally.commits[0].load());
        }
}

// Pieces whose compute() takes a microsecond an item, two on slot 1: the
// paces of a small team differ, its shares follow them, and no piece may
// outgrow the memory each slot has for one.
struct PacedTally {
    std::vector<std::atomic<int>> commits;
    std::atomic<int> largest{0};  // the largest piece any slot read
    explicit PacedTally(int items) : commits(items) {}
};
SlotNote paced_notes[step_team::kMaxThreads];
PacedTally* paced_tally = nullptr;

void note_paced(const void*, int begin, int end, int slot) {
    paced_notes[slot] = {nullptr, begin, end};
    int seen = paced_tally->largest.load();
    while (end - begin > seen && !paced_tally->largest.compare_exchange_weak(seen, end - begin)) {
    }
}

void compute_paced(int slot) {
    const SlotNote& note = paced_notes[slot];
    const auto per_item = std::chrono::microseconds(slot == 1 ? 2 : 1);
    const auto until = std::chrono::steady_clock::now() + (note.end - note.begin) * per_item;
    while (std::chrono::steady_clock::now() < until) {
    }
}

void commit_paced(int slot) {
    for (int i = paced_notes[slot].begin; i < paced_notes[slot].end; ++i) ++paced_tally->commits[i];
}

TEST(StepTeam, SharesThatFollowPacesStayWithinTheBound) {
    const step_team::RedoablePieces paced{note_paced, compute_paced, commit_paced};
    for (int threads : {2, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const int items = 256;
        // Each slot's memory is sized for this much (see step_bands.cpp).
        const int most = int(float(items) * step_team::kMaxShareWeight / float(threads)) + 1;
        for (int call = 0; call < 60; ++call) {
            PacedTally tally(items);
            paced_tally = &tally;
            step_team::run_redoable(threads, items, 8, paced, &tally);
            for (int i = 0; i < items; ++i) ASSERT_EQ(1, tally.commits[i].load()) << "item " << i;
            EXPECT_LE(tally.largest.load(), most);
        }
    }
}

// One item a thread, each piece held until every slot has one: a call that
// only ends once every helper has joined it. Helpers asleep before it must
// all be woken, however many sleep.
struct Gathering {
    std::atomic<int> arrived{0};
    std::atomic<bool> gave_up{false};
    int threads = 1;
};

void wait_for_everyone(const void* context, int, int, int) {
    auto& gathering = *static_cast<Gathering*>(const_cast<void*>(context));
    ++gathering.arrived;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (gathering.arrived.load() < gathering.threads)
        if (std::chrono::steady_clock::now() > give_up) {
            gathering.gave_up = true;
            return;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
}

TEST(StepTeam, EverySleepingHelperWakesForACallThatNeedsIt) {
    for (int threads : {2, 3, 8, 15, step_team::kMaxThreads})
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::to_string(threads) + " threads, round " + std::to_string(round));
            // Idle for longer than helpers spin: every one of them sleeps.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Gathering gathering;
            gathering.threads = threads;
            step_team::run(threads, threads, 1, wait_for_everyone, &gathering);
            EXPECT_FALSE(gathering.gave_up.load()) << "a helper slept through the call";
        }
}

}  // namespace
