// SPDX-License-Identifier: MIT
#pragma once

#include "entry.h"
#include "entry_display.h"

// Presses a key of the keypad by its caption ("0"-"9", ".", "+", "-", "*", "/", "=", "C"), as
// the window's click handlers do.
inline void PressKey(EntryDisplay& display, char caption) {
    switch (caption) {
        case '+':
            return ApplyOperator(display, Operator::Add);
        case '-':
            return ApplyOperator(display, Operator::Subtract);
        case '*':
            return ApplyOperator(display, Operator::Multiply);
        case '/':
            return ApplyOperator(display, Operator::Divide);
        case '=':
            return ShowTotal(display);
        case 'C':
            return ClearEntry(display);
        default:
            return AppendToEntry(display, caption);
    }
}
