// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "random_source.h"

namespace {

// Pins the generator to fixed sequences and states, so a change to its arithmetic shows at once.
// The generators made here start from state 0 and draws move the state on, so the order and number
// of draws decide the results.
std::vector<int> Draws(RandomGenerator& generator, std::uint16_t bound, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(generator.Draw(bound));
    }
    return values;
}

TEST(RandomGenerator, FirstKeyJumpDraws) {
    RandomGenerator generator;
    EXPECT_EQ(Draws(generator, 23, 12), (std::vector<int>{0, 0, 19, 4, 6, 15, 7, 3, 8, 9, 1, 10}));
}

TEST(RandomGenerator, FirstColourDrawsAndStates) {
    RandomGenerator generator;
    EXPECT_EQ(generator.State(), 0u);
    // Each colour is its state times 255 divided by 2^32, rounded down: 0x08088406 gives 8.
    const std::uint32_t states[] = {0x00000001u, 0x08088406u, 0xDC6DAC1Fu};
    const int colours[] = {0, 8, 219};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(generator.Draw(255), colours[i]) << "draw " << i;
        EXPECT_EQ(generator.State(), states[i]) << "draw " << i;
    }
}

TEST(RandomGenerator, StaysBelowItsBound) {
    RandomGenerator generator;
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(generator.Draw(1), 0);
        ASSERT_LT(generator.Draw(255), 255);
        ASSERT_LT(generator.Draw(65535), 65535);
    }
}

TEST(RandomGenerator, TheProgramsSourceStartsAtZero) {
    EXPECT_EQ(RandomSource.State(), 0u);
}

}  // namespace
