/*
 * Builds MIKE's tab-separated time series text, with one column per storm. The layout is the
 * item-type line, the name line, a zero row at the storm's start, then one row per step stamped at
 * that step's end. The step in seconds and the storm names come from RainFileSteps, which throws
 * RainFileError before any text is built.
 */
#include "export/MikeTimeSeries.h"

#include "core/Numbers.h"
#include "export/RainFileSteps.h"

namespace hyetra {

std::optional<TMikeRainItem> MikeRainItemFromToken(std::string_view token)
{
    if (token == "intensity")
        return TMikeRainItem::Intensity;
    if (token == "depth")
        return TMikeRainItem::Depth;
    return std::nullopt;
}

std::string MikeTimeSeriesText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                               const TStormStart &start, TMikeRainItem item)
{
    // A step that is not a whole number of seconds throws here, before any text is built.
    const long long step = RainFileStepSeconds(settings.stepMin);
    const std::vector<std::string> names = RainFileNames(storms, "MIKE");
    const bool depth = item == TMikeRainItem::Depth;
    const char *const itemType = depth ? "Rainfall Depth[millimeter]:Step_Accumulated"
                                       : "Rainfall Intensity[mm/h]:Mean_Step_Accumulated";

    std::string out;
    for (std::size_t k = 0; k < names.size(); ++k)
        out += (k ? "\t" : "") + std::string(itemType);
    out += "\r\nTime";
    for (const std::string &name : names)
        out += "\t" + name;
    out += "\r\n";
    AppendIsoStamp(out, StampAfter(start, 0), true);
    for (std::size_t k = 0; k < storms.size(); ++k)
        out += "\t0";
    out += "\r\n";
    // The row count comes from the first storm, and every storm is read at the same row index, so
    // each storm must have at least as many steps as the first.
    const std::size_t rows = storms.empty() ? 0 : storms.front().steps.size();
    for (std::size_t row = 0; row < rows; ++row) {
        // Row r is stamped (r+1)·step after the start. With a 300 s step, the first block sits at
        // start + 5 min, the end of the step whose rain it holds.
        AppendIsoStamp(out, StampAfter(start, static_cast<long long>(row + 1) * step), true);
        for (const TDesignStorm &storm : storms) {
            const TStormStep &block = storm.steps[row];
            out += '\t';
            AppendGeneral(out, depth ? block.depth : StepMmPerHour(block, settings.stepMin));
        }
        out += "\r\n";
    }
    return out;
}

} // namespace hyetra
