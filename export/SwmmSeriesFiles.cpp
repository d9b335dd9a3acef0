/*
 * Builds SWMM's external time-series files, one per storm. SwmmSeriesFileNames turns a name
 * pattern into one file name per storm by putting each storm's tag in place of {P}.
 * SwmmSeriesFileText writes one storm's file: a comment line, then one stamped value per block,
 * then a 0 at the storm's end.
 */
#include "export/SwmmSeriesFiles.h"

#include "core/Numbers.h"
#include "export/RainFileSteps.h"
#include "export/StormSeries.h"

namespace hyetra {

std::vector<std::string> SwmmSeriesFileNames(const std::string &pattern, const std::vector<TDesignStorm> &storms)
{
    const std::string placeholder = ReturnPeriodPlaceholder;
    // Without {P}, several storms would all get the same file name, so a plain name is taken only
    // when there is at most one storm.
    if (pattern.find(placeholder) == std::string::npos && storms.size() > 1)
        throw RainFileError({TMessageId::SeriesPatternWithoutP, {pattern, placeholder, placeholder}});
    // The returned names are discarded here; only the call itself on these storms matters.
    RainFileNames(storms, "SWMM time series files");
    std::vector<std::string> names;
    for (const TDesignStorm &storm : storms) {
        std::string name = pattern;
        const std::string tag = ReturnPeriodTag(storm.returnPeriod);
        // The search resumes after the inserted tag, so "rain_{P}_{P}.dat" with tag "P2" becomes
        // "rain_P2_P2.dat".
        for (std::size_t at = name.find(placeholder); at != std::string::npos;
             at = name.find(placeholder, at + tag.size()))
            name.replace(at, placeholder.size(), tag);
        names.push_back(name);
    }
    return names;
}

std::string SwmmSeriesFileText(const TDesignStorm &storm, const TDesignStormSettings &settings,
                               const TStormStart &start, TSwmmRainFormat format)
{
    const long long step = RainFileStepSeconds(settings.stepMin);
    const bool volume = format == TSwmmRainFormat::Volume;
    std::string out = ";Chicago design storm " + ReturnPeriodTag(storm.returnPeriod) + " by Hyetra, " +
                      (volume ? "mm in each step (VOLUME)" : "mm/h from each time to the next (INTENSITY)") +
                      ", step " + DurationText(step) + ".\r\n";
    // Each row is the date and time with one blank between them, then one blank and the value.
    const auto row = [&](long long seconds, const std::string &value) {
        AppendSwmmStamp(out, StampAfter(start, seconds), " ");
        out += ' ';
        out += value;
        out += "\r\n";
    };
    long long time = 0;
    for (const TStormStep &block : storm.steps) {
        row(time, FormatGeneral(volume ? block.depth : StepMmPerHour(block, settings.stepMin)));
        time += step;
    }
    // The closing 0 is stamped where a further block would start: 24 blocks of 300 s put the last
    // value at 6900 s and the 0 at 7200 s.
    row(time, "0");
    return out;
}

} // namespace hyetra
