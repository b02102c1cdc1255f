// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// The display as the calculator sees it: a text of 8-bit characters that can be read and
// written. The window gives its edit control this face; tests give a plain string.
class EntryDisplay {
public:
    static constexpr std::size_t kCapacity = 255;

    virtual ~EntryDisplay() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
};
