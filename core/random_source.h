// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// A 32-bit linear congruential generator that always starts from the same state, so the keys'
// jumps and the colours repeat identically on every run.
class RandomGenerator {
public:
    // A whole number from 0 to bound - 1; the state is advanced before it is used.
    std::uint16_t Draw(std::uint16_t bound);

    std::uint32_t State() const { return state_; }

private:
    std::uint32_t state_ = 0;
};

// The program's one generator, shared by the fleeing keys and the colour button.
extern RandomGenerator RandomSource;
