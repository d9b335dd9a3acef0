#include "core/Numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace hyetra {

namespace {

// A finite decimal number: (-1)^negative × 0.d1d2d3… × 10^pointPos, digits without
// leading or trailing zeros (empty digits means zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int pointPos = 0; // how many of the digits stand before the decimal point
};

// Reads the text of std::to_chars in scientific form: "-d.ddde+XX".
Decimal FromScientific(const char *first, const char *last)
{
    Decimal d;
    if (first != last && *first == '-') {
        d.negative = true;
        ++first;
    }
    int exponent = 0;
    for (const char *p = first; p != last; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.digits.push_back(*p);
        } else if (*p == 'e') {
            std::from_chars(p + (p[1] == '+' ? 2 : 1), last, exponent);
            break;
        }
    }
    d.pointPos = exponent + 1;
    const auto firstNonZero = d.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        d.digits.clear();
        d.pointPos = 0;
        return d;
    }
    d.digits.erase(0, firstNonZero);
    d.pointPos -= static_cast<int>(firstNonZero);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// 15 significant digits, the text the general format and the display rounding start from.
Decimal Significant15(double x)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x,
                                      std::chars_format::scientific, 14);
    return FromScientific(buffer, result.ptr);
}

// The shortest decimal that reads back as x.
Decimal Shortest(double x)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x,
                                      std::chars_format::scientific);
    return FromScientific(buffer, result.ptr);
}

// Rounds to `decimals` places after the point, half away from zero, exactly.
void RoundDecimal(Decimal &d, int decimals)
{
    const long long keep = static_cast<long long>(d.pointPos) + decimals;
    if (keep >= static_cast<long long>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        d.pointPos = 0;
        return;
    }
    const bool roundUp = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9')
            --i;
        d.digits.resize(i);
        if (i == 0) {
            d.digits.assign(1, '1');
            ++d.pointPos;
        } else {
            ++d.digits[i - 1];
        }
    }
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    if (d.digits.empty())
        d.pointPos = 0;
}

double ToDouble(const Decimal &d)
{
    if (d.digits.empty())
        return d.negative ? -0.0 : 0.0;
    std::string text = d.negative ? "-0." : "0.";
    text += d.digits;
    text += 'e';
    text += std::to_string(d.pointPos);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Only a decimal past the largest double gets here: at most 99 places never reach
        // the subnormal range.
        constexpr double max = std::numeric_limits<double>::max();
        return d.negative ? -max : max;
    }
    return value;
}

// Writes d in fixed notation with exactly `decimals` digits after the separator.
void AppendFixed(std::string &out, const Decimal &d, int decimals, char separator)
{
    if (d.negative && !d.digits.empty())
        out += '-';
    const int size = static_cast<int>(d.digits.size());
    if (d.pointPos <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < d.pointPos; ++i)
            out += i < size ? d.digits[static_cast<std::size_t>(i)] : '0';
    }
    if (decimals <= 0)
        return;
    out += separator;
    for (int k = 0; k < decimals; ++k) {
        const int i = d.pointPos + k;
        out += (i >= 0 && i < size) ? d.digits[static_cast<std::size_t>(i)] : '0';
    }
}

std::string FixedText(const Decimal &d, int decimals, char separator)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(std::max(d.pointPos, 1) + decimals + 2));
    AppendFixed(out, d, decimals, separator);
    return out;
}

// The fast path of the display rounding: for 2^-26 <= |x| < 1e15 the 15-digit text and the
// rounding to N places are decided on integers, exactly, without writing any text.

__extension__ typedef unsigned __int128 UInt128;

// 10^0 .. 10^22: every one of them is also exact as a double.
constexpr auto PowersOfTen = [] {
    std::array<UInt128, 23> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k)
        powers[k] = powers[k - 1] * 10;
    return powers;
}();

