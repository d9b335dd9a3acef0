// The files one command for the rain files of network models writes (the window's 保存雨型数据,
// the page's downloads), from the path the user chose. Standard C++ only; used by the window and
// the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DesignStorm.h"
#include "core/StormStart.h"

namespace hyetra {

enum class TRainFileCommand {
    Icm,           // the InfoWorks ICM event file, at the chosen path
    MikeIntensity, // the MIKE time series in mm/h
    MikeDepth,     // the MIKE time series in mm per step
    SwmmRain,      // SWMM's rain file, VOLUME
    SwmmSeries,    // a SWMM series file per storm: the chosen name with _P2 before its extension (a set)
    SwmmExternal,  // the SWMM project at the chosen path and its rain file beside it (.dat)
};

// The page's tokens: "icm", "mike", "mike-depth", "swmm-rain", "swmm-series", "swmm-external";
// nothing for another.
std::optional<TRainFileCommand> RainFileCommandFromToken(std::string_view token);

// The chosen file's extension: ".csv", ".txt", ".dat" or ".inp".
const char *RainFileExtension(TRainFileCommand command);

struct TRainFileSave {
    std::string path;
    std::string bytes;
};

// The chosen path's file first. Throws RainFileError or SwmmExportError when the storms cannot
// be written in the format.
std::vector<TRainFileSave> RainFileSaves(TRainFileCommand command, const std::string &chosenPath,
                                         const std::vector<TDesignStorm> &storms,
                                         const TDesignStormSettings &settings, const TStormStart &start);

} // namespace hyetra
