// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// An empty element with attributes a0='0', a1='1' and so on.
inline std::string ElementWithAttributes(std::size_t count) {
    std::string element = "<e";
    for (std::size_t i = 0; i < count; ++i) {
        element += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    }
    return element + "/>";
}
