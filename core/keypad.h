// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

#include "entry.h"

class EntryDisplay;

// The seventeen keys of the keypad in the order of their names, Button1 to Button17: what each
// shows, which handlers the layout binds to it, what it does and how it is described to a screen
// reader. The window, its tests and the fuzzer all read the keys from here.
struct KeypadKey {
    enum class Action { Append, Apply, ShowTotal, Clear };

    std::string_view name;
    char caption;
    std::string_view clickHandler;
    std::string_view mouseMoveHandler;
    Action action;
    Operator op;  // for Apply
    std::string_view description;
};

inline constexpr std::array<KeypadKey, 17> Keypad = {{
    {"Button1", '1', "Button1Click", "Button1MouseMove", KeypadKey::Action::Append, {}, "One"},
    {"Button2", '2', "Button2Click", "Button2MouseMove", KeypadKey::Action::Append, {}, "Two"},
    {"Button3", '3', "Button3Click", "Button3MouseMove", KeypadKey::Action::Append, {}, "Three"},
    {"Button4", '4', "Button4Click", "Button4MouseMove", KeypadKey::Action::Append, {}, "Four"},
    {"Button5", '5', "Button5Click", "Button5MouseMove", KeypadKey::Action::Append, {}, "Five"},
    {"Button6", '6', "Button6Click", "Button6MouseMove", KeypadKey::Action::Append, {}, "Six"},
    {"Button7", '7', "Button7Click", "Button7MouseMove", KeypadKey::Action::Append, {}, "Seven"},
    {"Button8", '8', "Button8Click", "Button8MouseMove", KeypadKey::Action::Append, {}, "Eight"},
    {"Button9", '9', "Button9Click", "Button9MouseMove", KeypadKey::Action::Append, {}, "Nine"},
    {"Button10", '0', "Button10Click", "Button10MouseMove", KeypadKey::Action::Append, {}, "Zero"},
    {"Button11", '.', "Button11Click", "Button11MouseMove", KeypadKey::Action::Append, {}, "Point"},
    {"Button12", '+', "Button12Click", "Button12MouseMove", KeypadKey::Action::Apply, Operator::Add,
     "Add"},
    {"Button13", '-', "Button13Click", "Button13MouseMove", KeypadKey::Action::Apply,
     Operator::Subtract, "Subtract"},
    {"Button14", '*', "Button14Click", "Button14MouseMove", KeypadKey::Action::Apply,
     Operator::Multiply, "Multiply"},
    {"Button15", '/', "Button15Click", "Button15MouseMove", KeypadKey::Action::Apply,
     Operator::Divide, "Divide"},
    {"Button16",
     '=',
     "Button16Click",
     "Button16MouseMove",
     KeypadKey::Action::ShowTotal,
     {},
     "Show total"},
    {"Button17",
     'C',
     "Button17Click",
     "Button17MouseMove",
     KeypadKey::Action::Clear,
     {},
     "Clear entry"},
}};

// Runs the key's operation on the display, as its click handler does.
void PressKey(EntryDisplay& display, const KeypadKey& key);

// The key that shows caption; nullptr when no key does.
const KeypadKey* KeyWithCaption(char caption);
