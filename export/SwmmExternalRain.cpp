/*
 * Writes the SWMM project whose gages take their rain from outside files, and decides how the
 * project names those files. SwmmExternalInputText fills a TSwmmGageRain with explanatory comments
 * and one gage source per storm. For series files it also adds [TIMESERIES] FILE lines. It then
 * hands this to SwmmProjectText, which writes the rest of the project.
 */
#include "export/SwmmExternalRain.h"

#include <filesystem>
#include <stdexcept>

#include "export/RainFileSteps.h"
#include "export/StormSeries.h"
#include "export/SwmmRainFile.h"

namespace hyetra {

std::string SwmmExternalInputText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                                  const TStormStart &start, const TSwmmExternalRain &rain)
{
    // This runs before SwmmProjectText's own check, so a step that is not whole seconds throws
    // RainFileError here rather than SwmmExportError.
    const long long step = RainFileStepSeconds(settings.stepMin);
    const bool rainFile = rain.kind == TSwmmExternalKind::RainFile;
    // A rain file is one file shared by all storms; series files need exactly one file per storm,
    // in storm order.
    if (rain.files.size() != (rainFile ? 1 : storms.size()))
        throw std::invalid_argument("SwmmExternalInputText: the files do not fit the storms");
    TSwmmGageRain gages;
    gages.valueComments = {
        "; Chicago design storms written by Hyetra, one rain gage RG_<P> per return period P, with its",
        rainFile ? "; rain in station <P> of the rain file \"" + rain.files.front() + "\"."
                 : "; rain in the time series TS_<P>, read from a file per return period.",
        "; Keep the rain files beside this project. Copy [RAINGAGES] (and [TIMESERIES]) into your own",
        "; model; the rest lets this file run as it is: each gage rains on a 1 ha subcatchment S_<P>,",
        "; fully impervious and without depression storage. The report's Subcatchment Runoff Summary",
        "; gives each storm's depth (Total Precip).",
        SwmmValuesComment(rain.format)};
    for (std::size_t k = 0; k < storms.size(); ++k) {
        const std::string tag = ReturnPeriodTag(storms[k].returnPeriod);
        if (rainFile) {
            // Each gage reads its own station, named by the storm's tag, from the one shared file.
            gages.gageSources.push_back(SwmmRainFileGageSource(rain.format, step, rain.files.front(), tag));
            continue;
        }
        // The file name is written between double quotes in the FILE line, so a name that contains
        // one is refused.
        if (rain.files[k].find('"') != std::string::npos)
            throw RainFileError({TMessageId::RainFileNameHasQuote, {rain.files[k]}});
        gages.gageSources.push_back(SwmmSeriesGageSource(rain.format, step, tag));
        gages.timeSeriesLines.push_back("TS_" + tag + "  FILE  \"" + rain.files[k] + "\"");
    }
    return SwmmProjectText(storms, settings, gages, start);
}

std::string SwmmFileReference(const std::string &projectPath, const std::string &filePath)
{
    namespace fs = std::filesystem;
    // Both paths are made absolute and normalised, so "./a/../rain.dat" and "rain.dat" compare
    // alike. The comparison works on the text of the paths and does not consult the disk.
    const fs::path file = fs::absolute(fs::path(filePath)).lexically_normal();
    const fs::path project = fs::absolute(fs::path(projectPath)).lexically_normal();
    if (file.parent_path() == project.parent_path())
        return file.filename().string();
    return file.string();
}

} // namespace hyetra
