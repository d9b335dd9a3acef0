// SWMM 5's user-prepared rain file of a return-period set: one station per return period
// ("P2"), all in one file, which gages read with the FILE source
// (RG_P2  VOLUME  0:05  1.0  FILE  "rain.dat"  P2  MM). Standard C++ only; used by the window,
// the command line, the page and SwmmExternalRain.h.
//
// Layout: at most 4 ";" comment lines (SWMM refuses a file whose first 5 lines are not data),
// then one line per step, "station year month day hour minute value", blanks between; a
// station's lines together, in time order. Values are mm per step (VOLUME) or mm/h
// (INTENSITY).
//
// Time stamps: a value covers the step that starts at its stamp, so the first block is stamped
// at the storm's start. The stamps stop at minutes: a start or a step with seconds is refused
// (RainFileNotWholeMinutes). A step that is not whole seconds is refused as the project's; a
// storm whose T is not a multiple of the step follows SWMM's rule (RainFileSteps.h).
#pragma once

#include <string>
#include <vector>

#include "core/DesignStorm.h"
#include "core/StormStart.h"
#include "export/SwmmInput.h"

namespace hyetra {

// The gage line after the gage's name that reads `station` from the file `fileName`:
// "VOLUME  0:05  1.0  FILE  \"rain.dat\"  P2  MM". Throws RainFileError for a name with a
// double quote.
std::string SwmmRainFileGageSource(TSwmmRainFormat format, long long stepSeconds, const std::string &fileName,
                                   const std::string &station);

// The whole file (CR LF line ends); `fileName` is the name its comment shows in the gage
// example. Throws RainFileError.
std::string SwmmRainFileText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                             const TStormStart &start, TSwmmRainFormat format, const std::string &fileName);

} // namespace hyetra
