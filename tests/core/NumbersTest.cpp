#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "core/Numbers.h"

using namespace hyetra;

struct GeneralCase {
    double value;
    char separator;
    const char *text;
};

TEST(FormatGeneral, ShortestTextWithFifteenDigitsAndItsThresholds)
{
    const GeneralCase cases[] = {
        {2, '.', "2"},
        {0.4, '.', "0.4"},
        {9.5981, '.', "9.5981"},
        {7.0, '.', "7"},
        {-2.5, '.', "-2.5"},
        {0.0, '.', "0"},
        {-0.0, '.', "0"},
        {0.1 + 0.2, '.', "0.3"},          // 15 digits hide the binary noise
        {1.0 / 3, '.', "0.333333333333333"},
        {0.00001, '.', "0.00001"},        // C's %g would switch to scientific here already
        {0.0001234, '.', "0.0001234"},
        {0.000009, '.', "9E-6"},
        {1.5e-7, '.', "1.5E-7"},
        {123456789012345.0, '.', "123456789012345"},
        {999999999999999.0, '.', "999999999999999"},
        {1e15, '.', "1E15"},
        {1.25e20, '.', "1.25E20"},
        {9999999999999999.0, '.', "1E16"}, // rounding to 15 digits carries into the exponent
        {0.4, ',', "0,4"},
        {1.5e-7, ',', "1,5E-7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatGeneral(c.value, c.separator), c.text) << c.text;
    EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatGeneral(-HUGE_VAL), "-INF");
}

TEST(FormatExact, TypedNumbersStayAsTypedAndOthersReadBack)
{
    const GeneralCase cases[] = {
        {9.5981, '.', "9.5981"},
        {0.4, ',', "0,4"},
        {1e15, '.', "1E15"},
        {1.5e-7, '.', "1.5E-7"},
        {0.1 + 0.2, '.', "0.30000000000000004"},
        {1.0 / 3, '.', "0.3333333333333333"},
        {9999999999999999.0, '.', "1E16"},
        {2.4444444444444445e30, '.', "2.4444444444444445E30"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatExact(c.value, c.separator), c.text) << c.text;
        EXPECT_EQ(ParseFloat(c.text, c.separator), c.value) << c.text;
    }
    EXPECT_EQ(FormatExact(HUGE_VAL), "INF");
}

struct FixedCase {
    double value;
    int decimals;
    std::string text;
};

TEST(FormatFixed, ExactDecimalsWithoutNoiseDigits)
{
    const FixedCase cases[] = {
        {3.35993554651027, 4, "3.3599"},
        {0.125, 2, "0.13"},  // half away from zero on the shortest decimal
        {-0.125, 2, "-0.13"},
        {2.675, 2, "2.68"},
        {0.0, 4, "0.0000"},
        {-0.00001, 2, "0.00"}, // no "-0.00"
        {99.995, 2, "100.00"},
        {120, 0, "120"},
        {0.1, 30, "0.100000000000000000000000000000"},
        {1e300, 2, "1" + std::string(300, '0') + ".00"},
        {5e-324, 3, "0.000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.text;
    EXPECT_EQ(FormatFixed(1.5, 99).size(), 101u);
    EXPECT_EQ(FormatFixed(1.5, 2, ','), "1,50");
    EXPECT_EQ(FormatFixed(1.5, -3), "2");
    // A precision from a hand-edited options file cannot make a cell of a billion digits.
    EXPECT_EQ(FormatFixed(1.5, 1000000000).size(), 101u);
    EXPECT_EQ(FormatRounded(1.5, 1000000000), FormatFixed(1.5, 99));
}

TEST(FormatMinute, AtLeastTwoDigitsNoDecimals)
{
    EXPECT_EQ(FormatMinute(0), "00");
    EXPECT_EQ(FormatMinute(7), "07");
    EXPECT_EQ(FormatMinute(48), "48");
    EXPECT_EQ(FormatMinute(120), "120");
    EXPECT_EQ(FormatMinute(1000000), "1000000");
}

TEST(FormatMinute, IsTheShortestDecimalRoundedToAWholeNumber)
{
    // Whole numbers below 2^53 are written as integers; from 2^53 on, and for fractions, the
    // text is the shortest decimal rounded half away from zero, like FormatFixed with 0 places.
    constexpr double two53 = 0x1p53;
    for (const double x : {0.0, -0.0, 9.0, 10.0, -1.0, -9.0, -10.0, -123.0, 0.5, 2.5, -2.5, 9.5,
                           99.49, 4503599627370495.5, std::nextafter(two53, 0.0),
                           -std::nextafter(two53, 0.0), two53, two53 + 2, -two53,
                           1e20, 123456789012345678.0, 0x1p60, -0x1p63}) {
        std::string expected = FormatFixed(x, 0);
        const std::size_t digitsAt = expected[0] == '-' ? 1 : 0;
        if (expected.size() - digitsAt < 2)
            expected.insert(digitsAt, "0");
        EXPECT_EQ(FormatMinute(x), expected) << x;
    }
    EXPECT_EQ(FormatMinute(-0.0), "00");
    EXPECT_EQ(FormatMinute(-7), "-07");
    EXPECT_EQ(FormatMinute(9007199254740991.0), "9007199254740991");
    EXPECT_EQ(FormatMinute(0x1p60), "1152921504606847000"); // not 1152921504606846976
    EXPECT_EQ(FormatMinute(std::nan("")), "NAN");
    EXPECT_EQ(FormatMinute(-HUGE_VAL), "-INF");
}

TEST(RoundToPrecision, RoundsTheDecimalTextHalfAwayFromZero)
{
    // The doubles nearest to these decimals lie just below them; rounding the binary value
    // would give 0.12, 2.67 and -2.67.
    EXPECT_EQ(RoundToPrecision(2, 0.125), 0.13);
    EXPECT_EQ(RoundToPrecision(2, 2.675), 2.68);
    EXPECT_EQ(RoundToPrecision(2, -2.675), -2.68);
    EXPECT_EQ(RoundToPrecision(2, 1.005), 1.01);
    EXPECT_EQ(RoundToPrecision(4, 3.359935546510273), 3.3599);
    EXPECT_EQ(RoundToPrecision(1, 0.05), 0.1);
    EXPECT_EQ(RoundToPrecision(3, 0.0), 0.0);
    EXPECT_EQ(RoundToPrecision(2, 999.999), 1000.0);
    // 15 significant digits first: 0.1 + 0.2 is 0.300000000000000044..., i.e. 0.3.
    EXPECT_EQ(RoundToPrecision(20, 0.1 + 0.2), 0.3);
    EXPECT_EQ(RoundToPrecision(99, 1.0 / 3), 0.333333333333333);
}

TEST(RoundToPrecision, BelowOneDecimalRoundsToWholeNumbers)
{
    EXPECT_EQ(RoundToPrecision(0, 2.5), 3.0);
    EXPECT_EQ(RoundToPrecision(-5, -2.5), -3.0);
    EXPECT_EQ(RoundToPrecision(0, 0.4), 0.0);
}

TEST(RoundToPrecision, KeepsFiniteValuesFinite)
{
    // 15 digits of the largest double lie above it; the result stays the largest double.
    constexpr double max = std::numeric_limits<double>::max();
    EXPECT_EQ(RoundToPrecision(4, max), max);
    EXPECT_EQ(RoundToPrecision(4, -max), -max);
    EXPECT_EQ(RoundToPrecision(4, 1e-300), 0.0);
    EXPECT_EQ(RoundToPrecision(120, 5e-324), 0.0);
    EXPECT_EQ(RoundToPrecision(400, 5e-324), 0.0); // at most 99 places
    EXPECT_TRUE(std::isnan(RoundToPrecision(4, std::nan(""))));
}

TEST(ParseFloat, AcceptsPlainDecimalNumbers)
{
    EXPECT_EQ(ParseFloat("9.5981"), 9.5981);
    EXPECT_EQ(ParseFloat("  -7 "), -7.0);
    EXPECT_EQ(ParseFloat("+.5"), 0.5);
    EXPECT_EQ(ParseFloat("5."), 5.0);
    EXPECT_EQ(ParseFloat("1.5E-7"), 1.5e-7);
    EXPECT_EQ(ParseFloat("2e3"), 2000.0);
    EXPECT_EQ(ParseFloat("7,5", ','), 7.5);
    // Every general-format text reads back to the same double.
    for (double x : {0.1, 1.0 / 3, 123456.789012345, 1e-6, 9.87654321e20})
        EXPECT_EQ(ParseFloat(FormatGeneral(x)), std::stod(FormatGeneral(x)));
}

TEST(ParseFloat, TheGeneralTextOfTheLargestDoubleReadsBack)
{
    // 15 digits of the largest double round up past it; that text must still open.
    constexpr double max = std::numeric_limits<double>::max();
    const double nextBelow = std::nextafter(max, 0.0);
    for (double x : {max, -max, nextBelow, -nextBelow}) {
        const std::string text = FormatGeneral(x);
        EXPECT_EQ(FormatGeneral(ParseFloat(text)), text) << text;
    }
    EXPECT_EQ(ParseFloat("1.79769313486232E308"), max);
    EXPECT_EQ(ParseFloat("-1,79769313486232e+308", ','), -max);
    for (const char *text : {"1.79769313486233E308", "1e309", "-1e309", "1e-400"})
        EXPECT_THROW(ParseFloat(text), ConversionError) << text;
}

TEST(ParseFloat, RejectsWithTheConversionMessage)
{
    for (const char *text : {"", " ", ".", "1.2.3", "7,5", "1,000", "inf", "nan", "0x10",
                             "1e", "1e+", "--1", "1 2", "abc", "1e999"}) {
        try {
            ParseFloat(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
    EXPECT_THROW(ParseFloat("7.5", ','), ConversionError);
}

TEST(ParseInteger, DecimalAndHexadecimalForms)
{
    EXPECT_EQ(ParseInteger("0"), 0);
    EXPECT_EQ(ParseInteger(" -12 "), -12);
    EXPECT_EQ(ParseInteger("$1F"), 31);
    EXPECT_EQ(ParseInteger("0x1f"), 31);
    EXPECT_EQ(ParseInteger("-9223372036854775808"), std::numeric_limits<long long>::min());
    for (const char *text : {"", "1.0", "true", "0x", "$", "9223372036854775808", "1 2", "+-1"}) {
        try {
            ParseInteger(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(FormatRounded, EqualsFixedTextOfTheRoundedValue)
{
    // The last two round past the largest double, where the rounded value is the largest double.
    constexpr double max = std::numeric_limits<double>::max();
    for (double x : {0.125, -2.675, 3.359935546510273, 60.63447340108084, 1e-7, 123456.5, 0.0,
                     1.0 / 3, 2.5e17, -0.00001, -max, std::nextafter(max, 0.0),
                     8.429483905580426e-96, 7.45e-96})
        // Above 99 places: rounding at 100 and then at 99 would differ from rounding once.
        for (int n : {-3, 0, 1, 2, 4, 6, 15, 20, 99, 100, 120})
            EXPECT_EQ(FormatRounded(x, n), FormatFixed(RoundToPrecision(n, x), n)) << x << " " << n;
}

namespace {

// RoundToPrecision, FormatRounded and FormatGeneral against the same through the decimal text,
// to the last bit of the double and the last character of the text.
void ExpectSameAsByText(double x, int n)
{
    EXPECT_EQ(FormatGeneral(x, ','), FormatGeneralByText(x, ',')) << std::hexfloat << x;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(RoundToPrecision(n, x)),
              std::bit_cast<std::uint64_t>(RoundToPrecisionByText(n, x)))
        << std::hexfloat << x << " N=" << n;
    EXPECT_EQ(FormatRounded(x, n, ','), FormatRoundedByText(x, n, ',')) << std::hexfloat << x
                                                                         << " N=" << n;
}

double FromText(const std::string &text)
{
    double x = 0;
    std::from_chars(text.data(), text.data() + text.size(), x);
    return x;
}

} // namespace

struct RoundedCase {
    double value;
    int decimals;
    std::string text;
};

TEST(FormatRounded, DecidesTheFifteenthDigitOnTheExactValue)
{
    const RoundedCase cases[] = {
        // Exact ties at the 15th digit go to the even digit, as the decimal text rounds them.
        {123456789012345.5, 1, "123456789012346.0"},
        {123456789012344.5, 1, "123456789012344.0"},
        {-123456789012344.5, 3, "-123456789012344.000"},
        {1000000000000005.0, 0, "1000000000000000"},
        {1000000000000015.0, 0, "1000000000000020"},
        // Just above and below a tie.
        {std::nextafter(123456789012344.5, 1e15), 0, "123456789012345"},
        {std::nextafter(123456789012345.5, 0.0), 0, "123456789012345"},
        // The carry of the 15th digit makes a new first digit.
        {999999999999999.5, 0, "1000000000000000"},
        {999999999999999.4, 1, "999999999999999.0"},
        {std::nextafter(1.0, 0.0), 2, "1.00"},
        {9.999999999999996e-5, 20, "0.00010000000000000000"},
        // Rounding to the places then carries as well.
        {0.99995, 4, "1.0000"},
        {-0.00005, 4, "-0.0001"},
        {4.99999999999999999e-5, 4, "0.0001"}, // 15 digits give 0.00005, half rounds away
        {4.9999999999999e-5, 4, "0.0000"},
        // Near the ends of the shortcut: 2^-26 and 1e15.
        {0x1p-26, 22, "0.0000000149011611938477"},
        {std::nextafter(0x1p-26, 0.0), 22, "0.0000000149011611938477"},
        {0x1p-26, 8, "0.00000001"},
        {std::nextafter(1e15, 0.0), 2, "1000000000000000.00"},
        {1e15, 1, "1000000000000000.0"},
        {0x1p50, 0, "1125899906842620"},
        // Many places: zeros after the 15 digits, never binary noise.
        {0.1, 25, "0.1000000000000000000000000"},
        {1.0 / 3, 99, "0." + std::string(15, '3') + std::string(84, '0')},
        {0.0, 6, "0.000000"},
        {-0.0, 2, "0.00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatRounded(c.value, c.decimals), c.text) << c.text;
        ExpectSameAsByText(c.value, c.decimals);
    }
}

TEST(RoundToPrecision, ShortcutAgreesWithTheDecimalTextEverywhere)
{
    std::mt19937_64 random(20261217);
    const auto draw = [&](std::size_t below) { return static_cast<int>(random() % below); };
    const int places[] = {-1, 0, 1, 2, 4, 7, 10, 14, 15, 16, 21, 22, 23, 40, 99, 120};

    // Magnitudes spread evenly over the decades around the shortcut's range.
    std::uniform_real_distribution<double> decade(-12, 18);
    for (int i = 0; i < 20000; ++i) {
        const double x = (random() & 1 ? -1 : 1) * std::pow(10.0, decade(random));
        ExpectSameAsByText(x, places[draw(std::size(places))]);
    }

    // Decimals that end just at, below or above a half at the 15th or 16th digit or at the
    // places rounded to, read to their nearest double and its neighbours.
    const char *const tails[] = {"5", "50", "49", "51", "4999999", "5000001", "9", "99999", "0", "00001"};
    for (int i = 0; i < 30000; ++i) {
        std::string digits(1, static_cast<char>('1' + draw(9)));
        for (int length = draw(15); length > 0; --length)
            digits += static_cast<char>('0' + draw(10));
        digits += tails[draw(std::size(tails))];
        double x = FromText(digits.substr(0, 1) + "." + digits.substr(1) + "e" +
                            std::to_string(draw(32) - 16));
        if (const int step = draw(3) - 1; step != 0)
            x = std::nextafter(x, step * HUGE_VAL);
        ExpectSameAsByText(random() & 1 ? -x : x, draw(24));
    }

    // Every binary exponent around the shortcut's range, at both ends of each binade.
    for (int exponent = -40; exponent <= 60; ++exponent)
        for (const double x : {std::ldexp(1.0, exponent), std::nextafter(std::ldexp(1.0, exponent), 0.0)})
            for (const int n : places)
                ExpectSameAsByText(x, n);

    // A few steps around each power of ten, where the first digit moves one place.
    for (int exponent = -10; exponent <= 16; ++exponent) {
        const double power = FromText("1e" + std::to_string(exponent));
        double below = power;
        double above = power;
        for (int step = 0; step < 4; ++step) {
            for (const int n : places) {
                ExpectSameAsByText(below, n);
                ExpectSameAsByText(above, n);
            }
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, HUGE_VAL);
        }
    }

    // Far outside it.
    constexpr double max = std::numeric_limits<double>::max();
    for (const double x : {5e-324, 1e-300, 1e-9, 1e16, 1e300, max, -max, HUGE_VAL, std::nan("")})
        for (const int n : places)
            ExpectSameAsByText(x, n);
}
