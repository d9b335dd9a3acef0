// The SWMM 5 input file (.inp) of a return-period set: a complete project in SI units that runs
// as it is, with one rain gage RG_<P> and one time series TS_<P> per return period ("RG_P2",
// "TS_P2.5"). Each gage feeds a 1 ha subcatchment S_<P>, fully impervious and without
// depression storage, that drains to its own outfall OUT_<P>, so the report's runoff
// continuity table gives the storm's depth. Users copy [RAINGAGES] and [TIMESERIES] into their
// own model. Standard C++ (no Qt), so the window can offer it too; used by the command line.
//
// SWMM keeps a gage's interval in whole seconds: a step that is not a whole number of seconds
// is refused (SwmmStepProblem), never rounded. The gage's interval is the step, and SWMM
// refuses an interval longer than the series' smallest spacing, so a storm whose T is not a
// multiple of the step writes its last, shorter block over a whole step with the same depth
// (an intensity scaled by the block's share of the step): the depth stays exact and the series
// ends at the next whole step after T.
//
// Times: a value at time t holds over the step [t, t + Δ) that starts there, so the first
// block is at 0:00 and a 0 closes each series at the storm's end. Without a start the
// simulation begins on 01/01/2020 and the series count time from it; with a start (TStormStart)
// it begins there and every series line carries its date.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/DesignStorm.h"
#include "core/StormStart.h"

namespace hyetra {

enum class TSwmmRainFormat {
    Intensity, // mm/h over each step
    Volume,    // mm fallen in each step
};

// Command-line tokens ("intensity", "volume"); nothing for an unknown token.
std::optional<TSwmmRainFormat> SwmmRainFormatFromToken(std::string_view token);

class SwmmExportError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

// Why a step cannot be a SWMM gage interval (SwmmStepNotWholeSeconds), or nothing.
std::optional<TMessage> SwmmStepProblem(double stepMin);

// The whole .inp text (CR LF line ends) of storms computed together with `settings`
// (ComputeStormSet). Throws SwmmExportError for a step SwmmStepProblem refuses and for a
// return period given twice (the gages' names would clash).
std::string SwmmInputText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                          TSwmmRainFormat format, const std::optional<TStormStart> &start = std::nullopt);

// A date and a time of day as SWMM reads them, month first, `between` them: "07/01/2024  00:05"
// (":SS" added to a time when its seconds are not 0).
void AppendSwmmStamp(std::string &out, const TCalendarStamp &stamp, std::string_view between);

// A gage line after the gage's name that reads the series TS_<tag>:
// "INTENSITY  0:05  1.0  TIMESERIES  TS_P2".
std::string SwmmSeriesGageSource(TSwmmRainFormat format, long long stepSeconds, const std::string &tag);

// The header's comment line on the values: "; Values: mm fallen in each step (VOLUME)."
std::string SwmmValuesComment(TSwmmRainFormat format);

// Where a project's gages take their rain from, one entry per storm: the gage line after its
// name ("INTENSITY  0:05  1.0  TIMESERIES  TS_P2"), the lines of [TIMESERIES], and the
// header's comment lines on the values.
struct TSwmmGageRain {
    std::vector<std::string> valueComments;
    std::vector<std::string> gageSources;
    std::vector<std::string> timeSeriesLines;
};

// The project of SwmmInputText around rain from `rain` (SwmmExternalRain.h's files), starting
// at `start`. Throws as SwmmInputText does.
std::string SwmmProjectText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                            const TSwmmGageRain &rain, const std::optional<TStormStart> &start);

} // namespace hyetra
