// SPDX-License-Identifier: MIT
// Feeds arbitrary key sequences to the calculator core and checks what must always hold.
// Each input byte is a key: its value modulo 18 picks one of the 17 keys of the keypad in their
// order, or 17, which presses the next key 60 times (to reach full displays).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "entry.h"
#include "exceptions.h"
#include "integer_text.h"
#include "keypad.h"
#include "string_display.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void Press(StringDisplay& display, const KeypadKey& key) {
    const std::string displayBefore = display.text;
    const int writesBefore = display.writes;
    const std::int16_t totalBefore = RunningTotal;
    try {
        PressKey(display, key);
    } catch (const Exception& error) {
        // A failed operation changed nothing, and says why in at most 255 characters.
        Require(display.text == displayBefore && display.writes == writesBefore);
        Require(RunningTotal == totalBefore);
        Require(error.Message().size() <= Exception::kMaxMessageLength);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RunningTotal = 0;
    StringDisplay display;
    for (std::size_t i = 0; i < size; ++i) {
        constexpr int kRepeatKey = Keypad.size();
        const int key = data[i] % (kRepeatKey + 1);
        const int repeat = key == kRepeatKey && i + 1 < size ? 60 : 1;
        const int pressed =
            key == kRepeatKey ? (i + 1 < size ? data[++i] % kRepeatKey : kRepeatKey - 1) : key;
        for (int n = 0; n < repeat; ++n) {
            Press(display, Keypad[pressed]);
            Require(display.text.size() <= 255);
            Require(RunningTotal >= -32768 && RunningTotal <= 32767);
        }
    }
    Require(ParseInteger(FormatInteger(RunningTotal)) == RunningTotal);
    if (size >= 4) {
        const auto value = static_cast<std::int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                     static_cast<std::uint32_t>(data[3]) << 24);
        Require(ParseInteger(FormatInteger(value)) == value);
    }
    return 0;
}
