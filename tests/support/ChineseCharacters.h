// Finding Chinese characters in UTF-8 text, for the tests that hold English outputs free of
// them: CJK punctuation (U+3000–U+303F), the unified ideographs (U+4E00–U+9FFF) and the full-width
// forms (U+FF00–U+FFEF). Used by the core, export and command-line tests.
#pragma once

#include <string>
#include <string_view>

namespace hyetra::test {

// The first Chinese character of the text with a little of what stands before it, for a
// failure message; empty when there is none. Bytes that are not UTF-8 are skipped.
inline std::string FirstChineseCharacter(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        if (length == 3 && at + 3 <= utf8.size()) {
            const char32_t code = (char32_t(lead & 0x0F) << 12) | (char32_t(utf8[at + 1] & 0x3F) << 6) |
                                  char32_t(utf8[at + 2] & 0x3F);
            if ((code >= 0x3000 && code <= 0x303F) || (code >= 0x4E00 && code <= 0x9FFF) ||
                (code >= 0xFF00 && code <= 0xFFEF)) {
                const std::size_t from = at > 40 ? at - 40 : 0;
                return std::string(utf8.substr(from, at + 3 - from));
            }
        }
        at += length;
    }
    return {};
}

} // namespace hyetra::test
