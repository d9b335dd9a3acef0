// The SWMM 5 project of SwmmInput.h with its rain in files beside it instead of inline: each
// gage reads its station of a user-prepared rain file (SwmmRainFile.h) or its time series names
// a series file (SwmmSeriesFiles.h). Standard C++ only; used by the window, the command line
// and the page.
//
// The files carry dates, so the simulation starts at the storm's start (the default start when
// none is given), where the files' first stamps are.
#pragma once

#include <string>
#include <vector>

#include "core/DesignStorm.h"
#include "core/StormStart.h"
#include "export/SwmmInput.h"

namespace hyetra {

enum class TSwmmExternalKind {
    RainFile,    // one user-prepared rain file, a station per storm
    SeriesFiles, // one time-series file per storm
};

// The files the project names, as it names them (SwmmFileReference): one for a rain file, one
// per storm for series files; and the format of their values.
struct TSwmmExternalRain {
    TSwmmExternalKind kind = TSwmmExternalKind::RainFile;
    TSwmmRainFormat format = TSwmmRainFormat::Volume;
    std::vector<std::string> files;
};

// The whole .inp text (CR LF line ends). Throws SwmmExportError as SwmmInputText does, and
// RainFileError for a file name SWMM cannot take (a double quote) or a count of files that does
// not fit the storms.
std::string SwmmExternalInputText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                                  const TStormStart &start, const TSwmmExternalRain &rain);

// How a project at `projectPath` names the file at `filePath`: by its name alone when both lie
// in one folder (SWMM 5.2 finds it beside the project, and the two can move together), else by
// its full path.
std::string SwmmFileReference(const std::string &projectPath, const std::string &filePath);

} // namespace hyetra
