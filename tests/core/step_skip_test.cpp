// Skipping settled tiles must never change a world: scripted runs, each
// with its writes between calls, under every kernel, team and skipping
// choice, against the same script run by the plain step, which is held to
// the literal form of the step.
#include "life.h"
#include "literal_step.h"
#include "step_setup.h"
#include "step_skip.h"
#include "world_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// One move of a script: an optional write between calls, then `calls`
// calls of step(batch); the world is compared after every move.
struct Move {
    std::function<void()> write;
    int batch;
    int calls = 1;
};

struct Script {
    std::string name;
    std::function<void()> start;
    std::vector<Move> moves;
    int settled_tiles = -1;  // with skipping, at most this many active at the end
};

std::vector<Cell> shifted(std::vector<Cell> cells, int dr, int dc) {
    for (Cell& c : cells) c = {c.row + dr, c.col + dc};
    return cells;
}

// Standard objects, top-left corner at (0, 0).
const std::vector<Cell> kGliderSE = {{0, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
const std::vector<Cell> kGliderNW = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 1}};
const std::vector<Cell> kLwssEast = {{0, 1}, {0, 4}, {1, 0}, {2, 0}, {2, 4}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
const std::vector<Cell> kLwssSouth = {{1, 0}, {4, 0}, {0, 1}, {0, 2}, {4, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}};
const std::vector<Cell> kBlock = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
const std::vector<Cell> kBlinker = {{0, 0}, {0, 1}, {0, 2}};

// A pulsar (period 3) with its centre at (0, 0).
std::vector<Cell> pulsar() {
    std::vector<Cell> cells;
    for (int a : {2, 3, 4})
        for (int b : {1, 6})
            for (int sr : {-1, 1})
                for (int sc : {-1, 1}) {
                    cells.push_back({sr * a, sc * b});
                    cells.push_back({sr * b, sc * a});
                }
    return cells;
}

void place_all(const std::vector<Cell>& cells) { place(*data1, cells); }

// Blocks and blinkers on a coarse lattice, some on tile and strip edges,
// and one pulsar centred on a tile corner: period 6 when undisturbed.
void settled_world() {
    data1->set_clear();
    for (int r = 7; r < 1024; r += 61)
        for (int c = 5; c < 1024; c += 97) place_all(shifted((r + c) % 2 ? kBlock : kBlinker, r, c));
    place_all(shifted(pulsar(), 160, 384));
}

// The same lattice without the pulsar: once settled, no tile is active and
// a call is one look at data1 and the grids' parity.
void period2_world() {
    data1->set_clear();
    for (int r = 7; r < 1024; r += 61)
        for (int c = 5; c < 1024; c += 97) place_all(shifted((r + c) % 2 ? kBlock : kBlinker, r, c));
}

// Every batch size up to 40 and some far beyond, twice over, with writes
// that wake a tile and let the world settle again.
std::vector<Move> period2_moves() {
    std::vector<Move> moves = {{nullptr, 13, 2}};
    std::vector<int> batches;
    for (int n = 1; n <= 40; ++n) batches.push_back(n);
    for (int n : {63, 64, 100, 255, 1000, 1001}) batches.push_back(n);
    for (int n : batches) moves.push_back({nullptr, n});
    moves.push_back({[] { place_all(shifted(kBlinker, 400, 126)); }, 1});  // across a strip edge
    moves.push_back({[] { data1->set(7, 5, false); }, 2});  // a blinker's end: it dies
    for (int n : batches) moves.push_back({nullptr, n});
    return moves;
}

const std::vector<Script>& scripts() {
    static const std::vector<Script> all = {
        {"settling soup",
         [] {
             std::srand(11);
             data1->set_random();
         },
         std::vector<Move>(24, Move{nullptr, 13, 77}), 24},
        {"sparse soup in odd batches",
         [] { fill_random(*data1, 0.04, 12); },
         {{nullptr, 1, 5}, {nullptr, 2, 5}, {nullptr, 13, 20}, {nullptr, 16, 10}, {nullptr, 17, 10},
          {nullptr, 100, 10}, {nullptr, 13, 30}}},
        {"spaceships across tile edges, strip edges and the wrap",
         [] {
             data1->set_clear();
             place_all(shifted(kGliderSE, 30, 126));     // tile row and strip edge
             place_all(shifted(kGliderNW, 1022, 1022));  // the torus' corner
             place_all(shifted(kLwssEast, 95, 1000));    // along a tile edge, over the wrap
             place_all(shifted(kLwssSouth, 1000, 639));  // down a strip edge, over the wrap
         },
         std::vector<Move>(17, Move{nullptr, 13, 10}), 12},
        {"pulsar on a tile corner, a glider waking a block",
         [] {
             data1->set_clear();
             place_all(shifted(pulsar(), 64, 256));
             place_all(shifted(kBlock, 300, 700));
             place_all(shifted(kGliderSE, 200, 600));  // reaches the block after ~400 generations
         },
         {{nullptr, 13, 10}, {nullptr, 1, 3}, {nullptr, 13, 40}, {nullptr, 2, 1}, {nullptr, 13, 40}}, 40},
        {"writes between calls through every writer",
         settled_world,
         {{nullptr, 13, 3},
          {[] { data1->set_s(300, 300, true); }, 13},  // into a quiet tile
          {nullptr, 13, 2},
          {[] { data1->set_s(-1, 1024 + 127, true); }, 1},  // a tile corner, through the wrap
          {nullptr, 13, 3},
          {[] { data1->set_s(700, 900, true); }, 2},  // a lone cell: dies unseen by the first generation's compare
          {nullptr, 13, 3},
          {[] { place_all(shifted(kBlinker, 511, 639)); }, 13},  // beside a strip edge
          {nullptr, 13, 2},
          {[] { data1->set(68, 5, false); }, 13},  // a block loses a cell
          {nullptr, 13, 2},
          {[] { data1->data[12345] ^= 0x00F00F00u; }, 13},
          {nullptr, 13, 2},
          {[] { *data1->get_p128(64, 5) = _mm_set1_epi32(-1); }, 2},
          {nullptr, 13, 3},
          {[] { std::memset(data1->data + 20000, 0x5A, 64); }, 1},  // four rows of one strip
          {nullptr, 13, 3},
          {[] { data1->set_s(5, 5, true); data1->set_s(5, 5, false); }, 13},  // written back as it was
          {nullptr, 13, 2},
          {[] { data1->set_clear(); place_all(shifted(pulsar(), 512, 512)); }, 13},
          {nullptr, 13, 2},
          {[] { std::srand(5); data1->set_random(); }, 13},
          {[] { settled_world(); }, 13, 3},
          {[] {
               static const life_data2 glider_world = [] {
                   life_data2 g;
                   g.set_clear();
                   place(g, shifted(kGliderSE, 600, 100));
                   return g;
               }();
               *data1 = glider_world;
           },
           13, 3},
          // Which grid is current changes without a step: no grid is
          // written but data1. After a soup the step may leave out
          // tracking the tiles for a few batches: it sees this world
          // settle within eight.
          {[] { std::srand(5); data1->set_random(); }, 13},
          {[] { std::swap(data1, data2); settled_world(); }, 13, 8}},
         12},
        {"all period 2: every batch size, and writes in between",
         period2_world,
         period2_moves(), 0},
    };
    return all;
}

struct Record {
    std::vector<life_data2> worlds;  // after every move
    std::vector<bool> exchanged;     // whether data1 is the other grid by then
};

// The script with `advance(n)` for each call: step(n) unless told.
Record run(const Script& script, const std::function<void(int)>& advance = [](int n) { step(n); }) {
    life_data2* const first = data1;
    Record record;
    script.start();
    for (const Move& move : script.moves) {
        if (move.write) move.write();
        for (int i = 0; i < move.calls; ++i) advance(move.batch);
        record.worlds.push_back(*data1);
        record.exchanged.push_back(data1 != first);
    }
    return record;
}

// The script run by the plain step, full team, on the kernel step() chose:
// made once a test program, and held to the literal form by the test below.
StepConfig recorded() { return {step_kernel(), 0, false}; }
const Record& plain_record(const Script& script) {
    static std::map<std::string, Record> records;
    auto found = records.find(script.name);
    if (found == records.end()) {
        StepSetup plain(recorded());
        found = records.emplace(script.name, run(script)).first;
    }
    return found->second;
}

void expect_same_records(const Record& expected, const Record& got) {
    for (size_t i = 0; i < expected.worlds.size(); ++i) {
        ASSERT_TRUE(same_cells(expected.worlds[i], got.worlds[i])) << "after move " << i;
        ASSERT_EQ(expected.exchanged[i], got.exchanged[i]) << "after move " << i;
    }
}

// The record against the literal form of the step, which the step test holds
// to the per-cell reference: strip by strip, exchanging the grids every
// generation (on one thread: an OpenMP team costs more than it saves on
// one strip each), so an odd batch leaves them exchanged as step() does.
// Slower than step(), so once; every configuration is compared with the
// record.
TEST(StepSkipRecord, ThePlainStepFollowsTheLiteralStepThroughEveryScript) {
    for (const Script& script : scripts()) {
        SCOPED_TRACE(script.name);
        const Record literal = run(script, [](int n) { literal_step(n, 1); });
        expect_same_records(literal, plain_record(script));
    }
}

class SkippingStep : public testing::TestWithParam<StepConfig> {};

TEST_P(SkippingStep, FollowsThePlainStepThroughEveryScript) {
    if (GetParam() == recorded()) GTEST_SKIP() << "the record's own configuration: held to the literal step above";
    for (const Script& script : scripts()) {
        SCOPED_TRACE(script.name);
        const Record& expected = plain_record(script);
        StepSetup setup(GetParam());
        if (!setup.supported()) GTEST_SKIP() << "this processor has no " << step_kernel_name(std::get<0>(GetParam()));
        const Record got = run(script);
        expect_same_records(expected, got);
        if (std::get<2>(GetParam()) && script.settled_tiles >= 0) {
            EXPECT_LE(step_skip::last_active_tiles(), script.settled_tiles) << "the skipping never engaged";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KernelsTeamsSkipping, SkippingStep,
                         testing::Combine(testing::ValuesIn(kKernels), testing::Values(1, 2, 3, 0), testing::Bool()),
                         [](const testing::TestParamInfo<StepConfig>& info) { return config_name(info.param); });

}  // namespace
