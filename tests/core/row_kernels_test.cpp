// Each build of the row kernel on scratch rows, against the per-cell
// reference: the whole torus, and row ranges of it with the rows outside
// the range left as they were.
#include "reference_life.h"
#include "step_kernels.h"
#include "step_rows.h"
#include "world_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

namespace step_kernels {
// Found by argument-dependent lookup: a build is named in test output.
void PrintTo(const Build& b, std::ostream* os) { *os << b.name; }
}  // namespace step_kernels

namespace {

using step_kernels::Build;
using step_rows::kRowQwords;
constexpr int kRows = 1024;

// The torus in scratch rows, with row -1 a copy of row 1023 and row 1024 of
// row 0, so that the kernel may compute any range of rows 0..1023.
struct alignas(64) Rows {
    uint64_t qwords[step_rows::buffer_qwords(kRows + 2)];
    uint64_t* row0() { return qwords + step_rows::kLead + kRowQwords; }
    uint64_t* row(int r) { return row0() + r * kRowQwords; }
    const uint64_t* row(int r) const { return qwords + step_rows::kLead + (r + 1) * kRowQwords; }

    void load(const ReferenceLife& world) {
        std::memset(qwords, 0, sizeof qwords);
        for (int r = -1; r <= kRows; ++r)
            for (int c = 0; c < kRows; ++c)
                if (world.at(r, c)) row(r)[c / 64] |= uint64_t{1} << (c % 64);
    }
    bool alive(int r, int c) { return (row(r)[c / 64] >> (c % 64)) & 1; }
};

bool row_matches(Rows& rows, int r, const ReferenceLife& world) {
    for (int c = 0; c < kRows; ++c)
        if (rows.alive(r, c) != (world.at(r, c) != 0)) return false;
    return true;
}

class RowKernels : public testing::TestWithParam<Build> {
protected:
    void SetUp() override {
        if (!GetParam().processor_has()) GTEST_SKIP() << "this processor has no " << GetParam().name;
        fill_random(*data1, 0.5, 41);
        // Gliders across the row's wrap and the qword edges of the 256- and
        // 512-bit registers, on a dead band so that they stay gliders.
        for (int r = 200; r < 240; ++r)
            for (int c = 0; c < kRows; ++c) data1->set(r, c, false);
        for (int col : {1022, 255, 511, 63})
            place(*data1, {{210, col + 1}, {211, col + 2}, {212, col}, {212, col + 1}, {212, col + 2}});
        before_.load(*data1);
        after_ = before_;
        after_.step();
        cur_.load(before_);
    }

    ReferenceLife before_, after_;
    Rows cur_, next_;
};

TEST_P(RowKernels, WholeTorusMatchesReference) {
    std::memset(next_.qwords, 0xA5, sizeof next_.qwords);
    GetParam().function(cur_.row0(), next_.row0(), 0, kRows - 1);
    for (int r = 0; r < kRows; ++r) ASSERT_TRUE(row_matches(next_, r, after_)) << "row " << r;
}

TEST_P(RowKernels, RowRangesWriteOnlyTheirRows) {
    const std::pair<int, int> ranges[] = {{0, 0}, {5, 5}, {10, 11}, {10, 12}, {3, 100}, {205, 217}, {1000, 1023}};
    for (auto [first, last] : ranges) {
        SCOPED_TRACE(testing::Message() << "rows " << first << ".." << last);
        std::memset(next_.qwords, 0xA5, sizeof next_.qwords);
        const Rows untouched = next_;
        GetParam().function(cur_.row0(), next_.row0(), first, last);
        for (int r = -1; r <= kRows; ++r) {
            if (r >= first && r <= last)
                EXPECT_TRUE(row_matches(next_, r, after_)) << "row " << r;
            else
                EXPECT_EQ(0, std::memcmp(next_.row(r), untouched.row(r), 8 * kRowQwords))
                    << "row " << r << " written";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, RowKernels, testing::ValuesIn(step_kernels::kBuilds),
                         [](const testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

}  // namespace
