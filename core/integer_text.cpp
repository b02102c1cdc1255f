// SPDX-License-Identifier: MIT
#include "integer_text.h"

#include <charconv>

#include "exceptions.h"

namespace {

// Kept out of line so that the address it records is the caller's.
[[noreturn, gnu::noinline]] void RaiseConvertError(std::string_view text) {
    std::string message;
    // The fixed wording takes 31 characters, so one allocation is enough.
    message.reserve(text.size() + 32);
    message.append("'").append(text).append("' is not a valid integer value");
    throw EConvertError(std::move(message), __builtin_return_address(0));
}

constexpr std::uint32_t kDecimalLimit = 0x10000000;  // a further digit could overflow
constexpr std::uint32_t kTopBit = 0x80000000;

// Lower case is folded first: 'a' (97) becomes 'A' (65) and gives 10. Any other character gives
// -1, which ends the digit loop.
int HexDigitValue(unsigned char c) {
    if (c >= 97) {
        c = static_cast<unsigned char>(c - 32);
    }
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::int32_t ParseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i == text.size()) {
        RaiseConvertError(text);
    }
    const bool negative = text[i] == '-';
    const bool signedText = negative || text[i] == '+';
    if (signedText && ++i == text.size()) {
        RaiseConvertError(text);
    }

    std::uint32_t value = 0;
    if (text[i] == '$') {
        if (++i == text.size()) {
            RaiseConvertError(text);
        }
        for (int digit; i < text.size() && (digit = HexDigitValue(text[i])) >= 0; ++i) {
            // A set top nibble would be shifted out, so a ninth significant digit is refused. All
            // 32 bits may be used: "$FFFFFFFF" gives -1.
            if (value & 0xF0000000u) {
                RaiseConvertError(text);
            }
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        if (negative) {
            value = 0u - value;
        }
    } else {
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Below the limit the next step reaches at most 268435455 * 10 + 9 = 2684354559, which
            // still fits 32 unsigned bits; the sign check below then narrows the range.
            if (value >= kDecimalLimit) {
                RaiseConvertError(text);
            }
            value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
        }
        if (value != 0) {
            if (negative) {
                value = 0u - value;
            }
            // The sign bit must agree with the sign written: 2147483648 sets it without a minus
            // and is refused, while -2147483648 passes. Zero skips this, so "-0" is valid.
            if (((value & kTopBit) != 0) != negative) {
                RaiseConvertError(text);
            }
        }
    }
    // Catches trailing characters, and also text with no digits at all, such as "abc".
    if (i != text.size()) {
        RaiseConvertError(text);
    }
    return static_cast<std::int32_t>(value);
}

std::string FormatInteger(std::int32_t value) {
    // The longest result, "-2147483648", has 11 characters; to_chars writes no terminator, so
    // result.ptr marks the end.
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}
