#include "core/Gb18030.h"

#include "core/Messages.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace hyetra {

namespace {

struct Gb18030FourByteRun {
    char32_t first;      // code point
    std::uint32_t index; // linear number of the first code's four bytes
    std::uint32_t length;
};

#include "core/Gb18030Table.inc"

constexpr unsigned FirstLead = 0x81;
constexpr unsigned TrailsPerLead = 190; // 0x40..0x7E, 0x80..0xFE
// The linear numbers of four-byte codes: b1 0x81.., b2 0x30..0x39, b3 0x81..0xFE, b4 0x30..0x39.
constexpr std::uint32_t FourByteB4 = 10;
constexpr std::uint32_t FourByteB3 = 126 * FourByteB4;
constexpr std::uint32_t FourByteB2 = 10 * FourByteB3;
// Beyond the BMP, code points follow one another from 0x90308130.
constexpr unsigned SupplementaryFirstLead = 0x90;

// The next code point of `text` from `at`, which moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t &at)
{
    const std::optional<char32_t> code = NextUtf8CodePoint(text, at);
    if (!code)
        throw std::invalid_argument("GB18030: the text is not UTF-8");
    return *code;
}

// The characters with a two-byte code (lead byte high, trail byte low): most in the BMP, by
// code point (0: none), and a few beyond it.
struct TwoByteTable {
    std::vector<std::uint16_t> bmp = std::vector<std::uint16_t>(0x10000, 0);
    std::vector<std::pair<char32_t, std::uint16_t>> beyondBmp;

    std::uint16_t CodeOf(char32_t c) const
    {
        if (c < 0x10000)
            return bmp[c];
        for (const auto &[character, code] : beyondBmp)
            if (character == c)
                return code;
        return 0;
    }
};

const TwoByteTable &TwoByteCodes()
{
    static const TwoByteTable codes = [] {
        TwoByteTable table;
        for (unsigned lead = 0; lead < std::size(Gb18030TwoByteRows); ++lead) {
            const std::string_view row = Gb18030TwoByteRows[lead];
            std::size_t at = 0;
            for (unsigned slot = 0; slot < TrailsPerLead; ++slot) {
                const char32_t c = NextCodePoint(row, at);
                const unsigned trail = 0x40 + slot + (slot >= 0x3F ? 1 : 0); // 0x7F is no trail
                const auto code = static_cast<std::uint16_t>((FirstLead + lead) << 8 | trail);
                if (c == U'?')
                    continue;
                if (c < 0x10000)
                    table.bmp[c] = code;
                else
                    table.beyondBmp.emplace_back(c, code);
            }
        }
        return table;
    }();
    return codes;
}

void AppendFourBytes(std::string &out, unsigned firstLead, std::uint32_t index)
{
    out += static_cast<char>(firstLead + index / FourByteB2);
    out += static_cast<char>(0x30 + index / FourByteB3 % 10);
    out += static_cast<char>(0x81 + index / FourByteB4 % 126);
    out += static_cast<char>(0x30 + index % 10);
}

std::string CodePointText(char32_t c)
{
    char text[12];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c));
    return text;
}

} // namespace

std::string Gb18030FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, at);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::uint16_t code = TwoByteCodes().CodeOf(c); code != 0) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else if (c >= 0x10000) {
            AppendFourBytes(out, SupplementaryFirstLead, c - 0x10000);
        } else {
            const auto *run = std::upper_bound(std::begin(Gb18030FourByteRuns), std::end(Gb18030FourByteRuns), c,
                                               [](char32_t code, const Gb18030FourByteRun &r) { return code < r.first; });
            if (run == std::begin(Gb18030FourByteRuns) || c - (run - 1)->first >= (run - 1)->length)
                throw THyetraError({TMessageId::CharacterNotInGb18030, {CodePointText(c)}});
            --run;
            AppendFourBytes(out, FirstLead, run->index + (c - run->first));
        }
    }
    return out;
}

} // namespace hyetra
