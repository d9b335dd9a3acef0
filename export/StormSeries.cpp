/*
 * Writes the tab-separated table of storms computed together. The header holds the storms' tags;
 * each step line holds the first storm's start time and every storm's intensity in mm/h. A closing
 * line of zeros sits at the last step's end.
 */
#include "export/StormSeries.h"

#include "core/IntensityUnit.h"
#include "core/Numbers.h"

namespace hyetra {

std::string ReturnPeriodTag(double returnPeriod) { return "P" + FormatGeneral(returnPeriod); }

std::string StormSeriesText(const std::vector<TDesignStorm> &storms)
{
    std::string out = "time_min";
    for (const TDesignStorm &storm : storms)
        out += "\t" + ReturnPeriodTag(storm.returnPeriod) + "_mm_per_h";
    out += "\r\n";
    // With no storms or no steps, only the header is written, without the closing zero line.
    if (storms.empty() || storms.front().steps.empty())
        return out;
    // Times come from the first storm, and each other storm is read at the same row, so every
    // storm needs at least this many steps.
    const std::vector<TStormStep> &times = storms.front().steps;
    for (std::size_t row = 0; row < times.size(); ++row) {
        out += FormatGeneral(times[row].startMin);
        for (const TDesignStorm &storm : storms)
            out += "\t" + FormatGeneral(storm.steps[row].intensity * IntensityUnitFactor(TIntensityUnit::MmPerHour));
        out += "\r\n";
    }
    out += FormatGeneral(times.back().endMin);
    for (std::size_t k = 0; k < storms.size(); ++k)
        out += "\t0";
    out += "\r\n";
    return out;
}

} // namespace hyetra
