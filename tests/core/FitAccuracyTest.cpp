#include "core/FitAccuracy.h"

#include <gtest/gtest.h>

namespace hyetra {
namespace {

// Durations 10, 20, 30 min. The "formula" is the table plus fixed errors: P=1 +0.06 everywhere
// (outside 2–20 a), P=2 +0.1, 0, −0.1, P=5 +0.01 everywhere; P=50 it does not cover.
// By hand:
//   P=2: X = √(0.02/3) = 0.0816497 mm/min; mean i 0.8, U = 10.2062 %;
//        pointwise √((0.1²/1² + 0 + 0.1²/0.6²)/3) = 11.2217 %
//   P=5: X = 0.01; mean i 1.5, U = 0.666667 %; pointwise √((0.005² + 0.00667² + 0.01²)/3) = 0.751542 %
//   means over 2–20 a: X 0.0458248 (within 0.05), U 5.43644 % (above 5 %), pointwise 5.98661 %.
const TPitTable Small{{10, 20, 30},
                      {1, 2, 5, 50},
                      {{1.2, 1.0, 0.8}, {1.0, 0.8, 0.6}, {2.0, 1.5, 1.0}, {3.0, 2.0, 1.5}}};

std::optional<double> SmallFormula(double p, double t)
{
    const std::size_t j = t == 10 ? 0 : t == 20 ? 1 : 2;
    if (p == 1)
        return Small.intensityMmPerMin[0][j] + 0.06;
    if (p == 2)
        return Small.intensityMmPerMin[1][j] + (j == 0 ? 0.1 : j == 1 ? 0 : -0.1);
    if (p == 5)
        return Small.intensityMmPerMin[2][j] + 0.01;
    return std::nullopt;
}

TEST(FitAccuracy, HandCheckedSmallTable)
{
    const TFitAccuracy accuracy = MeasureFitAccuracy(Small, SmallFormula, StandardSpan);
    ASSERT_EQ(accuracy.periods.size(), 3u);
    EXPECT_EQ(accuracy.periods[0].returnPeriodYears, 1);
    EXPECT_NEAR(accuracy.periods[0].rmsErrorMmPerMin, 0.06, 1e-12);
    EXPECT_NEAR(accuracy.periods[0].relativeErrorPercent, 6.0, 1e-10);
    EXPECT_EQ(accuracy.periods[1].returnPeriodYears, 2);
    EXPECT_NEAR(accuracy.periods[1].rmsErrorMmPerMin, 0.0816497, 1e-7);
    EXPECT_NEAR(accuracy.periods[1].relativeErrorPercent, 10.2062, 1e-4);
    EXPECT_NEAR(accuracy.periods[1].pointwiseRelativePercent, 11.2217, 1e-4);
    EXPECT_EQ(accuracy.periods[2].returnPeriodYears, 5);
    EXPECT_NEAR(accuracy.periods[2].rmsErrorMmPerMin, 0.01, 1e-12);
    EXPECT_NEAR(accuracy.periods[2].relativeErrorPercent, 0.666667, 1e-6);
    EXPECT_NEAR(accuracy.periods[2].pointwiseRelativePercent, 0.751542, 1e-6);

    EXPECT_EQ(accuracy.periodsInMean, 2);
    EXPECT_NEAR(accuracy.meanRmsErrorMmPerMin, 0.0458248, 1e-7);
    EXPECT_NEAR(accuracy.meanRelativeErrorPercent, 5.43644, 1e-5);
    EXPECT_NEAR(accuracy.meanPointwiseRelativePercent, 5.98661, 1e-5);
    EXPECT_TRUE(accuracy.RmsErrorWithinLimit());
    EXPECT_FALSE(accuracy.RelativeErrorWithinLimit());
}

TEST(FitAccuracy, MeansFollowTheSpan)
{
    const TFitAccuracy all = MeasureFitAccuracy(Small, SmallFormula, {.all = true});
    EXPECT_EQ(all.periodsInMean, 3);
    EXPECT_NEAR(all.meanRmsErrorMmPerMin, (0.06 + 0.0816497 + 0.01) / 3, 1e-7);
    EXPECT_FALSE(all.RmsErrorWithinLimit());

    // A span that holds none of the table's P gives no means and no pass.
    const TFitAccuracy none = MeasureFitAccuracy(Small, SmallFormula, {.fromYears = 30, .toYears = 40});
    EXPECT_EQ(none.periodsInMean, 0);
    EXPECT_EQ(none.meanRmsErrorMmPerMin, 0);
    EXPECT_FALSE(none.RmsErrorWithinLimit());
    EXPECT_FALSE(none.RelativeErrorWithinLimit());
}

TEST(FitAccuracy, AnExactFormulaHasNoError)
{
    const TTotalFormula formula{9.5981, 0.846, 7, 0.656, TReturnPeriodLog::Lg};
    TPitTable table{{5, 10, 60}, {2, 5, 10}, {}};
    for (const double p : table.returnPeriodsYears)
        table.intensityMmPerMin.push_back({formula.IntensityMmPerMin(p, 5), formula.IntensityMmPerMin(p, 10),
                                           formula.IntensityMmPerMin(p, 60)});
    const TFitAccuracy accuracy = MeasureFitAccuracy(table, IntensityOf(formula), StandardSpan);
    EXPECT_EQ(accuracy.periodsInMean, 3);
    EXPECT_EQ(accuracy.meanRmsErrorMmPerMin, 0);
    EXPECT_TRUE(accuracy.RmsErrorWithinLimit());
    EXPECT_TRUE(accuracy.RelativeErrorWithinLimit());
}

} // namespace
} // namespace hyetra
