// SWMM 5's external time-series files of a return-period set: one file per return period,
// which a [TIMESERIES] line names (TS_P2  FILE  "rain_P2.dat"). Standard C++ only; used by the
// window, the command line, the page and SwmmExternalRain.h.
//
// Layout: ";" comment lines, then "MM/DD/YYYY HH:MM value" per line (":SS" added to a time with
// seconds), blanks between. Dates are month first: SWMM takes 01/07/2024 as 7 January without
// a word, and then finds no rain. Values as in the project's own series: mm/h (INTENSITY) or mm
// per step (VOLUME).
//
// Time stamps: a value holds from its stamp until the next, so the first block is stamped at the
// storm's start and a 0 at the storm's end closes the series. A step that is not whole seconds
// is refused as the project's; a storm whose T is not a multiple of the step follows SWMM's
// rule (RainFileSteps.h).
#pragma once

#include <string>
#include <vector>

#include "core/DesignStorm.h"
#include "core/StormStart.h"
#include "export/SwmmInput.h"

namespace hyetra {

// What marks the return period's place in a file name pattern: "rain_{P}.dat".
inline constexpr const char *ReturnPeriodPlaceholder = "{P}";

// The file of each storm: the pattern with every {P} replaced by the storm's tag ("rain_P2.dat").
// Throws RainFileError (SeriesPatternWithoutP) for a pattern without {P} when there are several
// storms; one storm takes a plain name as it is.
std::vector<std::string> SwmmSeriesFileNames(const std::string &pattern, const std::vector<TDesignStorm> &storms);

// One storm's file (CR LF line ends). Throws RainFileError.
std::string SwmmSeriesFileText(const TDesignStorm &storm, const TDesignStormSettings &settings,
                               const TStormStart &start, TSwmmRainFormat format);

} // namespace hyetra
