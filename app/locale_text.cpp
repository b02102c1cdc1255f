// SPDX-License-Identifier: MIT
#include "locale_text.h"

#include <cwchar>

namespace LocaleText {

// Turns bytes of the current locale into code points, and code points into UTF-8, with U+FFFD for
// whatever is invalid on either side. Decode needs the locale to be set beforehand, since mbrtowc
// reads it. Each turn consumes at least one byte, so the loop ends on any input.
std::u32string Decode(std::string_view bytes) {
    std::u32string text;
    std::mbstate_t state{};
    while (!bytes.empty()) {
        wchar_t character = 0;
        std::size_t length = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
            // Not a character, or one cut short: the first byte stands alone.
            state = std::mbstate_t{};
            // Decoding resumes at the very next byte, so in a UTF-8 locale a lone C3 before "a"
            // costs one mark and keeps the "a".
            text.push_back(kReplacementCharacter);
            length = 1;
        } else {
            // A NUL cannot be in a file name, but would read as a zero length.
            text.push_back(static_cast<char32_t>(character));
            length = length == 0 ? 1 : length;
        }
        bytes.remove_prefix(length);
    }
    return text;
}

std::string ToUtf8(std::u32string_view text) {
    std::string bytes;
    for (char32_t c : text) {
        // Surrogates and values past 0x10FFFF have no UTF-8 form.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = kReplacementCharacter;
        }
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // U+20AC, for example, splits into 2, 02 and 2C, giving E2 82 AC.
            bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (c >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return bytes;
}

}  // namespace LocaleText
