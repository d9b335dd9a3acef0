// The frequency chart on its probability scale: where the axis puts a probability, where the
// sample's points and the fitted curve land, and what the two axes are labelled with.
#include "chart/FrequencyChart.h"

#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <cmath>

namespace hyetra {
namespace {

TEST(ProbabilityAxisPosition, IsTheNormalQuantileWithRareEventsLeft)
{
    // Standard normal quantiles from printed tables.
    struct Case { double exceedance, position; };
    for (const Case &c : {Case{0.5, 0.0}, Case{0.01, -2.3263478740}, Case{0.99, 2.3263478740},
                          Case{0.1, -1.2815515655}, Case{0.841344746, 1.0}, Case{0.001, -3.0902323062}}) {
        SCOPED_TRACE(c.exceedance);
        EXPECT_NEAR(ProbabilityAxisPosition(c.exceedance), c.position, 1e-8);
    }
}

TFrequencyCurve GumbelCurve()
{
    TFrequencyCurve curve;
    curve.distribution = TDistribution::Gumbel;
    curve.location = 20;
    curve.scale = 6;
    return curve;
}

TEST(FrequencyChart, PutsEachPointAtItsEmpiricalExceedanceAndTheCurveOnTheQuantiles)
{
    TFrequencyChart chart;
    const std::vector<double> depths = {61.2, 44.0, 38.5, 30.1, 27.7, 21.0, 18.4};
    const TFrequencyCurve curve = GumbelCurve();
    chart.setSample(depths, curve, 60, {{100, 0.01}, {2, 0.5}});

    ASSERT_EQ(chart.pointCount(), 7);
    const QCPGraph *points = chart.plot()->graph(1);
    for (int m = 0; m < 7; ++m) {
        SCOPED_TRACE(m);
        const QCPGraphData &point = *(points->data()->constBegin() + m);
        EXPECT_NEAR(point.key, ProbabilityAxisPosition((m + 1) / 8.0), 1e-12);
        EXPECT_DOUBLE_EQ(point.value, depths[m]);
    }
    // The curve spans the axis, and each of its points is the curve's quantile there.
    const QCPGraph *line = chart.plot()->graph(0);
    ASSERT_GT(line->dataCount(), 100);
    EXPECT_NEAR(line->data()->constBegin()->key, ProbabilityAxisPosition(0.001), 1e-9);
    EXPECT_NEAR((line->data()->constEnd() - 1)->key, ProbabilityAxisPosition(0.999), 1e-9);
    for (int k = 0; k < line->dataCount(); k += 37) {
        const QCPGraphData &at = *(line->data()->constBegin() + k);
        const double p = 0.5 * std::erfc(-at.key / std::sqrt(2.0));
        EXPECT_NEAR(at.value, curve.Quantile(p), 1e-9);
    }
    EXPECT_NEAR(line->data()->constBegin()->value, curve.Quantile(0.001), 1e-6);
    // Rare events are deep: the curve falls from left to right.
    EXPECT_GT(line->data()->constBegin()->value, (line->data()->constEnd() - 1)->value);

    // Bottom ticks in %, top ticks at the marks' return periods.
    const auto bottom = chart.plot()->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->ticks().value(ProbabilityAxisPosition(0.01)), QStringLiteral("1"));
    EXPECT_EQ(bottom->ticks().value(ProbabilityAxisPosition(0.5)), QStringLiteral("50"));
    const auto top = chart.plot()->xAxis2->ticker().dynamicCast<QCPAxisTickerText>();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->ticks().size(), 2);
    EXPECT_EQ(top->ticks().value(ProbabilityAxisPosition(0.01)), QStringLiteral("100"));
    EXPECT_EQ(top->ticks().value(ProbabilityAxisPosition(0.5)), QStringLiteral("2"));
}

TEST(FrequencyChart, WidensTheAxisForALongSampleAndDrawsAPicture)
{
    struct Case { std::size_t n; double lowest; };
    for (const Case &c : {Case{30, 0.001}, Case{2000, 1.0 / 2001}}) {
        SCOPED_TRACE(c.n);
        std::vector<double> depths(c.n);
        for (std::size_t m = 0; m < c.n; ++m)
            depths[m] = GumbelCurve().Quantile((m + 1.0) / (c.n + 1.0));
        TFrequencyChart chart;
        chart.setSample(depths, GumbelCurve(), 5, {});
        EXPECT_DOUBLE_EQ(chart.lowestExceedance(), c.lowest);
        EXPECT_DOUBLE_EQ(chart.highestExceedance(), 1 - c.lowest);
        EXPECT_NEAR(chart.plot()->xAxis->range().lower, ProbabilityAxisPosition(c.lowest), 1e-9);
        EXPECT_GE(chart.plot()->yAxis->range().upper, depths.front());
        const QImage picture = chart.renderPicture(QSize(400, 300));
        EXPECT_EQ(picture.size(), QSize(400, 300));
    }
}

} // namespace
} // namespace hyetra
