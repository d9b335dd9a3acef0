// The chart with long storms: filling and drawing it, hovering it, and saving it as PNG.
// Google Benchmark; needs hyetra_chart and hyetra_picture. Runs without a display.
#include <QApplication>

#include "bench/BenchApplication.h"
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "export/ChartPicture.h"
#include "chart/HyetographChart.h"

namespace {

using namespace hyetra;

using bench::EnsureApplication;

// A Chicago-like storm of `minutes` + 1 points with its peak at 40 % of the duration.
TRainfallPoints Storm(int minutes)
{
    TRainfallPoints points;
    points.reserve(static_cast<std::size_t>(minutes) + 1);
    const double peak = 0.4 * minutes;
    double depth = 0;
    for (int k = 0; k <= minutes; ++k) {
        const double intensity = 12.0 / std::pow(std::abs(k - peak) + 7, 0.656);
        depth += intensity;
        points.push_back({double(k), intensity, depth});
    }
    return points;
}

void Scale(THyetographChart &chart, const TRainfallPoints &points)
{
    double most = 0;
    for (const auto &p : points)
        most = std::max(most, p.Rainfall_Intensity);
    chart.setAxisMaxima(2 * most, 2 * points.back().Overall_Rainfall);
}

// What a refresh costs the chart: both series refilled and drawn once.
void BM_SetPointsAndReplot(benchmark::State &state)
{
    EnsureApplication();
    const TRainfallPoints points = Storm(static_cast<int>(state.range(0)));
    THyetographChart chart;
    chart.resize(579, 455);
    for (auto _ : state) {
        chart.setPoints(points);
        Scale(chart, points);
        chart.replotNow();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_SetPointsAndReplot)->Arg(120)->Arg(10080)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A mouse move over the chart, across the plot; the first move after a replot also sorts
// the points into pixel columns, which the second variant includes every time.
void HoverMoves(benchmark::State &state, bool afterReplot)
{
    EnsureApplication();
    const TRainfallPoints points = Storm(static_cast<int>(state.range(0)));
    THyetographChart chart;
    chart.resize(579, 455);
    chart.setPoints(points);
    Scale(chart, points);
    chart.replotNow();
    QWidget *plot = chart.plot();
    const QRect area = chart.plot()->axisRect()->rect();
    int x = area.left();
    for (auto _ : state) {
        if (afterReplot) {
            state.PauseTiming();
            chart.replotNow();
            state.ResumeTiming();
        }
        const QPointF pos(x, area.center().y());
        QMouseEvent move(QEvent::MouseMove, pos, plot->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        x = x + 7 > area.right() ? area.left() : x + 7;
    }
}
void BM_Hover(benchmark::State &state) { HoverMoves(state, false); }
void BM_HoverFirstAfterReplot(benchmark::State &state) { HoverMoves(state, true); }
BENCHMARK(BM_Hover)->Arg(10080)->Arg(1000000);
BENCHMARK(BM_HoverFirstAfterReplot)->Arg(10080)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The picture of a full-window chart (579 x 455) with its labels, encoded and written as PNG.
void BM_WritePng(benchmark::State &state)
{
    EnsureApplication();
    const TRainfallPoints points = Storm(120);
    THyetographChart chart;
    chart.resize(579, 455);
    chart.setPoints(points);
    Scale(chart, points);
    for (int k = 0; k < ChartLabelCount; ++k)
        chart.label(TChartLabel(k))->show();
    const QImage picture = chart.grabPicture();
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("chart.png")).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteChartPicture(picture, path));
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

} // namespace
