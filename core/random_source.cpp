// SPDX-License-Identifier: MIT
#include "random_source.h"

// Steps a wrapping 32-bit state and scales it to a bounded draw.
RandomGenerator RandomSource;

std::uint16_t RandomGenerator::Draw(std::uint16_t bound) {
    state_ = state_ * 134775813u + 1u;
    return static_cast<std::uint16_t>((std::uint64_t{state_} * bound) >> 32);
}
