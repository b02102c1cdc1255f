// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The display's number rules: text to a signed 32-bit integer for the operator keys, and the
// running total back to text for the "=" key.

// Leading spaces, one optional sign, decimal digits or "$" and hexadecimal digits, and nothing
// else. Raises EConvertError naming the whole text when it is not such an integer.
std::int32_t ParseInteger(std::string_view text);

// The decimal form: an optional "-", the digits, no leading zeros.
std::string FormatInteger(std::int32_t value);