constexpr auto DoublePowersOfTen = [] {
    std::array<double, PowersOfTen.size()> powers{};
    for (std::size_t k = 0; k < powers.size(); ++k)
        powers[k] = static_cast<double>(PowersOfTen[k]);
    return powers;
}();

// The binary exponents of the fast range: from 2^-26 on the 15 digits end at most 22 places
// after the point, up to 2^49 they start at most 14 places before it.
constexpr int FastMinBinaryExponent = -26;
constexpr int FastMaxBinaryExponent = 49;

// floor(log10(2^b)) for b in the fast range, counted on exact integers.
constexpr auto DecadeOfPowerOfTwo = [] {
    const auto digitCount = [](UInt128 v) {
        int count = 0;
        for (; v != 0; v /= 10)
            ++count;
        return count;
    };
    std::array<int, FastMaxBinaryExponent - FastMinBinaryExponent + 1> decades{};
    for (int b = FastMinBinaryExponent; b <= FastMaxBinaryExponent; ++b) {
        // For b < 0: floor(log10(1 / 2^-b)) = -ceil(log10(2^-b)), the digits of 2^-b, as 2^-b
        // is no power of ten.
        decades[static_cast<std::size_t>(b - FastMinBinaryExponent)] =
            b >= 0 ? digitCount(UInt128{1} << b) - 1 : -digitCount(UInt128{1} << -b);
    }
    return decades;
}();

// A decimal (-1)^negative × digits × 10^-scale.
struct ScaledDecimal {
    bool negative = false;
    std::uint64_t digits = 0;
    int scale = 0;
};

// |x| rounded to 15 significant digits as the decimal text rounds it (to nearest, ties to
// even, on the exact binary value): digits × 10^-scale with 10^14 <= digits <= 10^15.
// Zero gives 0; outside the fast range false. (These give their decimal through a reference:
// an optional copied back through memory cost more than rounding a table's short numbers.)
bool Significant15Fast(double x, ScaledDecimal &d)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const std::uint64_t magnitudeBits = bits & ~(std::uint64_t{1} << 63);
    const bool negative = bits != magnitudeBits;
    if (magnitudeBits == 0) {
        d = {negative, 0, 0};
        return true;
    }
    const int binaryExponent = static_cast<int>(magnitudeBits >> 52) - 1023;
    if (binaryExponent < FastMinBinaryExponent || binaryExponent > FastMaxBinaryExponent)
        return false;
    // |x| = mantissa / 2^shift, with 3 <= shift <= 78.
    const std::uint64_t mantissa = (magnitudeBits & ((std::uint64_t{1} << 52) - 1)) |
                                   (std::uint64_t{1} << 52);
    const int shift = 52 - binaryExponent;
    // |x| lies in [10^e, 10^(e+2)) for e the decade of 2^binaryExponent: scale it to 15 digits
    // before the point, or to 16 and then one less.
    int scale = 14 - DecadeOfPowerOfTwo[static_cast<std::size_t>(binaryExponent - FastMinBinaryExponent)];
    UInt128 scaled = UInt128{mantissa} * PowersOfTen[static_cast<std::size_t>(scale)];
    if ((scaled >> shift) >= PowersOfTen[15]) {
        if (scale == 0)
            return false; // |x| >= 1e15
        --scale;
        scaled = UInt128{mantissa} * PowersOfTen[static_cast<std::size_t>(scale)];
    }
    auto digits = static_cast<std::uint64_t>(scaled >> shift);
    const UInt128 rest = scaled - (UInt128{digits} << shift);
    const UInt128 half = UInt128{1} << (shift - 1);
    if (rest > half || (rest == half && (digits & 1) != 0))
        ++digits;
    d = {negative, digits, scale};
    return true;
}

