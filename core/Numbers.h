// Number texts shared by the window, the files and the exports.
// The decimal separator is always a parameter: callers pass the user's locale separator.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace hyetra {

// A text that does not convert; what() is the user-facing message.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// General format: 15 significant digits, trailing zeros dropped, fixed notation for
// 1e-5 <= |x| < 1e15, otherwise scientific ("1E-6", "1.5E+20"). "NAN", "INF", "-INF" otherwise.
std::string FormatGeneral(double x, char decimalSeparator = '.');

// Exactly `decimals` digits after the separator (0..99). Digits beyond the 17 significant
// digits a double carries are written as zeros, so no noise digits appear.
std::string FormatFixed(double x, int decimals, char decimalSeparator = '.');

// The minute pattern "##00": the whole number with at least two digits, no decimals.
std::string FormatMinute(double minute);

// Strict parsers: optional blanks around, an optional sign, digits with at most one
// decimal separator and an optional exponent; nothing else.
// Failures throw ConversionError("'<text>' is not a valid floating point value").
double ParseFloat(std::string_view text, char decimalSeparator = '.');
// Decimal integers with an optional sign, or hexadecimal after "$" or "0x".
// Failures throw ConversionError("'<text>' is not a valid integer value").
long long ParseInteger(std::string_view text);

// Rounds x to N decimals, half away from zero, on its 15-significant-digit decimal text,
// and returns the double nearest to the rounded decimal. N < 1 rounds to a whole number
// (N is taken as 0); N > 99 is taken as 99. Non-finite values come back unchanged.
double RoundToPrecision(int N, double x);

} // namespace hyetra
