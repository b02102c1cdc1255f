// SPDX-License-Identifier: MIT
#include "key_jump.h"

#include <QWidget>

#include <cstdint>

#include "random_source.h"

namespace {

constexpr std::uint16_t kStepChoices = 23;
constexpr int kLargestStep = 11;

// Positions are signed 16-bit values: the sum wraps as such.
int Coordinate(int value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

int Step() {
    return RandomSource.Draw(kStepChoices) - kLargestStep;
}

}  // namespace

void JumpKey(QWidget& key) {
    const int dy = Step();
    key.move(key.x(), Coordinate(key.y() + dy));
    const int dx = Step();
    key.move(Coordinate(key.x() + dx), key.y());
}
