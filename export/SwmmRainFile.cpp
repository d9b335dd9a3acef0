/*
 * Writes SWMM's user-prepared rain file for a set of storms, one station per storm, all in one
 * text. SwmmRainFileText writes a first comment line naming the stations, the format and the step,
 * and, when there are stations, a second comment line showing a full gage line built by
 * SwmmRainFileGageSource. Then it writes one data line per block, storm by storm, so each
 * station's lines sit together in time order. Each storm's clock restarts at `start`, so every
 * station begins at the same moment.
 */
#include "export/SwmmRainFile.h"

#include "core/Numbers.h"
#include "export/RainFileSteps.h"

namespace hyetra {

std::string SwmmRainFileGageSource(TSwmmRainFormat format, long long stepSeconds, const std::string &fileName,
                                   const std::string &station)
{
    // The name is written between double quotes in the gage line, so a quote inside it would end
    // the name early; such a name is refused instead.
    if (fileName.find('"') != std::string::npos)
        throw RainFileError({TMessageId::RainFileNameHasQuote, {fileName}});
    return std::string(format == TSwmmRainFormat::Volume ? "VOLUME" : "INTENSITY") + "  " + DurationText(stepSeconds) +
           "  1.0  FILE  \"" + fileName + "\"  " + station + "  MM";
}

std::string SwmmRainFileText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                             const TStormStart &start, TSwmmRainFormat format, const std::string &fileName)
{
    const long long step = RainFileStepSeconds(settings.stepMin);
    RequireWholeMinutes(start, step, settings.stepMin, "SWMM rain file");
    const std::vector<std::string> names = RainFileNames(storms, "SWMM rain file");
    const bool volume = format == TSwmmRainFormat::Volume;

    std::string stations;
    for (const std::string &name : names)
        stations += " " + name;
    // With the example line below, the header has at most two comment lines.
    std::string out = ";Chicago design storms by Hyetra, stations" + stations + ": " +
                      (volume ? "mm in each step (VOLUME)" : "mm/h over each step (INTENSITY)") + ", step " +
                      DurationText(step) + ", from " + StormStartText(start) + ".\r\n";
    // With no storms there is no station to show, so the file is only the first comment line.
    if (!names.empty())
        out += ";A rain gage per station, e.g. RG_" + names.front() + "  " +
               SwmmRainFileGageSource(format, step, fileName, names.front()) + "\r\n";
    for (std::size_t k = 0; k < storms.size(); ++k) {
        // Time restarts for each storm: with a 300 s step, every station's first line is stamped
        // at `start`, its second at start plus 5 minutes.
        long long time = 0;
        for (const TStormStep &block : storms[k].steps) {
            const TCalendarStamp at = StampAfter(start, time);
            out += names[k];
            // The stamp is written as five numbers down to the minute; seconds are never written.
            for (const long long field : {static_cast<long long>(at.year), static_cast<long long>(at.month),
                                          static_cast<long long>(at.day), static_cast<long long>(at.hour),
                                          static_cast<long long>(at.minute)}) {
                out += ' ';
                AppendZeroPadded(out, field, 1);
            }
            out += ' ';
            // VOLUME writes the block's depth in mm; INTENSITY writes mm/h from StepMmPerHour. No
            // closing 0 line is added, so the last line is the storm's last block.
            AppendGeneral(out, volume ? block.depth : StepMmPerHour(block, settings.stepMin));
            out += "\r\n";
            time += step;
        }
    }
    return out;
}

} // namespace hyetra
