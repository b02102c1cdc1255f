// SPDX-License-Identifier: MIT
#include "entry.h"

#include <algorithm>
#include <string>

#include "entry_display.h"
#include "exceptions.h"
#include "integer_text.h"

std::int16_t RunningTotal = 0;

namespace {

// Kept out of line so that the address it records is the failing division's, which the error
// report names.
[[noreturn, gnu::noinline]] void RaiseDivByZero() {
    throw EDivByZero("Division by zero", __builtin_return_address(0));
}

// Two's-complement arithmetic on 32 bits, done unsigned so that overflow wraps by definition.
std::int32_t Combine(std::int32_t total, std::int32_t operand, Operator op) {
    const auto t = static_cast<std::uint32_t>(total);
    const auto v = static_cast<std::uint32_t>(operand);
    switch (op) {
        case Operator::Add:
            return static_cast<std::int32_t>(t + v);
        case Operator::Subtract:
            return static_cast<std::int32_t>(t - v);
        case Operator::Multiply:
            return static_cast<std::int32_t>(t * v);
        case Operator::Divide:
            if (operand == 0) {
                RaiseDivByZero();
            }
            // total is a widened 16-bit value, so INT32_MIN / -1 cannot occur.
            return total / operand;
    }
    return total;
}

}  // namespace

void AppendToEntry(EntryDisplay& display, char ch) {
    std::string text = display.Text();
    text.push_back(ch);
    text.resize(std::min(text.size(), EntryDisplay::kCapacity));
    display.SetText(text);
}

void ApplyOperator(EntryDisplay& display, Operator op) {
    const std::int32_t operand = ParseInteger(display.Text());
    const std::int32_t result = Combine(RunningTotal, operand, op);
    RunningTotal = static_cast<std::int16_t>(static_cast<std::uint16_t>(result));
    display.SetText({});
}

void ShowTotal(EntryDisplay& display) {
    display.SetText(FormatInteger(RunningTotal));
}

void ClearEntry(EntryDisplay& display) {
    display.SetText({});
}
