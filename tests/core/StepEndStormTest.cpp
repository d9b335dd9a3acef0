// The end method: the formula's intensity at each step's end, as official minute tables list it.
#include <gtest/gtest.h>

#include <cmath>

#include "core/DesignStorm.h"
#include "core/Numbers.h"
#include "core/RainModelFile.h"
#include "core/StormSetTexts.h"
#include "tests/support/StormSettings.h"

using namespace hyetra;

namespace {

// The Chicago intensity written out from its equation, apart from the code under test:
// i = A((1 − n)x + b)/(x + b)^(1 + n), x the distance from the peak scaled by r or 1 − r.
double ChicagoIntensityByHand(const TExpressionObject &m, double P, double t)
{
    // A grows with the log of P: a1(1 + c·lg P).
    const double A = m.a1 * (1 + m.c * std::log10(P));
    const double peak = m.Storm_Percent * m.Storm_Time;
    // The distance before the peak is scaled by r and after it by 1 − r. With T = 120 and r = 0.4
    // the peak is at minute 48, so t = 60 gives x = 12 / 0.6 = 20.
    const double x = t <= peak ? (peak - t) / m.Storm_Percent : (t - peak) / (1 - m.Storm_Percent);
    return A * ((1 - m.n) * x + m.b) / std::pow(x + m.b, 1 + m.n);
}

} // namespace

// At a 1-minute step the point method has one more step, its first. Each end step k equals point
// step k + 1 and is labelled by its end minute, k + 1.
TEST(StepEndStorm, AtOneMinuteItIsThePointStormWithoutItsFirstValue)
{
    const struct {
        double T, r;
    } cases[] = {{120, 0.4}, {60, 0.5}, {180, 0.25}, {5, 0.9}};
    for (const auto &c : cases) {
        SCOPED_TRACE("T=" + FormatGeneral(c.T) + " r=" + FormatGeneral(c.r));
        TExpressionObject model = test::StartUpModel();
        model.Storm_Time = c.T;
        model.Storm_Percent = c.r;
        const TDesignStorm point = ComputeDesignStorm(model, 2, test::StormSettings(1, TStormMethod::Point), 4, false);
        const TDesignStorm end = ComputeDesignStorm(model, 2, test::StormSettings(1, TStormMethod::End), 4, false);
        ASSERT_EQ(end.steps.size() + 1, point.steps.size());
        for (std::size_t k = 0; k < end.steps.size(); ++k) {
            EXPECT_EQ(end.steps[k].intensity, point.steps[k + 1].intensity) << k;
            // The row is the step's end; the step itself runs from one minute before.
            EXPECT_EQ(end.steps[k].rowMin, static_cast<double>(k + 1));
            EXPECT_EQ(end.steps[k].startMin, static_cast<double>(k));
            EXPECT_EQ(end.steps[k].endMin, static_cast<double>(k + 1));
        }
        EXPECT_EQ(end.Points().front().Time, 1);
        // Points run from minute 1 to T, with none at minute 0.
        EXPECT_EQ(end.Points().back().Time, c.T);
    }
}

// The reference sums i(k·step)·step for k = 1 … T/step, taking each intensity at its step's end. T
// = 60 at 0.5 minutes, for example, gives 120 steps, the first at t = 0.5.
TEST(StepEndStorm, TotalIsTheSumOfStepEndIntensitiesTimesTheStep)
{
    const struct {
        double T, r, step, P;
    } cases[] = {{120, 0.4, 1, 2}, {120, 0.4, 5, 10}, {60, 0.35, 0.5, 3}, {90, 0.6, 15, 50}};
    for (const auto &c : cases) {
        SCOPED_TRACE("T=" + FormatGeneral(c.T) + " step=" + FormatGeneral(c.step));
        TExpressionObject model = test::StartUpModel();
        model.Storm_Time = c.T;
        model.Storm_Percent = c.r;
        const TDesignStorm storm = ComputeDesignStorm(model, c.P, test::StormSettings(c.step, TStormMethod::End), 4, false);
        // lround keeps a quotient such as 120 / 0.5 from truncating to one step short.
        const auto count = static_cast<std::size_t>(std::lround(c.T / c.step));
        ASSERT_EQ(storm.steps.size(), count);
        double sum = 0;
        for (std::size_t k = 1; k <= count; ++k) {
            const double intensity = ChicagoIntensityByHand(model, c.P, static_cast<double>(k) * c.step);
            // The 1e-12 relative tolerance leaves room only for rounding differences from the hand
            // formula.
            EXPECT_NEAR(storm.steps[k - 1].intensity, intensity, 1e-12 * intensity);
            sum += intensity * c.step;
        }
        EXPECT_NEAR(storm.totalDepth, sum, 1e-12 * sum);
        EXPECT_DOUBLE_EQ(storm.averageIntensity, storm.totalDepth / c.T);
        EXPECT_EQ(storm.steps.back().cumulative, storm.totalDepth);
    }
}

// With the last argument true, each shown intensity is already rounded to precision 2, and the
// total is the sum of those shown values times 5, so a printed table adds up.
TEST(StepEndStorm, ShownValuesAddUpWhenTheTotalIsCalculatedByShow)
{
    const TDesignStorm storm =
        ComputeDesignStorm(test::StartUpModel(), 2, test::StormSettings(5, TStormMethod::End), 2, true);
    double sum = 0;
    for (const TStormStep &step : storm.steps) {
        EXPECT_EQ(step.intensity, RoundToPrecision(2, step.intensity));
        sum += step.intensity * 5;
    }
    EXPECT_DOUBLE_EQ(storm.totalDepth, sum);
}

// 7 does not divide 120, and 1 does not divide 120.5. Both must raise StepNotDividingDuration
// instead of producing a shortened storm.
TEST(StepEndStorm, AStepThatDoesNotDivideTheDurationIsRefused)
{
    TExpressionObject model = test::StartUpModel();
    for (const double step : {7.0, 1.0}) {
        model.Storm_Time = step == 1 ? 120.5 : 120;
        try {
            ComputeDesignStorm(model, 2, test::StormSettings(step, TStormMethod::End), 4, false);
            ADD_FAILURE() << "step " << step << " computed";
        } catch (const CalculationError &e) {
            EXPECT_EQ(e.message().id, TMessageId::StepNotDividingDuration) << step;
        }
    }
}

TEST(StepEndStorm, TheMethodKeepsItsTokenInTheFileAndItsTimesInTheSetTable)
{
    EXPECT_EQ(StormMethodFromToken("end"), TStormMethod::End);
    EXPECT_STREQ(StormMethodToken(TStormMethod::End), "end");

    const TExpressionObject model = test::StartUpModel();
    const TDesignStormSettings settings = test::StormSettings(10, TStormMethod::End, {2, 5});
    const std::string text = RainModelFileText(model, '.', settings);
    // The method is written under its token in a line ending in CRLF.
    EXPECT_NE(text.find("计算方法=end\r\n"), std::string::npos);
    TExpressionObject read;
    TDesignStormSettings readSettings;
    // Reading the written text back must give equal settings, so the end method survives the round
    // trip.
    ParseRainModelText(text, read, '.', "end.txt", &readSettings);
    EXPECT_EQ(readSettings, settings);

    const std::string csv = StormSetCsvText(ComputeStormSet(model, settings, 4, false), {});
    // The first and last rows are labelled 10 and 120, the ends of the first and last 10-minute
    // steps.
    EXPECT_NE(csv.find("\r\n10,"), std::string::npos);
    EXPECT_NE(csv.find("\r\n120,"), std::string::npos);
    EXPECT_EQ(csv.find("\r\n00,"), std::string::npos);
}
