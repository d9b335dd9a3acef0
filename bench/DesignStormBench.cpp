// A set of design storms for a network model: nine return periods of a day-long storm in
// five-minute blocks, computed and written as the wide CSV, the SWMM project and the book.
#include <benchmark/benchmark.h>

#include "bench/BenchApplication.h"
#include "core/DesignStorm.h"
#include "core/StormSetTexts.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/SwmmInput.h"
#include "export/WordExport.h"
#include "chart/ChartPublishing.h"
#include "chart/HyetographChart.h"

namespace {

using namespace hyetra;

struct TStormSetInput {
    TExpressionObject model;
    TDesignStormSettings settings;
};

TStormSetInput NineReturnPeriods()
{
    TStormSetInput input;
    WriteStartUpModel(input.model);
    input.model.Storm_Time = 1440;
    input.settings.stepMin = 5;
    input.settings.method = TStormMethod::Block;
    input.settings.returnPeriods = {1, 2, 3, 5, 10, 20, 30, 50, 100};
    return input;
}

// Goal: computation plus CSV, SWMM and the book (its 300 dpi chart included) under 50 ms.
void BM_StormSetOutputs(benchmark::State &state)
{
    bench::EnsureApplication();
    const TStormSetInput input = NineReturnPeriods();
    const TTextOptions text;
    const bool withBook = state.range(0) != 0;
    THyetographChart chart;
    const QSize size = CalcBookPictureSize(chart.logicalDpiX());
    chart.resize(size);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<TDesignStorm> storms = ComputeStormSet(input.model, input.settings, text.precision, false);
        bytes = StormSetCsvText(storms, text).size();
        bytes += SwmmInputText(storms, input.settings, TSwmmRainFormat::Intensity).size();
        if (withBook) {
            const TRainfallPoints shown = storms.front().Points();
            const TSeriesMaxima maxima =
                PublishStorms(chart, shown, storms, 0, input.settings.method, input.model.Storm_Time, text);
            const TAxisMaxima axes = AxisMaxima(maxima, true, true, {chart.leftAxisMaximum(), chart.rightAxisMaximum()});
            chart.setAxisMaxima(axes.left, axes.right);
            TDocxDocument book = CreateNewDoc(CalcBookTemplateBytes());
            BuildDesignStormBook(book, input.model, input.settings, storms, text, CalcBookChart(chart, size));
            bytes += book.SaveToBytes().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StormSetOutputs)->ArgName("book")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
