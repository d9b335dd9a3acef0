// The intensity table of a formula as cities print it, at its largest: every minute of a day
// for nine return periods (12,960 rows), computed and written as CSV.
#include <benchmark/benchmark.h>

#include "core/IntensityTable.h"
#include "core/RainModel.h"

namespace {

using namespace hyetra;

// Goal: under 20 ms.
void BM_IntensityTableDayNinePeriods(benchmark::State &state)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    const std::vector<double> periods = {1, 2, 3, 5, 10, 20, 30, 50, 100};
    const std::vector<double> durations = ParseDurations("1:1440:1", '.');
    const TTextOptions text;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = IntensityTableCsvText(IntensityTableRows(TotalFormulaIntensity(model), periods, durations), text).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = static_cast<double>(periods.size() * durations.size());
}
BENCHMARK(BM_IntensityTableDayNinePeriods)->Unit(benchmark::kMillisecond);

} // namespace
