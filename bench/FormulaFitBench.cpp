// Compiling a formula: a 9 × 19 P–i–t table (P = 1…100 a, durations 5…1440 min, 1 % noise)
// fitted in all three forms and measured.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/FormulaCompilation.h"

namespace {

using namespace hyetra;

// Intensities from a known total formula times seeded noise, rows by return period and columns by
// duration, so each run fits the same values.
TPitTable NineByNineteen()
{
    const TTotalFormula formula{9.5981, 0.846, 7, 0.656, TReturnPeriodLog::Lg};
    TPitTable table{{5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360, 540, 720, 900, 1080, 1260, 1440},
                    {1, 2, 3, 5, 10, 20, 30, 50, 100},
                    {}};
    // A fixed seed makes both benchmarks fit the identical table.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.01);
    for (const double p : table.returnPeriodsYears) {
        std::vector<double> row;
        for (const double t : table.durationsMin)
            row.push_back(formula.IntensityMmPerMin(p, t) * (1 + noise(random)));
        table.intensityMmPerMin.push_back(row);
    }
    return table;
}

// Goal: under 200 ms for all three forms.
void BM_CompileAllForms(benchmark::State &state)
{
    const TPitTable table = NineByNineteen();
    for (auto _ : state)
        benchmark::DoNotOptimize(CompileFormulas(table, {}));
    state.SetLabel("9 P x 19 durations, total + per-P + interval");
}
BENCHMARK(BM_CompileAllForms)->Unit(benchmark::kMillisecond);

void BM_CompileOneForm(benchmark::State &state)
{
    const TPitTable table = NineByNineteen();
    TFitRequest request;
    // DenseRange(0, 2) picks each entry of AllFitForms in turn; the label is that form's token.
    request.forms = {AllFitForms[state.range(0)]};
    for (auto _ : state)
        benchmark::DoNotOptimize(CompileFormulas(table, request));
    state.SetLabel(FitFormToken(AllFitForms[state.range(0)]));
}
BENCHMARK(BM_CompileOneForm)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
