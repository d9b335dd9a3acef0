// The texts of a return-period set: the wide CSV with one pair of columns per return period.
// Used by the command line; the window's CSV export of a set can take it as it is.
#pragma once

#include <string>
#include <vector>

#include "core/DesignStorm.h"
#include "core/TextOptions.h"

namespace hyetra {

// "降雨强度P=2年(mm/min)" and "降雨总量P=2年(mm)": the table's headers naming the return period,
// in the text's language ("Intensity P=2 yr (mm/min)", "Cumulative depth P=2 yr (mm)").
std::string StormIntensityHeaderText(double returnPeriod, const TTextOptions &text);
std::string StormDepthHeaderText(double returnPeriod, const TTextOptions &text);

// The wide CSV: the time header, then the intensity and the cumulative depth of each storm in the
// set's order, texts as the table writes them; one line per step, CR LF after every line.
// The storms come from one ComputeStormSet, so they share their steps' times.
std::string StormSetCsvText(const std::vector<TDesignStorm> &storms, const TTextOptions &text);

} // namespace hyetra
