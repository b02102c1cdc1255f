// SPDX-License-Identifier: MIT
#include "keypad.h"

#include <algorithm>

// Turns a Keypad entry into the matching operation on the display; op is read only for Apply, and
// exceptions from ApplyOperator pass through to the caller.
void PressKey(EntryDisplay& display, const KeypadKey& key) {
    switch (key.action) {
        case KeypadKey::Action::Append:
            return AppendToEntry(display, key.caption);
        case KeypadKey::Action::Apply:
            return ApplyOperator(display, key.op);
        case KeypadKey::Action::ShowTotal:
            return ShowTotal(display);
        case KeypadKey::Action::Clear:
            return ClearEntry(display);
    }
}

// Matching is case-sensitive, and the result points into the static Keypad table.
const KeypadKey* KeyWithCaption(char caption) {
    const auto* key = std::find_if(Keypad.begin(), Keypad.end(),
                                   [caption](const KeypadKey& k) { return k.caption == caption; });
    return key == Keypad.end() ? nullptr : key;
}
