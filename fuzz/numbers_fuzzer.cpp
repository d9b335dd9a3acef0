// The number texts. Input: 8 bytes of a double, a byte choosing N in -5..120, a byte choosing
// the decimal separator, then any text. The text goes to the two parsers; the double, the same
// mantissa moved into the range of the rounding's integer shortcut, and any double the text
// parsed to go to the rounding and the three formats.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "core/Numbers.h"

using namespace hyetra;

namespace {

std::string Show(double x, int n)
{
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "x=%.17g (%a) N=%d", x, x, n);
    return buffer;
}

// The conversion message as what() carries it: a C string, so it ends at a NUL of the text.
// The whole text is shown, control bytes as \xNN, so a NUL never cuts the message short.
std::string Message(const std::string &text, const char *kind)
{
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return "'" + shown + "' is not a valid " + kind + " value";
}

void CheckDouble(double x, int n, char separator)
{
    const double rounded = RoundToPrecision(n, x);
    const std::string general = FormatGeneral(x, separator);
    const std::string fixed = FormatFixed(x, n, separator);
    const std::string roundedText = FormatRounded(x, n, separator);
    FormatMinute(x);

    // The integer shortcut gives what the decimal text gives, to the last bit and character.
    const double byText = RoundToPrecisionByText(n, x);
    FUZZ_EXPECT(std::bit_cast<std::uint64_t>(rounded) == std::bit_cast<std::uint64_t>(byText),
                Show(x, n) + " " + Show(byText, n));
    FUZZ_EXPECT(roundedText == FormatRoundedByText(x, n, separator),
                Show(x, n) + " " + roundedText + " vs " + FormatRoundedByText(x, n, separator));
    FUZZ_EXPECT(general == FormatGeneralByText(x, separator),
                Show(x, n) + " " + general + " vs " + FormatGeneralByText(x, separator));

    if (!std::isfinite(x)) {
        FUZZ_EXPECT(std::isnan(x) ? std::isnan(rounded) : rounded == x, Show(x, n));
        FUZZ_EXPECT(general == fixed && fixed == roundedText, Show(x, n));
        return;
    }

    FUZZ_EXPECT(std::isfinite(rounded), Show(x, n));
    // Rounding what is already rounded changes nothing.
    FUZZ_EXPECT(RoundToPrecision(n, rounded) == rounded, Show(x, n));
    FUZZ_EXPECT(roundedText == FormatFixed(rounded, n, separator),
                Show(x, n) + " " + roundedText + " vs " + FormatFixed(rounded, n, separator));

    // The general format reads back, to a double that writes the same text.
    double back = 0;
    try {
        back = ParseFloat(general, separator);
    } catch (const ConversionError &error) {
        fuzz::Fail(__FILE__, __LINE__, "the general format reads back",
                   Show(x, n) + " " + error.what());
    }
    FUZZ_EXPECT(FormatGeneral(back, separator) == general, Show(x, n) + " " + general);

    // So does the fixed format.
    try {
        ParseFloat(fixed, separator);
    } catch (const ConversionError &error) {
        fuzz::Fail(__FILE__, __LINE__, "the fixed format reads back",
                   Show(x, n) + " " + error.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::uint8_t head[10] = {};
    std::memcpy(head, data, std::min(size, sizeof head));
    double x;
    std::memcpy(&x, head, sizeof x);
    const int n = head[8] % 126 - 5;
    const char separator = (head[9] & 1) ? ',' : '.';
    const std::string text = size > sizeof head
                                 ? std::string(reinterpret_cast<const char *>(data) + sizeof head,
                                               size - sizeof head)
                                 : std::string();

    CheckDouble(x, n, separator);
    // The mantissa again between 2^-30 and 2^54, a little beyond the shortcut's range on both
    // sides; the top byte of x chooses where.
    int exponent = 0;
    CheckDouble(std::ldexp(std::frexp(x, &exponent), head[7] % 84 - 29), n, separator);

    try {
        const double parsed = ParseFloat(text, separator);
        FUZZ_EXPECT(std::isfinite(parsed), text);
        CheckDouble(parsed, n, separator);
    } catch (const ConversionError &error) {
        FUZZ_EXPECT(error.what() == Message(text, "floating point"), text);
    }

    try {
        const long long parsed = ParseInteger(text);
        FUZZ_EXPECT(ParseInteger(std::to_string(parsed)) == parsed, text);
    } catch (const ConversionError &error) {
        FUZZ_EXPECT(error.what() == Message(text, "integer"), text);
    }
    return 0;
}