// The quick way, for most numbers of a table: where |x|·10^decimals stays below 2^46 (so
// the decimals end within the 15 digits) and lies farther from a half than the 15-digit
// rounding (5·10^-15 relative) and the multiplication (2^-53) can move it, rounding x itself
// half away from zero gives the same decimal as rounding its 15-digit text. False near a
// half, outside that range or not finite.
bool RoundedAwayFromTie(double x, int decimals, ScaledDecimal &d)
{
    if (decimals >= static_cast<int>(DoublePowersOfTen.size()))
        return false;
    const double scaled = std::fabs(x) * DoublePowersOfTen[static_cast<std::size_t>(decimals)];
    if (!(scaled < 0x1p46))
        return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole; // exact below 2^52
    if (!(std::fabs(fraction - 0.5) > scaled * 1e-14))
        return false;
    d = {std::signbit(x), static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0), decimals};
    return true;
}

// RoundToPrecision's decimal on the fast path: the 15 digits rounded half away from zero to
// `decimals` places (0..MaxDecimals); afterwards scale <= decimals. False outside the range.
bool RoundedFast(double x, int decimals, ScaledDecimal &d)
{
    if (RoundedAwayFromTie(x, decimals, d))
        return true;
    if (!Significant15Fast(x, d))
        return false;
    if (d.scale <= decimals)
        return true;
    const int cut = d.scale - decimals; // 1..22 places to drop
    if (cut > 18) {
        d.digits = 0; // at most 10^15, less than half of 10^19
    } else {
        const auto unit = static_cast<std::uint64_t>(PowersOfTen[static_cast<std::size_t>(cut)]);
        d.digits = (d.digits + unit / 2) / unit;
    }
    d.scale = decimals;
    return true;
}

// The double nearest to d: digits below 2^53 and 10^scale are exact doubles, and the
// division rounds correctly.
double ToDouble(const ScaledDecimal &d)
{
    const double magnitude = static_cast<double>(d.digits) /
                             DoublePowersOfTen[static_cast<std::size_t>(d.scale)];
    return d.negative ? -magnitude : magnitude;
}

