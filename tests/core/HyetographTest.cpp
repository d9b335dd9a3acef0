/*
 * Checks the Chicago design-storm calculation. RainCoefficient gives the rain force A from the
 * model's a1, C, return period and logarithm choice. CalcChicagoRainModel fills TRainfallPoints
 * with one point per whole minute and writes the storm total and average into the model. The label
 * and table text functions then read those points and totals, so a test must run the calculation
 * before it asks for texts. Each test starts from a fresh test::StartUpModel() and changes only
 * the fields it probes, so no state passes between cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Hyetograph.h"
#include "core/LabelTexts.h"
#include "core/Numbers.h"
#include "core/TableTexts.h"
#include "tests/support/StormSettings.h"

using namespace hyetra;

namespace {

// Reference totals of the start-up model, summed independently in high precision.
constexpr double StartUpH = 60.63447340108084;
constexpr double StartUpI = 0.5052872783423403;

} // namespace

// The ratio checks A = a1(1 + C·L(P)) with P = 2 and C = 0.846. P = 1 makes the log zero in either
// base, leaving a1. Any LG_LN other than 0 or 1 is refused.
TEST(RainCoefficient, DependsOnlyOnTheLogarithmOfP)
{
    TExpressionObject model = test::StartUpModel();
    const double lg = RainCoefficient(model);
    model.LG_LN = 1;
    const double ln = RainCoefficient(model);
    EXPECT_DOUBLE_EQ(ln / lg, (1 + 0.846 * std::log(2.0)) / (1 + 0.846 * std::log10(2.0)));
    model.Storm_RepeatYear = 1;
    EXPECT_EQ(RainCoefficient(model), model.a1);
    model.LG_LN = 0;
    EXPECT_EQ(RainCoefficient(model), model.a1);
    model.LG_LN = 2;
    EXPECT_THROW(RainCoefficient(model), std::domain_error);
}

TEST(CalcChicagoRainModel, StartUpModelShapeAndTotals)
{
    TExpressionObject model = test::StartUpModel();
    TRainfallPoints points;
    CalcChicagoRainModel(model, points, 4, false);

    // A 120-minute storm gives minutes 0 to 120, so 121 points. At the peak x = 0, which reduces
    // A((1 − n)x + b)/(x + b)^(1+n) to A/b^n = A/7^0.656.
    ASSERT_EQ(points.size(), 121u);
    const double peak = RainCoefficient(model) / std::pow(7.0, 0.656);
    EXPECT_NEAR(points[48].Rainfall_Intensity, peak, 1e-12);
    // Minutes 0 and 120 lie equally far from the peak in each limb's scaled x, so their
    // intensities match.
    EXPECT_DOUBLE_EQ(points[0].Rainfall_Intensity, points[120].Rainfall_Intensity);
    for (int t = 1; t <= 48; ++t)
        EXPECT_LT(points[t - 1].Rainfall_Intensity, points[t].Rainfall_Intensity) << t;
    for (int t = 49; t <= 120; ++t)
        EXPECT_GT(points[t - 1].Rainfall_Intensity, points[t].Rainfall_Intensity) << t;
    // Overall_Rainfall is the running sum of the one-minute intensities. Point k holds the depth
    // through minute k, and the last point holds the storm total H.
    double sum = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_EQ(points[k].Time, static_cast<double>(k));
        sum += points[k].Rainfall_Intensity;
        EXPECT_DOUBLE_EQ(points[k].Overall_Rainfall, sum);
    }
    EXPECT_EQ(model.Strom_Overall_Rainfall, points.back().Overall_Rainfall);
    EXPECT_NEAR(model.Strom_Overall_Rainfall, StartUpH, 1e-9);
    // The average divides H by the duration T (120), not by the 121 points.
    EXPECT_DOUBLE_EQ(model.Strom_Average_Rainfall_Intensity, model.Strom_Overall_Rainfall / 120);
    EXPECT_NEAR(model.Strom_Average_Rainfall_Intensity, StartUpI, 1e-11);
    EXPECT_EQ(LabelOverallText(model, {4, '.'}), "降雨总量H=60.6345mm");
    EXPECT_EQ(LabelAverageText(model, {4, '.'}), "平均雨强i=0.5053mm/min");
}

TEST(CalcChicagoRainModel, CalcByShowSumsTheRoundedIntensities)
{
    TExpressionObject exact = test::StartUpModel(), shown = test::StartUpModel();
    TRainfallPoints exactPoints, shownPoints;
    // With calcByShow true, each intensity is stored rounded to the 2 shown decimals. Its table
    // text therefore equals the exact run's, but its total sums the rounded values and so differs
    // from the exact H.
    CalcChicagoRainModel(exact, exactPoints, 2, false);
    CalcChicagoRainModel(shown, shownPoints, 2, true);
    double sum = 0;
    for (std::size_t k = 0; k < shownPoints.size(); ++k) {
        EXPECT_EQ(shownPoints[k].Rainfall_Intensity,
                  RoundToPrecision(2, exactPoints[k].Rainfall_Intensity));
        EXPECT_EQ(TableIntensityText(shownPoints[k], {2, '.'}),
                  TableIntensityText(exactPoints[k], {2, '.'}));
        sum += shownPoints[k].Rainfall_Intensity;
    }
    EXPECT_DOUBLE_EQ(shown.Strom_Overall_Rainfall, sum);
    EXPECT_NE(shown.Strom_Overall_Rainfall, exact.Strom_Overall_Rainfall);
}

// The logarithm choice changes only A, which multiplies every intensity. Each point and the total
// therefore scale by the same ratio of coefficients.
TEST(CalcChicagoRainModel, NaturalLogarithmScalesEveryValue)
{
    TExpressionObject lg = test::StartUpModel(), ln = test::StartUpModel();
    ln.LG_LN = 1;
    TRainfallPoints lgPoints, lnPoints;
    CalcChicagoRainModel(lg, lgPoints, 4, false);
    CalcChicagoRainModel(ln, lnPoints, 4, false);
    const double ratio = RainCoefficient(ln) / RainCoefficient(lg);
    ASSERT_EQ(lnPoints.size(), lgPoints.size());
    for (std::size_t k = 0; k < lgPoints.size(); ++k)
        EXPECT_NEAR(lnPoints[k].Rainfall_Intensity / lgPoints[k].Rainfall_Intensity, ratio, 1e-12);
    EXPECT_NEAR(ln.Strom_Overall_Rainfall / lg.Strom_Overall_Rainfall, ratio, 1e-12);
}

// A duration T and peak fraction r, with the expected point count and the index of the last minute
// still on the rising limb.
struct DurationCase {
    double T, r;
    std::size_t points;
    int lastRising; // last minute on the rising limb
};

TEST(CalcChicagoRainModel, WholeMinutesForAnyDuration)
{
    // The points cover the whole minutes 0 to floor(T): 120.5 gives 121 points, 0.5 gives one and
    // 1 gives two. The average still divides by the true T.
    const DurationCase cases[] = {
        {120.5, 0.4, 121, 48}, // peak at 48.2: minute 48 rises with x = 0.5, 49 falls
        {0.5, 0.4, 1, 0},
        {120, 1.0, 121, 120},  // r = 1: everything rises, the last minute is the peak
        {1, 0.5, 2, 0},
    };
    for (const auto &c : cases) {
        TExpressionObject model = test::StartUpModel();
        model.Storm_Time = c.T;
        model.Storm_Percent = c.r;
        TRainfallPoints points;
        CalcChicagoRainModel(model, points, 4, false);
        ASSERT_EQ(points.size(), c.points) << c.T;
        EXPECT_EQ(points.back().Time, static_cast<double>(c.points - 1));
        EXPECT_DOUBLE_EQ(model.Strom_Average_Rainfall_Intensity,
                         model.Strom_Overall_Rainfall / c.T);
        const double A = RainCoefficient(model);
        // On the rising limb x = |t − rT|/r. For T = 120.5 and r = 0.4, minute 48 gives 0.2/0.4 =
        // 0.5, checked against the intensity formula with n = 0.656 and b = 7.
        const double x = std::fabs(c.lastRising - c.r * c.T) / c.r;
        EXPECT_NEAR(points[static_cast<std::size_t>(c.lastRising)].Rainfall_Intensity,
                    A * ((1 - 0.656) * x + 7) / std::pow(x + 7, 1.656), 1e-12)
            << c.T;
    }
}

// A setting that makes the calculation throw, how many points must remain after the throw, and
// whether H was overwritten.
struct FailureCase {
    const char *what;
    double T, r, P, b;
    std::size_t pointsLeft;
    bool newH; // H written before the failure
};

TEST(CalcChicagoRainModel, FailuresKeepWhatWasCompleted)
{
    const FailureCase cases[] = {
        {"T = 0 divides H by zero", 0, 0.4, 2, 7, 1, true},
        {"T <= -1 computes no point", -1, 0.4, 2, 7, 0, false},
        {"a first point on the falling limb", 10, -0.5, 2, 7, 0, false},
        {"log of P = 0", 120, 0.4, 0, 7, 0, false},
        {"r = 0 divides by zero", 120, 0.0, 2, 7, 0, false},
        // With b < 0 the intensity turns negative at minute 45, before the base x + b does at 47.
        {"a negative intensity from minute 45", 120, 0.4, 2, -2.0 / 0.6, 45, false},
        {"T above the limit", 2e6, 0.4, 2, 7, 0, false},
        {"T not a number", std::nan(""), 0.4, 2, 7, 0, false},
    };
    for (const auto &c : cases) {
        TExpressionObject model = test::StartUpModel();
        // Sentinels −1 and −2 show afterwards whether the failed run wrote H or the average.
        model.Strom_Overall_Rainfall = -1;
        model.Strom_Average_Rainfall_Intensity = -2;
        model.Storm_Time = c.T;
        model.Storm_Percent = c.r;
        model.Storm_RepeatYear = c.P;
        model.b = c.b;
        TRainfallPoints points;
        try {
            CalcChicagoRainModel(model, points, 4, false);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const CalculationError &e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        // Points computed before the failure stay in the vector. With T = 0, minute 0 is kept and
        // H is written before the division by T fails. No case writes the average.
        EXPECT_EQ(points.size(), c.pointsLeft) << c.what;
        EXPECT_EQ(model.Strom_Overall_Rainfall != -1, c.newH) << c.what;
        EXPECT_EQ(model.Strom_Average_Rainfall_Intensity, -2) << c.what;
    }
}

TEST(TableTexts, RowsShowMinutesAndPrecisionDecimals)
{
    TExpressionObject model = test::StartUpModel();
    TRainfallPoints points;
    CalcChicagoRainModel(model, points, 6, false);
    // Precision 6 with ',' as separator: the minute column pads to two digits, and the last total
    // shows StartUpH rounded to 6 decimals.
    const TPointsTable table(points, {6, ','});
    EXPECT_EQ(table.DataRowCount(), 121);
    EXPECT_EQ(table.CellText(0, 0), "00");
    EXPECT_EQ(table.CellText(7, 0), "07");
    EXPECT_EQ(table.CellText(120, 0), "120");
    EXPECT_EQ(table.CellText(48, 1), FormatFixed(RoundToPrecision(6, points[48].Rainfall_Intensity), 6, ','));
    EXPECT_EQ(table.CellText(120, 2), "60,634473");
    // The CSV holds the header plus one line per point, 1 + 121 = 122 lines, each ending in CRLF,
    // including the last.
    const std::string csv = TableCsvText(table);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "时间(min),降雨强度(mm/min),降雨总量(mm)");
    EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = csv.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    EXPECT_EQ(lines, 122u);
}

TEST(TableTexts, PointsTableRowsMatchTheirCellTexts)
{
    // Whole and fractional minutes, signs, zero, the ends of the number range and non-finite
    // values: the row written at once must read as the three cell texts joined.
    const double max = std::numeric_limits<double>::max();
    // Cases include 0.1 * 30, which is not exactly 3, and 2^53 + 1, which a double cannot hold
    // exactly, so the time column meets values just off whole numbers.
    const TRainfallPoints points = {
        {0, 0.12345, 0.12345},      {7, 2.675, 1.005},           {2.5, 0.05, 100.00005},
        {0.1 * 30, 1e-7, 5e-5},     {-3, -0.125, -0.0},          {1e15, 123456789012345.5, 1e20},
        {9007199254740993.0, max, -max}, {-0.0, 1e-300, 0x1p-26},  {HUGE_VAL, std::nan(""), -HUGE_VAL},
        {std::nan(""), 0.5, 99999.99995},
    };
    const TTextOptions texts[] = {
        {4, '.'}, {1, ','}, {0, '.'}, {15, ','}, {22, '.'}, {99, '.'},
        {6, '.', TIntensityUnit::MmPerHour}, {2, ',', TIntensityUnit::LitresPerSecondHa},
    };
    for (const TTextOptions &text : texts) {
        const TPointsTable table(points, text);
        for (int row = 0; row < table.DataRowCount(); ++row) {
            for (const char separator : {',', '\t'}) {
                std::string fast = "x";
                std::string joined = "x";
                // The table's own AppendRowTexts must match what the base TTableSource version
                // builds from the cell texts. Both outputs start as "x" to check that the methods
                // append rather than overwrite.
                table.AppendRowTexts(row, separator, fast);
                table.TTableSource::AppendRowTexts(row, separator, joined);
                EXPECT_EQ(fast, joined) << "row " << row << ", " << text.precision << " decimals";
            }
        }
    }
}

TEST(CalcChicagoRainModel, CoefficientMessageWritesTheFormulaAsChosen)
{
    for (const std::uint8_t lgLn : {0, 1}) {
        TExpressionObject model = test::StartUpModel();
        model.LG_LN = lgLn;
        // With P = 0, A is not finite in either base, so the calculation throws for both choices.
        model.Storm_RepeatYear = 0; // L(0) is minus infinity either way
        TRainfallPoints points;
        try {
            CalcChicagoRainModel(model, points, 4, false);
            ADD_FAILURE() << "no error";
        } catch (const CalculationError &e) {
            // The message must begin with the A formula spelled in the chosen base; rfind at
            // position 0 tests only that prefix.
            EXPECT_EQ(std::string(e.what()).rfind(lgLn ? "雨力A = A1(1 + C·lnP)" : "雨力A = A1(1 + C·lgP)", 0), 0)
                << e.what();
        }
    }
}
