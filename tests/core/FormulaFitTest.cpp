/*
 * Tests fitting rain intensity formulas to a table of intensities by duration and return period.
 * Three kinds are fitted: per-period lines with A, b and n; a total formula whose A grows with lg
 * or ln of P; and interval formulas whose line parameters follow curves of P within ranges. Tables
 * come from known formulas through TableOf, with optional seeded noise. Exact tables must give the
 * parameters back to 1e-6 relative, and noisy ones must stay within the bounds stated in each
 * test. Other tests read tables as CSV in other units and orders, keep b at zero, and check the
 * messages for tables and bounds that cannot be fitted.
 */
#include "core/FormulaFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "core/FitAccuracy.h"
#include "core/Numbers.h"

namespace hyetra {
namespace {

// The grid shared by most tests: 11 durations by 9 return periods, 99 cells per table.
const std::vector<double> StandardDurations{5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180};
const std::vector<double> StandardPeriods{1, 2, 3, 5, 10, 20, 30, 50, 100};

// The table of a formula, each value times (1 + noise·e) with e standard normal from a fixed seed.
TPitTable TableOf(const TFormulaIntensity &formula, double noise = 0, const std::vector<double> &periods = StandardPeriods,
                  const std::vector<double> &durations = StandardDurations)
{
    // A fixed seed makes the noise, and so every noisy bound below, the same on each run.
    std::mt19937 random(20140521);
    std::normal_distribution<double> normal;
    TPitTable table{durations, periods, {}};
    for (const double p : periods) {
        std::vector<double> row;
        for (const double t : durations)
            row.push_back(*formula(p, t) * (1 + noise * normal(random)));
        table.intensityMmPerMin.push_back(row);
    }
    return table;
}

void ExpectRelative(double actual, double expected, double tolerance, const std::string &what)
{
    // The tolerance is relative to expected, so an expected value of 0 passes only on an exact
    // match.
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
        << what << ": " << actual << " instead of " << expected;
}

// A southern city's per-P set: Aq 3,500–27,000 L/(s·hm²), b 16–50, n 0.5–1.0.
const std::vector<TPeriodLine> SouthernLines{
    {1, {3500 / 167.0, 16, 0.52}},  {2, {5200 / 167.0, 19, 0.58}},  {3, {7400 / 167.0, 23, 0.64}},
    {5, {9800 / 167.0, 27, 0.69}},  {10, {13500 / 167.0, 32, 0.75}}, {20, {17000 / 167.0, 37, 0.81}},
    {30, {20000 / 167.0, 41, 0.86}}, {50, {23500 / 167.0, 46, 0.92}}, {100, {27000 / 167.0, 50, 0.98}},
};

TEST(FormulaFit, PerPeriodLinesAreRecoveredExactly)
{
    // The table has no noise, so each line must come back to 1e-6 relative, in the table's P
    // order.
    const std::vector<TPeriodLine> fitted = FitPeriodLines(TableOf(IntensityOf(SouthernLines)));
    ASSERT_EQ(fitted.size(), SouthernLines.size());
    for (std::size_t k = 0; k < fitted.size(); ++k) {
        const std::string p = "P=" + std::to_string(SouthernLines[k].returnPeriodYears);
        EXPECT_EQ(fitted[k].returnPeriodYears, SouthernLines[k].returnPeriodYears);
        ExpectRelative(fitted[k].line.aMmPerMin, SouthernLines[k].line.aMmPerMin, 1e-6, p + " A");
        ExpectRelative(fitted[k].line.bMin, SouthernLines[k].line.bMin, 1e-6, p + " b");
        ExpectRelative(fitted[k].line.n, SouthernLines[k].line.n, 1e-6, p + " n");
    }
}

// Nothing seeds the fit but the table: lines whose b lies near either end of the scan, and one
// over long durations, are found alike.
TEST(FormulaFit, LinesAreFoundAcrossTheRangeOfB)
{
    // b from 0.3 to 320 min, a long series running to 1440 min, and a table of only three
    // durations.
    const struct {
        TStormLine line;
        std::vector<double> durations;
    } cases[] = {
        {{2.0, 0.3, 0.45}, StandardDurations},
        {{60.0, 150, 1.05}, StandardDurations},
        {{30.0, 320, 1.2}, StandardDurations},
        {{25.0, 20, 0.8}, {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360, 540, 720, 900, 1080, 1260, 1440}},
        {{8.0, 12, 0.7}, {10, 60, 180}},
    };
    for (const auto &c : cases) {
        std::vector<double> row;
        for (const double t : c.durations)
            row.push_back(c.line.IntensityMmPerMin(t));
        const TStormLine fitted = FitStormLine(c.durations, row, 5);
        const std::string what = "b=" + std::to_string(c.line.bMin);
        ExpectRelative(fitted.aMmPerMin, c.line.aMmPerMin, 1e-6, what + " A");
        ExpectRelative(fitted.bMin, c.line.bMin, 1e-6, what + " b");
        ExpectRelative(fitted.n, c.line.n, 1e-6, what + " n");
    }
}

TEST(FormulaFit, TotalFormulaIsRecoveredExactlyWithEitherLogarithm)
{
    for (const TReturnPeriodLog log : {TReturnPeriodLog::Lg, TReturnPeriodLog::Ln}) {
        // C is chosen per logarithm so both formulas grow alike: lg P = ln P / 2.3026, so 0.846·lg
        // P is about 0.367·ln P.
        const TTotalFormula formula{9.5981, log == TReturnPeriodLog::Lg ? 0.846 : 0.367, 7, 0.656, log};
        // The span 2–20 a fits from part of the periods and .all from all nine. With no noise,
        // both must recover the same formula.
        for (const TReturnPeriodSpan span : {StandardSpan, TReturnPeriodSpan{.all = true}}) {
            const TTotalFormula fitted = FitTotalFormula(TableOf(IntensityOf(formula)), span, log);
            const std::string what = std::string(log == TReturnPeriodLog::Lg ? "lg" : "ln") + (span.all ? " all" : " 2-20");
            EXPECT_EQ(fitted.log, log);
            ExpectRelative(fitted.a1MmPerMin, formula.a1MmPerMin, 1e-6, what + " A1");
            ExpectRelative(fitted.c, formula.c, 1e-6, what + " C");
            ExpectRelative(fitted.bMin, formula.bMin, 1e-6, what + " b");
            ExpectRelative(fitted.n, formula.n, 1e-6, what + " n");
        }
    }
}

// Beijing's q = 2001(1 + 0.811·lgP)/(t + 8)^0.711, in i form.
const TTotalFormula Beijing{2001 / 167.0, 0.811, 8, 0.711, TReturnPeriodLog::Lg};

TEST(FormulaFit, TotalFormulaWithOnePercentNoise)
{
    // 1 % noise on 44 cells moves A1 and C by a few per cent at most, b by under 1 min and n by
    // about 1 %; the fit's own error stays near the noise.
    const TPitTable noisy = TableOf(IntensityOf(Beijing), 0.01);
    const TTotalFormula fitted = FitTotalFormula(noisy, StandardSpan, TReturnPeriodLog::Lg);
    ExpectRelative(fitted.a1MmPerMin, Beijing.a1MmPerMin, 0.05, "A1");
    ExpectRelative(fitted.c, Beijing.c, 0.05, "C");
    EXPECT_NEAR(fitted.bMin, Beijing.bMin, 1.0);
    ExpectRelative(fitted.n, Beijing.n, 0.02, "n");
    const TFitAccuracy accuracy = MeasureFitAccuracy(noisy, IntensityOf(fitted), StandardSpan);
    EXPECT_LT(accuracy.meanRelativeErrorPercent, 1.5);
    EXPECT_GT(accuracy.meanRelativeErrorPercent, 0.3);
}

TEST(FormulaFit, PerPeriodLinesWithOnePercentNoise)
{
    const std::vector<TPeriodLine> fitted = FitPeriodLines(TableOf(IntensityOf(SouthernLines), 0.01));
    for (std::size_t k = 0; k < fitted.size(); ++k) {
        const TStormLine &expected = SouthernLines[k].line;
        const std::string p = "P=" + std::to_string(SouthernLines[k].returnPeriodYears);
        // Eleven cells per line, and A, b and n trade against each other along a shallow valley: 1 %
        // noise moves b by up to about 12 min, n by up to about 0.12 and A by up to a factor of 2
        // (P = 100, b = 50), while the line's intensities stay within the noise.
        ExpectRelative(fitted[k].line.aMmPerMin, expected.aMmPerMin, 1.0, p + " A");
        EXPECT_NEAR(fitted[k].line.bMin, expected.bMin, 15.0) << p;
        EXPECT_NEAR(fitted[k].line.n, expected.n, 0.15) << p;
        // What matters for design: the intensities, within the noise.
        for (const double t : StandardDurations)
            ExpectRelative(fitted[k].line.IntensityMmPerMin(t), expected.IntensityMmPerMin(t), 0.02,
                           p + " i(" + std::to_string(t) + ")");
    }
}

TEST(FormulaFit, LinesFromATablePrintedToThreeDecimals)
{
    TPitTable table = TableOf(IntensityOf(SouthernLines));
    for (std::vector<double> &row : table.intensityMmPerMin)
        for (double &i : row)
            i = std::round(i * 1000) / 1000;
    const std::vector<TPeriodLine> fitted = FitPeriodLines(table);
    for (std::size_t k = 0; k < fitted.size(); ++k) {
        const std::string p = "P=" + std::to_string(SouthernLines[k].returnPeriodYears);
        // Rounding moves a cell by 0.0005 mm/min at most, 0.1 % of the smallest.
        ExpectRelative(fitted[k].line.aMmPerMin, SouthernLines[k].line.aMmPerMin, 1e-2, p + " A");
        EXPECT_NEAR(fitted[k].line.bMin, SouthernLines[k].line.bMin, 0.2) << p;
        EXPECT_NEAR(fitted[k].line.n, SouthernLines[k].line.n, 2e-3) << p;
    }
}

// Interval formulas whose p3 lie between 0.1 and 8.
const TIntervalFormula TwoRanges{{
    {1, 10, {10.0, 4.0, 0.4}, {12.0, 3.0, 0.1}, {0.60, 0.05, 0.8}},
    {10, 100, {14.0, 3.2, 8.0}, {15.0, 4.0, 6.5}, {0.70, 0.04, 5.0}},
}};

TEST(FormulaFit, IntervalFormulasAreRecoveredExactly)
{
    // Ten periods. The fitted ranges come out as [1, 10) and [10, 100], so the lower range holds P
    // = 1, 2, 3, 5 and 7.
    const std::vector<double> periods{1, 2, 3, 5, 7, 10, 20, 30, 50, 100};
    const std::vector<TPeriodLine> lines = FitPeriodLines(TableOf(IntensityOf(TwoRanges), 0, periods));
    const TIntervalFormula fitted = FitIntervalFormula(lines, DefaultIntervalBounds);
    ASSERT_EQ(fitted.ranges.size(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        const TIntervalRange &got = fitted.ranges[r];
        const TIntervalRange &want = TwoRanges.ranges[r];
        EXPECT_EQ(got.fromYears, want.fromYears);
        EXPECT_EQ(got.toYears, want.toYears);
        // Pairs of fitted and wanted curves for A, b and n, so one loop checks all nine parameters
        // of a range.
        const std::pair<const TLogCurve *, const TLogCurve *> curves[] = {{&got.a, &want.a}, {&got.b, &want.b}, {&got.n, &want.n}};
        for (const auto &[g, w] : curves) {
            const std::string what = "range " + std::to_string(r) + " p1/p2/p3";
            ExpectRelative(g->p1, w->p1, 1e-6, what);
            ExpectRelative(g->p2, w->p2, 1e-6, what);
            ExpectRelative(g->p3, w->p3, 1e-6, what);
        }
    }
    // P = 10 takes the upper range.
    EXPECT_NEAR(fitted.LineAt(10)->aMmPerMin, TwoRanges.ranges[1].a.At(10), 1e-6);
    // The last range takes its upper bound 100. Both 100.5 and 0.5 fall outside every range, so
    // LineAt gives no line.
    EXPECT_EQ(fitted.LineAt(100).has_value(), true);
    EXPECT_EQ(fitted.LineAt(100.5).has_value(), false);
    EXPECT_EQ(fitted.LineAt(0.5).has_value(), false);
}

TEST(FormulaFit, IntervalFormulasWithOnePercentNoiseReproduceTheTable)
{
    const std::vector<double> periods{1, 2, 3, 5, 7, 10, 20, 30, 50, 100};
    const TPitTable noisy = TableOf(IntensityOf(TwoRanges), 0.01, periods);
    // Lines are fitted first and the curves are then fitted to those lines, so the noise passes
    // through both fits.
    const TIntervalFormula fitted = FitIntervalFormula(FitPeriodLines(noisy), DefaultIntervalBounds);
    // Its parameters are curves through curves; what is bounded is the storm it gives.
    for (const double p : periods)
        for (const double t : StandardDurations)
            ExpectRelative(fitted.LineAt(p)->IntensityMmPerMin(t), TwoRanges.LineAt(p)->IntensityMmPerMin(t), 0.03,
                           "P=" + std::to_string(p) + " t=" + std::to_string(t));
    const TFitAccuracy accuracy = MeasureFitAccuracy(noisy, IntensityOf(fitted), StandardSpan);
    EXPECT_LT(accuracy.meanRelativeErrorPercent, 2.0);
}

// The same table as q, as depth, and with its rows and columns reversed gives the same formulas.
// The CSV's 15 significant digits change each cell by about 1e-15; a line's A, b and n, which
// trade against each other, move by up to 1e-6 relative for that, the total formula far less.
TEST(FormulaFit, ResultDoesNotMoveWithOrderOrValues)
{
    // Seven periods and six durations with 1 % noise, so the fit is not exact and any effect of
    // order or units would show.
    const TPitTable table = TableOf(IntensityOf(Beijing), 0.01, {2, 3, 5, 10, 20, 50, 100}, {5, 10, 20, 30, 60, 120});
    const auto csv = [&](TPitValues values, bool reversed) {
        std::string text = "P";
        const std::size_t columns = table.durationsMin.size();
        const auto column = [&](std::size_t j) { return reversed ? columns - 1 - j : j; };
        for (std::size_t j = 0; j < columns; ++j)
            text += "," + FormatGeneral(table.durationsMin[column(j)]);
        text += "\n";
        for (std::size_t r = 0; r < table.returnPeriodsYears.size(); ++r) {
            // Rows and columns are both flipped when reversed, so the fits must not depend on the
            // order the file lists them in.
            const std::size_t k = reversed ? table.returnPeriodsYears.size() - 1 - r : r;
            text += FormatGeneral(table.returnPeriodsYears[k]);
            for (std::size_t j = 0; j < columns; ++j) {
                const double i = table.intensityMmPerMin[k][column(j)];
                // Q cells are the intensity times 167 and Depth cells are the intensity times the
                // duration. Parsing with the same TPitValues must turn them back into intensities.
                const double value = values == TPitValues::Q       ? i * 167
                                     : values == TPitValues::Depth ? i * table.durationsMin[column(j)]
                                                                   : i;
                text += "," + FormatGeneral(value);
            }
            text += "\n";
        }
        return ParsePitTableText(text, values, "t.csv");
    };
    const TTotalFormula reference = FitTotalFormula(table, StandardSpan, TReturnPeriodLog::Lg);
    const std::vector<TPeriodLine> referenceLines = FitPeriodLines(table);
    // Each of the three value kinds, in both orders, must give the reference total formula to 1e-8
    // and the reference lines to 1e-6.
    for (const TPitValues values : {TPitValues::Intensity, TPitValues::Q, TPitValues::Depth})
        for (const bool reversed : {false, true}) {
            const TPitTable read = csv(values, reversed);
            const std::string what = std::to_string(static_cast<int>(values)) + (reversed ? " reversed" : "");
            const TTotalFormula total = FitTotalFormula(read, StandardSpan, TReturnPeriodLog::Lg);
            ExpectRelative(total.a1MmPerMin, reference.a1MmPerMin, 1e-8, what + " A1");
            ExpectRelative(total.c, reference.c, 1e-8, what + " C");
            ExpectRelative(total.bMin, reference.bMin, 1e-8, what + " b");
            ExpectRelative(total.n, reference.n, 1e-8, what + " n");
            const std::vector<TPeriodLine> lines = FitPeriodLines(read);
            for (std::size_t k = 0; k < lines.size(); ++k) {
                ExpectRelative(lines[k].line.aMmPerMin, referenceLines[k].line.aMmPerMin, 1e-6, what + " A_P");
                ExpectRelative(lines[k].line.bMin, referenceLines[k].line.bMin, 1e-6, what + " b_P");
                ExpectRelative(lines[k].line.n, referenceLines[k].line.n, 1e-6, what + " n_P");
            }
        }
}

// Where least squares would put b below 0, b stays at 0 and the rest is fitted there: n then
// grows to follow the steeper start.
TEST(FormulaFit, BStaysAtZeroWhereTheOptimumLiesBelow)
{
    // b = −3 lies below the range the fit allows, so the least-squares optimum is out of reach.
    const TStormLine below{5.0, -3, 0.6};
    std::vector<double> row;
    for (const double t : StandardDurations)
        row.push_back(below.IntensityMmPerMin(t));
    const TStormLine fitted = FitStormLine(StandardDurations, row, 2);
    EXPECT_EQ(fitted.bMin, 0);
    EXPECT_GT(fitted.n, 0.6);
    EXPECT_LT(fitted.n, 1.2);
    EXPECT_TRUE(std::isfinite(fitted.aMmPerMin));
}

// Runs fit and returns its FitError as English text, or "(fitted)" when nothing throws, so a test
// can also expect success.
std::string EnglishFitError(const std::function<void()> &fit)
{
    try {
        fit();
    } catch (const FitError &e) {
        return MessageText(e.message(), TLanguage::English);
    }
    return "(fitted)";
}

TEST(FormulaFit, DegenerateTablesAreRefused)
{
    TPitTable flat = TableOf(IntensityOf(Beijing), 0, {2, 5, 10});
    // One row is made constant at 1.5. The message names P = 5 and the values at the first and
    // last durations.
    flat.intensityMmPerMin[1] = std::vector<double>(StandardDurations.size(), 1.5);
    EXPECT_EQ(EnglishFitError([&] { FitPeriodLines(flat); }),
              "The intensities of P=5 do not fall with the duration (5 min: 1.5, 180 min: 1.5); no formula fits them");
    EXPECT_EQ(EnglishFitError([&] { FitTotalFormula(flat, StandardSpan, TReturnPeriodLog::Lg); }),
              "The intensities of P=5 do not fall with the duration (5 min: 1.5, 180 min: 1.5); no formula fits them");
    TPitTable rising = TableOf(IntensityOf(Beijing), 0, {2, 5, 10});
    // Reversing a row makes it rise with the duration, and it is refused the same way.
    std::reverse(rising.intensityMmPerMin[0].begin(), rising.intensityMmPerMin[0].end());
    EXPECT_NE(EnglishFitError([&] { FitPeriodLines(rising); }).find("P=2 do not fall"), std::string::npos);

    // Of 20, 50 and 100, only P = 20 lies in 2–20, but the total formula needs two periods. Taking
    // all periods fits.
    const TPitTable high = TableOf(IntensityOf(Beijing), 0, {20, 50, 100});
    EXPECT_EQ(EnglishFitError([&] { FitTotalFormula(high, StandardSpan, TReturnPeriodLog::Ln); }),
              "The return-period range [2, 20] holds 1 return periods, at least 2 are needed");
    EXPECT_EQ(EnglishFitError([&] { FitTotalFormula(high, {.all = true}, TReturnPeriodLog::Ln); }), "(fitted)");

    const std::vector<TPeriodLine> lines = FitPeriodLines(TableOf(IntensityOf(Beijing), 0, {2, 3, 5, 10, 20, 50}));
    EXPECT_EQ(EnglishFitError([&] { FitIntervalFormula(lines, DefaultIntervalBounds); }), "(fitted)");
    // Bounds 1, 5, 100 leave only P = 2 and 3 in [1, 5), fewer than the three an interval curve
    // needs.
    EXPECT_EQ(EnglishFitError([&] { FitIntervalFormula(lines, {1, 5, 100}); }),
              "The return-period range [1, 5) holds 2 return periods, at least 3 are needed");
    // A(P) that falls so steeply over P = 2, 3, 5 that every curve through it is below 0 before 10: no
    // formula that the formula table would take back.
    const std::vector<TPeriodLine> steep{{2, {73.53, 10, 0.70}}, {3, {48.87, 10.5, 0.71}}, {5, {23.76, 11, 0.72}},
                                         {10, {20, 11, 0.72}},   {20, {19, 11.5, 0.73}},  {50, {18, 12, 0.74}}};
    EXPECT_EQ(EnglishFitError([&] { FitIntervalFormula(steep, DefaultIntervalBounds); }),
              "In the return-period range [1, 10) no curve fits that keeps A > 0 over the whole range (too few or too "
              "unevenly changing return periods there): choose other range bounds");
    // [1, 4) again holds only P = 2 and 3, so the count is refused before the curve could fail.
    EXPECT_EQ(EnglishFitError([&] { FitIntervalFormula(steep, {1, 4, 100}); }), "The return-period range [1, 4) holds 2 return periods, at least 3 are needed");
    // Bounds must be at least two, greater than 0, strictly rising and finite. The message quotes
    // the first value that breaks this, showing infinity as INF and an empty list as ''.
    const std::pair<std::vector<double>, std::string> badBounds[] = {
        {{}, "''"}, {{10}, "'10'"}, {{1, 10, 10}, "'10'"}, {{0, 10}, "'0'"}, {{5, 2}, "'2'"}, {{2, std::numeric_limits<double>::infinity()}, "'INF'"},
    };
    for (const auto &[bounds, named] : badBounds)
        EXPECT_EQ(EnglishFitError([&] { FitIntervalFormula(lines, bounds); }),
                  "The return-period range bound " + named + " is not valid: bounds must be greater than 0 and rising");
}

} // namespace
} // namespace hyetra
