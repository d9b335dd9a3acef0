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
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/DesignStorm.h"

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
                          TSwmmRainFormat format);

} // namespace hyetra
