// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Names the system gives as bytes (file names) read as text: decoded character by character as
// the C library's current locale says, each byte that does not decode standing for one U+FFFD.
namespace LocaleText {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

std::u32string Decode(std::string_view bytes);

// The core's texts are UTF-8.
std::string ToUtf8(std::u32string_view text);

}  // namespace LocaleText
