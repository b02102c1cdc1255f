// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "entry_display.h"

// A display that is just a string, counting the writes so a test can tell that a failed
// operation wrote nothing.
class StringDisplay : public EntryDisplay {
public:
    std::string Text() const override { return text; }
    void SetText(std::string_view newText) override {
        text = newText;
        ++writes;
    }

    std::string text;
    int writes = 0;
};
