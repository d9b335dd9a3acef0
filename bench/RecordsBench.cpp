// Station records: the cost of one duration's annual maxima against the record's length (it
// must grow linearly), and the CSV reader's throughput, on synthetic 1-minute records held in
// memory. The whole chain as a process is bench/records_chain.sh.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/RainRecordReader.h"
#include "core/RainSamples.h"

namespace {

using namespace hyetra;

// Storms start in about 1 minute of 2,000 and rain 10 to 200 minutes.
TRainRecord SyntheticRecord(int years)
{
    TRainRecord record;
    std::mt19937 random(42);
    int left = 0;
    for (int y = 1971; y < 1971 + years; ++y) {
        std::vector<std::int32_t> depths(StepsInYear(y, 1), 0);
        for (std::int32_t &depth : depths) {
            if (left == 0 && random() % 2000 == 0)
                left = 10 + static_cast<int>(random() % 190);
            if (left > 0) {
                depth = static_cast<std::int32_t>(random() % 3000);
                --left;
            }
        }
        record.years.push_back({y, std::move(depths)});
    }
    return record;
}

void BM_AnnualMaximaOneDuration(benchmark::State &state)
{
    const TRainRecord record = SyntheticRecord(static_cast<int>(state.range(0)));
    const std::vector<bool> used(record.years.size(), true);
    const std::vector<int> durations = {static_cast<int>(state.range(1))};
    std::size_t steps = 0;
    for (const TRecordYear &year : record.years)
        steps += year.depthsUm.size();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnnualMaximaUm(record, durations, used));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * steps));
}
BENCHMARK(BM_AnnualMaximaOneDuration)
    ->ArgsProduct({{5, 10, 20, 40}, {60, 1440}})
    ->ArgNames({"years", "durationMin"})
    ->Unit(benchmark::kMillisecond);

void BM_ReadCsvRecord(benchmark::State &state)
{
    // 336 days (28 a month) of every minute, as a station's CSV export lists them.
    char line[40];
    std::mt19937 random(1);
    std::string ordered = "time,depth_mm\n";
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 28; ++day)
            for (int minute = 0; minute < 1440; ++minute) {
                std::snprintf(line, sizeof line, "2001-%02d-%02d %02d:%02d,%s\n", month, day, minute / 60, minute % 60,
                              random() % 50 == 0 ? "0.3" : "0");
                ordered += line;
            }
    for (auto _ : state) {
        TRainRecordBuilder builder({});
        builder.BeginSource("bench");
        builder.Feed(ordered);
        builder.EndSource();
        benchmark::DoNotOptimize(builder.Finish());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ordered.size()));
}
BENCHMARK(BM_ReadCsvRecord)->Unit(benchmark::kMillisecond);

} // namespace