// How many decimal digits v has (1 for 0): the bit width gives it to within one.
int DigitCount(std::uint64_t v)
{
    v |= 1;
    const int guess = (std::bit_width(v) * 1233) >> 12; // floor(bits · log10 2), at most one low
    return guess + 1 - (v < PowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// The last `count` decimal digits of v, padded with zeros in front, written before `end`;
// returns where they start and leaves what is left of v.
char *WriteDigitsBefore(char *end, std::uint64_t &v, int count)
{
    // Two digits a step: half the divisions.
    static constexpr auto pairs = [] {
        std::array<char, 200> digits{};
        for (std::size_t k = 0; k < 100; ++k) {
            digits[2 * k] = static_cast<char>('0' + k / 10);
            digits[2 * k + 1] = static_cast<char>('0' + k % 10);
        }
        return digits;
    }();
    for (; count >= 2; count -= 2) {
        const std::size_t pair = 2 * static_cast<std::size_t>(v % 100);
        *--end = pairs[pair + 1];
        *--end = pairs[pair];
        v /= 100;
    }
    if (count > 0) {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return end;
}

// d with exactly `decimals` places (d.scale <= decimals), written at `out`; zero without a sign.
// Written from its end: no intermediate text to copy.
char *WriteFixed(char *out, const ScaledDecimal &d, int decimals, char separator)
{
    const int wholeDigits = std::max(DigitCount(d.digits) - d.scale, 1);
    if (d.negative && d.digits != 0)
        *out++ = '-';
    char *const end = out + wholeDigits + (decimals > 0 ? 1 + decimals : 0);
    char *p = end - (decimals - d.scale);
    std::fill_n(p, decimals - d.scale, '0');
    std::uint64_t rest = d.digits;
    p = WriteDigitsBefore(p, rest, d.scale);
    if (decimals > 0)
        *--p = separator;
    WriteDigitsBefore(p, rest, wholeDigits);
    return end;
}

std::string NonFinite(double x)
{
    if (std::isnan(x))
        return "NAN";
    return x < 0 ? "-INF" : "INF";
}

// FormatGeneral of the largest double.
constexpr long double LargestDoubleGeneral = 1.79769313486232e308L;

char *CopyText(const std::string &text, char *out) { return std::copy(text.begin(), text.end(), out); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string EscapeControls(std::string_view text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            escaped += "\\x";
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

namespace {

// The general layout of a decimal: fixed for exponents -5 .. 14, otherwise scientific.
std::string GeneralText(const Decimal &d, char decimalSeparator)
{
    if (d.digits.empty())
        return "0";
    const int exponent = d.pointPos - 1; // of the first significant digit
    std::string out;
    if (exponent >= -5 && exponent < 15) {
        const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.pointPos);
        AppendFixed(out, d, decimals, decimalSeparator);
        return out;
    }
    if (d.negative)
        out += '-';
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += decimalSeparator;
        out.append(d.digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
}

} // namespace

std::string FormatGeneral(double x, char decimalSeparator)
{
    char text[MaxNumberTextSize];
    return std::string(text, WriteGeneral(text, x, decimalSeparator));
}

void AppendGeneral(std::string &out, double x, char decimalSeparator)
{
    char text[MaxNumberTextSize];
    out.append(text, WriteGeneral(text, x, decimalSeparator));
}

std::string FormatGeneralByText(double x, char decimalSeparator)
{
    if (!std::isfinite(x))
        return NonFinite(x);
    return GeneralText(Significant15(x), decimalSeparator);
}

char *WriteGeneral(char *out, double x, char decimalSeparator)
{
    // The fixed layout's range (first digit at 10^-5 .. 10^14) on integers, without the text.
    if (ScaledDecimal d; Significant15Fast(x, d)) {
        if (d.digits == 0) {
            *out = '0';
            return out + 1;
        }
        const int exponent = DigitCount(d.digits) - 1 - d.scale;
        if (exponent >= -5 && exponent <= 14) {
            while (d.scale > 0 && d.digits % 10 == 0) {
                d.digits /= 10;
                --d.scale;
            }
            return WriteFixed(out, d, d.scale, decimalSeparator);
        }
    }
    return CopyText(FormatGeneralByText(x, decimalSeparator), out);
}

std::string FormatExact(double x, char decimalSeparator)
{
    if (!std::isfinite(x))
        return NonFinite(x);
    return GeneralText(Shortest(x), decimalSeparator);
}

std::string FormatFixed(double x, int decimals, char decimalSeparator)
{
    if (!std::isfinite(x))
        return NonFinite(x);
    decimals = std::clamp(decimals, 0, MaxDecimals);
    Decimal d = Shortest(x);
    RoundDecimal(d, decimals);
    return FixedText(d, decimals, decimalSeparator);
}

std::string FormatMinute(double minute)
{
    char text[MaxNumberTextSize];
    return std::string(text, WriteMinute(text, minute));
}

char *WriteMinute(char *out, double minute)
{
    // A whole number below 2^53 is its own shortest decimal: write it as an integer.
    const double magnitude = std::fabs(minute);
    if (magnitude < 0x1p53 && magnitude == std::floor(magnitude)) {
        if (minute < 0)
            *out++ = '-';
        auto whole = static_cast<std::uint64_t>(magnitude);
        char *const end = out + std::max(DigitCount(whole), 2);
        WriteDigitsBefore(end, whole, static_cast<int>(end - out));
        return end;
    }
    if (!std::isfinite(minute))
        return CopyText(NonFinite(minute), out);
    Decimal d = Shortest(minute);
    RoundDecimal(d, 0);
    std::string text;
    AppendFixed(text, d, 0, '.');
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t digits = text.size() - (negative ? 1 : 0);
    if (digits < 2)
        text.insert(negative ? 1 : 0, 2 - digits, '0');
    return CopyText(text, out);
}

double ParseFloat(std::string_view text, char decimalSeparator)
{
    const auto fail = [&]() -> double {
        throw ConversionError({TMessageId::NotAFloat, {EscapeControls(text)}});
    };
    const std::string_view s = TrimBlanks(text);
    // Rebuild the number in the form std::from_chars reads, checking the shape on the way.
    std::string normal;
    normal.reserve(s.size());
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-')
            normal += '-';
        ++i;
    }
    bool anyDigit = false;
    while (i < s.size() && IsDigit(s[i])) {
        normal += s[i++];
        anyDigit = true;
    }
    if (i < s.size() && s[i] == decimalSeparator) {
        normal += '.';
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            normal += s[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return fail();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            normal += s[i++];
        bool exponentDigit = false;
        while (i < s.size() && IsDigit(s[i])) {
            normal += s[i++];
            exponentDigit = true;
        }
        if (!exponentDigit)
            return fail();
    }
    if (i != s.size())
        return fail();
    double value = 0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // The general format writes the largest double with 15 digits, a little above it;
        // that text, and what lies between, reads as the largest double.
        long double wide = 0;
        const auto widened = std::from_chars(normal.data(), normal.data() + normal.size(), wide);
        constexpr double max = std::numeric_limits<double>::max();
        if (widened.ec == std::errc() && std::fabs(wide) >= 1 &&
            std::fabs(wide) <= LargestDoubleGeneral)
            return wide < 0 ? -max : max;
    }
    if (result.ec != std::errc() || result.ptr != normal.data() + normal.size())
        return fail();
    return value;
}

long long ParseInteger(std::string_view text)
{
    const auto fail = [&]() -> long long {
        throw ConversionError({TMessageId::NotAnInteger, {EscapeControls(text)}});
    };
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty() || s.front() == '+' || s.front() == '-')
        return fail();
    unsigned long long magnitude = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        return fail();
    constexpr auto max = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (magnitude > max + (negative ? 1 : 0))
        return fail();
    if (negative)
        return magnitude == max + 1 ? std::numeric_limits<long long>::min()
                                    : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

std::string FormatRounded(double x, int decimals, char decimalSeparator)
{
    char text[MaxNumberTextSize];
    return std::string(text, WriteRounded(text, x, decimals, decimalSeparator));
}

char *WriteRounded(char *out, double x, int decimals, char decimalSeparator)
{
    const int places = std::clamp(decimals, 0, MaxDecimals);
    if (ScaledDecimal d; RoundedFast(x, places, d))
        return WriteFixed(out, d, places, decimalSeparator);
    return CopyText(FormatRoundedByText(x, decimals, decimalSeparator), out);
}

double RoundToPrecision(int N, double x)
{
    if (ScaledDecimal d; RoundedFast(x, std::clamp(N, 0, MaxDecimals), d))
        return ToDouble(d);
    return RoundToPrecisionByText(N, x);
}

std::string FormatRoundedByText(double x, int decimals, char decimalSeparator)
{
    if (!std::isfinite(x))
        return NonFinite(x);
    decimals = std::clamp(decimals, 0, MaxDecimals);
    Decimal d = Significant15(x);
    RoundDecimal(d, decimals);
    // Past the largest double the rounded value is the largest double, not this decimal.
    if (d.pointPos > std::numeric_limits<double>::max_exponent10) {
        const double clamped = ToDouble(d);
        if (std::fabs(clamped) == std::numeric_limits<double>::max())
            return FormatFixed(clamped, decimals, decimalSeparator);
    }
    return FixedText(d, decimals, decimalSeparator);
}

double RoundToPrecisionByText(int N, double x)
{
    if (!std::isfinite(x))
        return x;
    Decimal d = Significant15(x);
    RoundDecimal(d, std::clamp(N, 0, MaxDecimals));
    return ToDouble(d);
}

} // namespace hyetra
