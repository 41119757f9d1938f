/*
 * Checks that step(5) gives the same grid, bit for bit, as step_literal(5) from one random world.
 */
#include "life.h"
#include "step_literal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(CoreSmoke, StepMatchesLiteralForm) {
    std::srand(1);
    data1->set_random();
    life_data2 start = *data1;
    step(5);
    life_data2 fast = *data1;
    *data1 = start;
    step_literal(5);
    EXPECT_EQ(0, std::memcmp(fast.data, data1->data, sizeof fast.data));
}
