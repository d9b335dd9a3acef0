// hyetra-cli's rain files for network models: the storm's start (--start), InfoWorks ICM's
// event file (--icm), MIKE's time series (--mike, --mike-depth), SWMM's rain file
// (--swmm-rain, --swmm-rain-format), SWMM's series files (--swmm-series with {P}) and the SWMM
// project that reads them (--swmm-external).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/DesignStorm.h"
#include "core/Language.h"
#include "core/StormStart.h"
#include "export/MikeTimeSeries.h"
#include "export/SwmmInput.h"

namespace hyetra::cli {

struct TOutputFile; // CliHelperPrograms.h

struct TRainFileOptions {
    std::optional<TStormStart> start; // --start; none: the default start, and --swmm as always
    std::string icmFile, mikeFile, swmmRainFile, swmmSeriesPattern;
    TMikeRainItem mikeItem = TMikeRainItem::Intensity;
    TSwmmRainFormat swmmRainFormat = TSwmmRainFormat::Volume;
    bool swmmExternal = false;

    bool WritesAny() const;
};

// Takes `arg` when it is one of these options, reading its value with `value`; false for any
// other argument. Throws UsageError naming the option for a bad value.
bool ParseRainFileArgument(const std::string &arg, const std::function<const std::string &()> &value,
                           TRainFileOptions &options, TLanguage language);

// Rules between the options, once all are read: --swmm-external needs --swmm and a rain file
// or series files. Throws UsageError.
void CheckRainFileOptions(const TRainFileOptions &options, const std::string &swmmFile);

// The options' lines of --help.
std::string RainFileUsageText();

// The files the options ask for, built from the storms (nothing is written). With
// --swmm-external the project at `swmmFile` is among them; without it the caller writes --swmm.
// Throws UsageError naming the option whose file the storms cannot be written to.
std::vector<TOutputFile> BuildRainFiles(const TRainFileOptions &options, const std::string &swmmFile,
                                      TSwmmRainFormat swmmFormat, const std::vector<TDesignStorm> &storms,
                                      const TDesignStormSettings &settings, TLanguage language);

} // namespace hyetra::cli
