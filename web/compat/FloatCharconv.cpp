// The floating-point <charconv> overloads of compat/charconv: texts by {fmt}, which rounds
// exactly and picks the shortest digits as std::to_chars does; reading by musl's strtod and
// strtold, which round correctly, with the browser's locale always "C".
#include <charconv>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace std {

namespace {

to_chars_result CopyOut(char *first, char *last, const string &text)
{
    if (text.size() > static_cast<size_t>(last - first))
        return {last, errc::value_too_large};
    return {text.copy(first, text.size()) + first, errc()};
}

// fmt's shortest text ("0.001", "100000", "1.5e+20") in the form of scientific to_chars:
// "1e-03", "1e+05", "1.5e+20". Both carry the same shortest digits.
string ShortestScientific(double value)
{
    const string text = fmt::format("{}", value);
    if (!isfinite(value))
        return text;
    string out;
    string digits;
    int pointPos = 0; // digits before the decimal point, counted over `digits`
    bool seenPoint = false;
    size_t i = 0;
    if (text[i] == '-') {
        out += '-';
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            seenPoint = true;
        } else {
            digits += text[i];
            if (!seenPoint)
                ++pointPos;
        }
    }
    if (i < text.size())
        pointPos += stoi(text.substr(i + 1));
    const size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == string::npos) {
        digits = "0";
        pointPos = 1;
    } else {
        digits.erase(0, firstNonZero);
        pointPos -= static_cast<int>(firstNonZero);
        digits.erase(digits.find_last_not_of('0') + 1);
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out.append(digits, 1);
    }
    return out + fmt::format("e{:+03d}", pointPos - 1);
}

// What from_chars refuses before strtod would skip it: leading blanks and a '+'.
bool StartsAsNumber(const char *first, const char *last)
{
    return first != last && !isspace(static_cast<unsigned char>(*first)) && *first != '+';
}

template <typename Float, typename Parse>
from_chars_result ParseGeneral(const char *first, const char *last, Float &value, Parse parse)
{
    if (!StartsAsNumber(first, last))
        return {first, errc::invalid_argument};
    const bool negative = *first == '-';
    const char *body = first + (negative ? 1 : 0);
    // strtod reads hexadecimal after "0x"; from_chars in general format reads the "0" only.
    if (last - body >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        value = negative ? -Float(0) : Float(0);
        return {body + 1, errc()};
    }
    const string text(first, last);
    char *end = nullptr;
    const Float parsed = parse(text.c_str(), &end);
    if (end == text.c_str())
        return {first, errc::invalid_argument};
    const char *stop = first + (end - text.c_str());
    // Out of range: a finite text that overflows, or nonzero digits that fall to zero. The
    // value then stays as it was, as from_chars leaves it.
    const string_view read(first, static_cast<size_t>(stop - first));
    const bool isWord = read.find_first_of("iInN") != string_view::npos;
    const size_t exponentAt = read.find_first_of("eE");
    const bool nonzeroDigits = read.substr(0, exponentAt).find_first_of("123456789") != string_view::npos;
    if ((isinf(parsed) && !isWord) || (parsed == 0 && nonzeroDigits))
        return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

} // namespace

to_chars_result to_chars(char *first, char *last, double value, chars_format format)
{
    if (format != chars_format::scientific)
        return {first, errc::invalid_argument};
    return CopyOut(first, last, ShortestScientific(value));
}

to_chars_result to_chars(char *first, char *last, double value, chars_format format, int precision)
{
    switch (format) {
    case chars_format::scientific:
        return CopyOut(first, last, fmt::format("{:.{}e}", value, precision));
    case chars_format::fixed:
        return CopyOut(first, last, fmt::format("{:.{}f}", value, precision));
    case chars_format::general:
        return CopyOut(first, last, fmt::format("{:.{}g}", value, precision));
    default:
        return {first, errc::invalid_argument};
    }
}

from_chars_result from_chars(const char *first, const char *last, double &value)
{
    return ParseGeneral(first, last, value, [](const char *s, char **end) { return strtod(s, end); });
}

from_chars_result from_chars(const char *first, const char *last, long double &value)
{
    return ParseGeneral(first, last, value, [](const char *s, char **end) { return strtold(s, end); });
}

} // namespace std
