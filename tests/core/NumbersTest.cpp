#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
