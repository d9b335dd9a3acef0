// The plain time series of a return-period set, for tools that import columns. Standard C++
// (no Qt), so the window can offer it too; used by the command line.
//
// Format: a header line "time_min" and one "P<P>_mm_per_h" per storm ("P2_mm_per_h",
// "P2.5_mm_per_h"), then one line per step with its start time in minutes and each storm's
// intensity in mm/h, fields separated by a tab, CR LF after every line. A last line at the
// storms' end carries 0 for every storm, so a tool that holds each value until the next time
// knows where the rain stops. Numbers have up to 15 significant digits and a decimal point.
#pragma once

#include <string>
#include <vector>

#include "core/DesignStorm.h"

namespace hyetra {

// "P2", "P2.5": a return period's tag in names and headers of the model files (no blanks).
std::string ReturnPeriodTag(double returnPeriod);

// The series of storms computed together (ComputeStormSet), so that they share their times.
std::string StormSeriesText(const std::vector<TDesignStorm> &storms);

} // namespace hyetra
