// Number texts shared by the window, the files and the exports.
// The decimal separator is always a parameter: callers pass the user's locale separator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/Messages.h"

namespace hyetra {

// A text that does not convert (NotAFloat, NotAnInteger).
class ConversionError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

// General format: 15 significant digits, trailing zeros dropped, fixed notation for
// 1e-5 <= |x| < 1e15, otherwise scientific with the shortest exponent ("1E-6", "1.5E20").
// Non-finite values give "NAN", "INF" and "-INF".
std::string FormatGeneral(double x, char decimalSeparator = '.');

// The general layout with the fewest significant digits (up to 17) that read back as x: a
// number typed with at most 15 digits gives the text it was typed as, any other reads back
// unchanged.
std::string FormatExact(double x, char decimalSeparator = '.');

// The most decimals a number text shows; a hand-edited options file may ask for more.
inline constexpr int MaxDecimals = 99;

// Exactly `decimals` digits after the separator (negative counts as 0, more than MaxDecimals
// as MaxDecimals). The digits are those of the shortest decimal that reads back as x,
// padded with zeros, or rounded half away from zero where fewer decimals are asked for:
// so 0.1 with 30 decimals is 0.1 and 29 zeros, never the binary expansion's noise digits.
std::string FormatFixed(double x, int decimals, char decimalSeparator = '.');

// The minute pattern "##00": the whole number with at least two digits, no decimals.
std::string FormatMinute(double minute);

// Strict parsers: optional blanks around, an optional sign, digits with at most one
// decimal separator and an optional exponent; nothing else.
// Failures throw ConversionError("'<text>' is not a valid floating point value"), with control
// bytes of the text written as \xNN.
double ParseFloat(std::string_view text, char decimalSeparator = '.');
// The text without the blanks (spaces, tabs) around it.
std::string_view TrimBlanks(std::string_view text);
// The text for a message: control bytes (a NUL would end it early) written as \xNN.
std::string EscapeControls(std::string_view text);
// Decimal integers with an optional sign, or hexadecimal after "$" or "0x".
// Failures throw ConversionError("'<text>' is not a valid integer value").
long long ParseInteger(std::string_view text);

// Rounds x to N decimals, half away from zero, on its 15-significant-digit decimal text,
// and returns the double nearest to the rounded decimal. N < 1 rounds to a whole number
// (N is taken as 0); N above MaxDecimals rounds to MaxDecimals places, as the texts show. A finite x gives a finite result (a decimal beyond the largest double
// gives the largest double); non-finite values come back unchanged.
double RoundToPrecision(int N, double x);

// RoundToPrecision(N, x) written with exactly N decimals, in one pass: the rounded decimal
// has at most 15 significant digits, so it is the text FormatFixed would give.
std::string FormatRounded(double x, int decimals, char decimalSeparator = '.');

// The same two through the 15-digit decimal text, the way the two above take wherever their
// integer shortcut (2^-26 <= |x| < 1e15, and zero) does not reach; callable so that tests can
// hold the shortcut against it.
double RoundToPrecisionByText(int N, double x);
std::string FormatRoundedByText(double x, int decimals, char decimalSeparator = '.');

// Room for any text of FormatRounded or FormatMinute: the largest double's 309 digits, a sign,
// the separator and MaxDecimals places.
inline constexpr std::size_t MaxNumberTextSize = 416;

// FormatRounded and FormatMinute written at `out` (room for MaxNumberTextSize chars), returning
// the end: long texts such as a CSV of a million rows then need no string per number.
char *WriteRounded(char *out, double x, int decimals, char decimalSeparator = '.');
// FormatGeneral written at `out` (room for MaxNumberTextSize chars), returning the end.
char *WriteGeneral(char *out, double x, char decimalSeparator = '.');
// FormatGeneral appended to `out`: long files then need no string per number.
void AppendGeneral(std::string &out, double x, char decimalSeparator = '.');
// FormatGeneral through the 15-digit decimal text, the way it takes outside its integer
// shortcut; callable so that tests can hold the shortcut against it.
std::string FormatGeneralByText(double x, char decimalSeparator = '.');
char *WriteMinute(char *out, double minute);

} // namespace hyetra
