// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

class EntryDisplay;

// The keys' arithmetic. An operator applies itself at once to the running total with the integer
// in the display and empties the display; there is no pending operator. "=" only shows the total
// and "C" only empties the display. Every operation that fails does so before changing anything.

enum class Operator { Add, Subtract, Multiply, Divide };

// Signed 16 bits, wrapping silently; 0 at start and never reset.
extern std::int16_t RunningTotal;

void AppendToEntry(EntryDisplay& display, char ch);
void ApplyOperator(EntryDisplay& display, Operator op);
void ShowTotal(EntryDisplay& display);
void ClearEntry(EntryDisplay& display);
