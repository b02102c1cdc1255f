// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

#include "entry_display.h"
#include "keypad.h"

// Presses the keypad's key with this caption, as the window's click handler does.
inline void PressKey(EntryDisplay& display, char caption) {
    const KeypadKey* key = KeyWithCaption(caption);
    if (!key) {
        throw std::invalid_argument("no key shows this caption");
    }
    PressKey(display, *key);
}
