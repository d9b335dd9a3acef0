// The hyetograph computation and the table texts, for storms of two hours, a day and
// 1,000,000 minutes.
#include <benchmark/benchmark.h>

#include "core/Hyetograph.h"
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

} // namespace
