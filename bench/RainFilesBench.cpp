// The rain files for network models: nine return periods of a day-long storm in one-minute
// blocks, written at once as InfoWorks ICM's event, MIKE's series, SWMM's rain file, its nine
// series files, the project that reads them and the project with its series inline.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

#include "core/DesignStorm.h"
#include "core/FileIO.h"
#include "export/IcmRainfallEvent.h"
#include "export/MikeTimeSeries.h"
#include "export/SwmmExternalRain.h"
#include "export/SwmmInput.h"
#include "export/SwmmRainFile.h"
#include "export/SwmmSeriesFiles.h"

namespace {

using namespace hyetra;

// Goal: the set computed and every format at once, under 30 ms. write:1 also writes the 14 files
// (each synced to the disk, as every file the program writes), which the disk's speed decides.
void BM_RainFilesEveryFormat(benchmark::State &state)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    model.Storm_Time = 1440;
    TDesignStormSettings settings;
    settings.method = TStormMethod::Block;
    settings.returnPeriods = {1, 2, 3, 5, 10, 20, 30, 50, 100};
    const TStormStart start = *ParseStormStart("2024-07-01 00:00");
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hyetra-rain-files-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = [&](const std::string &name) { return (folder / name).string(); };
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<TDesignStorm> storms = ComputeStormSet(model, settings, 4, false);
        std::vector<std::pair<std::string, std::string>> files = {
            {path("storm.csv"), IcmRainfallEventText(storms, settings, start)},
            {path("storm.txt"), MikeTimeSeriesText(storms, settings, start, TMikeRainItem::Intensity)},
            {path("storm.dat"), SwmmRainFileText(storms, settings, start, TSwmmRainFormat::Volume, "storm.dat")},
            {path("storm.inp"), SwmmInputText(storms, settings, TSwmmRainFormat::Intensity, start)},
        };
        const std::vector<std::string> series = SwmmSeriesFileNames(path("storm_{P}.ts"), storms);
        TSwmmExternalRain external{TSwmmExternalKind::SeriesFiles, TSwmmRainFormat::Intensity, {}};
        for (std::size_t k = 0; k < storms.size(); ++k) {
            files.push_back({series[k], SwmmSeriesFileText(storms[k], settings, start, TSwmmRainFormat::Intensity)});
            external.files.push_back(SwmmFileReference(path("external.inp"), series[k]));
        }
        files.push_back({path("external.inp"), SwmmExternalInputText(storms, settings, start, external)});
        std::vector<TFileWrite> writes;
        bytes = 0;
        for (const auto &[name, text] : files) {
            writes.push_back({name, text});
            bytes += text.size();
        }
        if (state.range(0) != 0)
            WriteFilesWhole(writes);
    }
    std::filesystem::remove_all(folder);
    state.counters["files"] = 14;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RainFilesEveryFormat)->ArgName("write")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
