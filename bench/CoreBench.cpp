// The hyetograph computation and the table texts, for storms of two hours, a day and
// 1,000,000 minutes; the number texts alone, per value.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Hyetograph.h"
#include "core/Numbers.h"
#include "core/RainModel.h"
#include "core/TableTexts.h"

namespace {

using namespace hyetra;

TExpressionObject Storm(double minutes)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    model.Storm_Time = minutes;
    return model;
}

void BM_Compute(benchmark::State &state)
{
    const bool calcByShow = state.range(1) != 0;
    for (auto _ : state) {
        TExpressionObject model = Storm(static_cast<double>(state.range(0)));
        TRainfallPoints points;
        CalcChicagoRainModel(model, points, 4, calcByShow);
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_Compute)
    ->ArgsProduct({{120, 1440, 1000000}, {0, 1}})
    ->ArgNames({"T", "calcByShow"})
    ->Unit(benchmark::kMillisecond);

// Every cell of the table as the CSV export writes it.
void BM_TableTexts(benchmark::State &state)
{
    TExpressionObject model = Storm(static_cast<double>(state.range(0)));
    TRainfallPoints points;
    CalcChicagoRainModel(model, points, 4, state.range(1) != 0);
    const TPointsTable table(points, {4, '.'});
    for (auto _ : state) {
        const std::string csv = TableCsvText(table);
        benchmark::DoNotOptimize(csv.data());
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_TableTexts)
    ->ArgsProduct({{120, 1440, 1000000}, {0, 1}})
    ->ArgNames({"T", "calcByShow"})
    ->Unit(benchmark::kMillisecond);

// The unrounded intensities and the depths of a day's table, the values the texts get.
std::vector<double> DayValues()
{
    TExpressionObject model = Storm(1440);
    TRainfallPoints points;
    CalcChicagoRainModel(model, points, 4, false);
    std::vector<double> values;
    for (const TRainfallPoint &point : points) {
        values.push_back(point.Rainfall_Intensity);
        values.push_back(point.Overall_Rainfall);
    }
    return values;
}

// One value per iteration, so the time is per value: the integer shortcut of the display
// rounding beside the decimal-text path it falls back to.
template <double (*Round)(int, double)>
void BM_Round(benchmark::State &state)
{
    const std::vector<double> values = DayValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Round(4, values[i]));
        if (++i == values.size())
            i = 0;
    }
}
BENCHMARK(BM_Round<RoundToPrecision>);
BENCHMARK(BM_Round<RoundToPrecisionByText>);

template <std::string (*Format)(double, int, char)>
void BM_Format(benchmark::State &state)
{
    const std::vector<double> values = DayValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format(values[i], 4, '.'));
        if (++i == values.size())
            i = 0;
    }
}
BENCHMARK(BM_Format<FormatRounded>);
BENCHMARK(BM_Format<FormatRoundedByText>);

void BM_FormatMinute(benchmark::State &state)
{
    double minute = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatMinute(minute));
        minute = minute < 1000000 ? minute + 1 : 0;
    }
}
BENCHMARK(BM_FormatMinute);

} // namespace
