// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

#include "entry.h"

class EntryDisplay;

// The seventeen keys of the keypad in the order of their names, Button1 to Button17: what each
// shows, what it does and how it is described to a screen reader. The window, its tests and the
// fuzzer all read the keys from here.
struct KeypadKey {
    enum class Action { Append, Apply, ShowTotal, Clear };

    std::string_view name;
    char caption;
    Action action;
    Operator op;  // for Apply
    std::string_view description;
};

inline constexpr std::array<KeypadKey, 17> Keypad = {{
    {"Button1", '1', KeypadKey::Action::Append, {}, "One"},
    {"Button2", '2', KeypadKey::Action::Append, {}, "Two"},
    {"Button3", '3', KeypadKey::Action::Append, {}, "Three"},
    {"Button4", '4', KeypadKey::Action::Append, {}, "Four"},
    {"Button5", '5', KeypadKey::Action::Append, {}, "Five"},
    {"Button6", '6', KeypadKey::Action::Append, {}, "Six"},
    {"Button7", '7', KeypadKey::Action::Append, {}, "Seven"},
    {"Button8", '8', KeypadKey::Action::Append, {}, "Eight"},
    {"Button9", '9', KeypadKey::Action::Append, {}, "Nine"},
    {"Button10", '0', KeypadKey::Action::Append, {}, "Zero"},
    {"Button11", '.', KeypadKey::Action::Append, {}, "Point"},
    {"Button12", '+', KeypadKey::Action::Apply, Operator::Add, "Add"},
    {"Button13", '-', KeypadKey::Action::Apply, Operator::Subtract, "Subtract"},
    {"Button14", '*', KeypadKey::Action::Apply, Operator::Multiply, "Multiply"},
    {"Button15", '/', KeypadKey::Action::Apply, Operator::Divide, "Divide"},
    {"Button16", '=', KeypadKey::Action::ShowTotal, {}, "Show total"},
    {"Button17", 'C', KeypadKey::Action::Clear, {}, "Clear entry"},
}};

// Runs the key's operation on the display, as its click handler does.
void PressKey(EntryDisplay& display, const KeypadKey& key);

// The key that shows caption; nullptr when no key does.
const KeypadKey* KeyWithCaption(char caption);
