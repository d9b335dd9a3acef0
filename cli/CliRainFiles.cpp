/*
 * Handles the options for the rain files written for InfoWorks ICM, MIKE and SWMM, from parsing to
 * the bytes. The main argument walk tries ParseRainFileArgument, which fills a TRainFileOptions.
 * CheckRainFileOptions tests the combinations once every argument is read. BuildRainFiles then
 * turns the storms into TOutputFile entries held in memory. A THyetraError from any builder
 * becomes a UsageError that names the option whose file failed.
 */
#include "cli/CliRainFiles.h"

#include "cli/CliHelperPrograms.h"
#include "cli/CliOptions.h"
#include "core/Messages.h"
#include "export/IcmRainfallEvent.h"
#include "export/RainFileSteps.h"
#include "export/SwmmExternalRain.h"
#include "export/SwmmRainFile.h"
#include "export/SwmmSeriesFiles.h"

namespace hyetra::cli {

bool TRainFileOptions::WritesAny() const
{
    // --swmm-external is not counted, since it adds no path of its own; BuildRainFiles puts its
    // project under swmmFile.
    return !icmFile.empty() || !mikeFile.empty() || !swmmRainFile.empty() || !swmmSeriesPattern.empty();
}

bool ParseRainFileArgument(const std::string &arg, const std::function<const std::string &()> &value,
                           TRainFileOptions &options, TLanguage language)
{
    // Returns false for any other argument so the caller can go on matching. Only options that
    // take a value call value, so the flags --mike-depth and --swmm-external leave the index where
    // it is.
    if (arg == "--start") {
        const std::string &text = value();
        options.start = ParseStormStart(text);
        // An empty result from ParseStormStart signals the failure; StormStartProblem then reads
        // the text again to say what is wrong.
        if (!options.start)
            throw UsageError("option --start: " + MessageText(StormStartProblem(text), language));
    } else if (arg == "--icm") {
        options.icmFile = value();
    } else if (arg == "--mike") {
        options.mikeFile = value();
    } else if (arg == "--mike-depth") {
        options.mikeItem = TMikeRainItem::Depth;
    } else if (arg == "--swmm-rain") {
        options.swmmRainFile = value();
    } else if (arg == "--swmm-rain-format") {
        const std::string &token = value();
        const auto format = SwmmRainFormatFromToken(token);
        if (!format)
            throw UsageError("option --swmm-rain-format: '" + token + "' is not volume or intensity");
        options.swmmRainFormat = *format;
    } else if (arg == "--swmm-series") {
        options.swmmSeriesPattern = value();
    } else if (arg == "--swmm-external") {
        options.swmmExternal = true;
    } else {
        return false;
    }
    return true;
}

void CheckRainFileOptions(const TRainFileOptions &options, const std::string &swmmFile)
{
    // Runs after the walk, so --swmm-external may come before or after --swmm, --swmm-rain or
    // --swmm-series.
    if (options.swmmExternal && swmmFile.empty())
        throw UsageError("option --swmm-external needs --swmm (the project that reads the rain files)");
    if (options.swmmExternal && options.swmmRainFile.empty() && options.swmmSeriesPattern.empty())
        throw UsageError("option --swmm-external needs --swmm-rain or --swmm-series (the files the project reads)");
}

std::string RainFileUsageText()
{
    return "  --start DATE      the storm's start, \"2024-07-01 00:00\" (seconds optional: 00:00:30); by\n"
           "                    default 2000-01-01 00:00. Stamps the rain files' rows; with it, --swmm\n"
           "                    starts the simulation there and dates its series\n"
           "  --icm FILE        also write an InfoWorks ICM rainfall event (.csv): a profile P<P> per\n"
           "                    return period, mm/hr; start and step in whole minutes\n"
           "  --mike FILE       also write a DHI ASCII time series for MIKE (tab separated): an item\n"
           "                    P<P> per return period, mm/h, Mean_Step_Accumulated\n"
           "  --mike-depth      --mike writes mm per step (Rainfall Depth, Step_Accumulated)\n"
           "  --swmm-rain FILE  also write a SWMM user-prepared rain file, a station P<P> per return\n"
           "                    period; start and step in whole minutes\n"
           "  --swmm-rain-format F  its values: volume (mm per step, default) or intensity (mm/h)\n"
           "  --swmm-series PATTERN  also write a SWMM time-series file per return period, named by\n"
           "                    PATTERN with {P} replaced (rain_{P}.dat gives rain_P2.dat); values as\n"
           "                    --swmm-format\n"
           "  --swmm-external   --swmm reads its rain from the --swmm-rain file (or, without it,\n"
           "                    the --swmm-series files) instead of holding it\n";
}

std::vector<TOutputFile> BuildRainFiles(const TRainFileOptions &options, const std::string &swmmFile,
                                      TSwmmRainFormat swmmFormat, const std::vector<TDesignStorm> &storms,
                                      const TDesignStormSettings &settings, TLanguage language)
{
    // Without --start, every file is stamped from DefaultStormStart, the same for all of them.
    const TStormStart start = options.start.value_or(DefaultStormStart());
    std::vector<TOutputFile> files;
    // A file the storms cannot be written to is named by its option.
    const auto build = [&](const char *option, const std::function<void()> &add) {
        try {
            add();
        } catch (const THyetraError &e) {
            throw UsageError(std::string("option ") + option + ": " + MessageText(e.message(), language));
        }
    };
    // Files are appended in a fixed order: ICM, MIKE, SWMM rain file, series files, then the SWMM
    // project. The project step reads seriesPaths, which only the series step fills, so the series
    // step must come first.
    if (!options.icmFile.empty())
        build("--icm", [&] { files.push_back({options.icmFile, IcmRainfallEventText(storms, settings, start)}); });
    if (!options.mikeFile.empty())
        build("--mike", [&] {
            files.push_back({options.mikeFile, MikeTimeSeriesText(storms, settings, start, options.mikeItem)});
        });
    if (!options.swmmRainFile.empty())
        build("--swmm-rain", [&] {
            // The name the project gives it, or with no project its own name.
            const std::string name =
                SwmmFileReference(swmmFile.empty() ? options.swmmRainFile : swmmFile, options.swmmRainFile);
            files.push_back({options.swmmRainFile,
                             SwmmRainFileText(storms, settings, start, options.swmmRainFormat, name)});
        });
    std::vector<std::string> seriesPaths;
    if (!options.swmmSeriesPattern.empty())
        build("--swmm-series", [&] {
            // Gives one name per storm from the pattern's {P}; the loop below indexes these names
            // alongside storms.
            seriesPaths = SwmmSeriesFileNames(options.swmmSeriesPattern, storms);
            for (std::size_t k = 0; k < storms.size(); ++k)
                files.push_back({seriesPaths[k], SwmmSeriesFileText(storms[k], settings, start, swmmFormat)});
        });
    if (options.swmmExternal)
        build("--swmm-external", [&] {
            TSwmmExternalRain rain;
            // When both --swmm-rain and --swmm-series are given, the project reads the rain file,
            // but the series files are still written. The SeriesFiles branch relies on
            // CheckRainFileOptions having required a pattern, so seriesPaths is filled by then.
            if (!options.swmmRainFile.empty()) {
                rain = {TSwmmExternalKind::RainFile, options.swmmRainFormat,
                        {SwmmFileReference(swmmFile, options.swmmRainFile)}};
            } else {
                rain = {TSwmmExternalKind::SeriesFiles, swmmFormat, {}};
                for (const std::string &path : seriesPaths)
                    rain.files.push_back(SwmmFileReference(swmmFile, path));
            }
            // The project is built here under swmmFile, its rain referred to those files rather
            // than held in it.
            files.push_back({swmmFile, SwmmExternalInputText(storms, settings, start, rain)});
        });
    return files;
}

} // namespace hyetra::cli
