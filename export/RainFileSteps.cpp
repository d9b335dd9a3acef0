#include "export/RainFileSteps.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "core/IntensityUnit.h"
#include "core/Numbers.h"
#include "export/StormSeries.h"

namespace hyetra {

std::optional<long long> WholeStepSeconds(double stepMin)
{
    const double seconds = stepMin * 60;
    const double whole = std::round(seconds);
    // k·Δ typed as a decimal (0.1 min) misses whole seconds by the binary noise only.
    if (!std::isfinite(seconds) || whole < 1 || std::fabs(seconds - whole) > 1e-9 * whole)
        return std::nullopt;
    return static_cast<long long>(whole);
}

long long RainFileStepSeconds(double stepMin)
{
    if (const std::optional<long long> seconds = WholeStepSeconds(stepMin))
        return *seconds;
    throw RainFileError({TMessageId::SwmmStepNotWholeSeconds, {FormatGeneral(stepMin), FormatGeneral(stepMin * 60)}});
}

double StepMmPerHour(const TStormStep &step, double stepMin)
{
    return step.depth / stepMin * IntensityUnitFactor(TIntensityUnit::MmPerHour);
}

std::string DurationText(long long seconds)
{
    char text[48];
    const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (s == 0)
        std::snprintf(text, sizeof text, "%lld:%02lld", h, m);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
    return text;
}

std::vector<std::string> RainFileNames(const std::vector<TDesignStorm> &storms, const std::string &formatName)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const TDesignStorm &storm : storms) {
        names.push_back(ReturnPeriodTag(storm.returnPeriod));
        if (!seen.insert(names.back()).second)
            throw RainFileError({TMessageId::RainFileNameTwice, {FormatGeneral(storm.returnPeriod), formatName}});
    }
    return names;
}

void RequireWholeMinutes(const TStormStart &start, long long stepSeconds, double stepMin, const std::string &formatName)
{
    if (StampAfter(start, 0).second != 0 || stepSeconds % 60 != 0)
        throw RainFileError(
            {TMessageId::RainFileNotWholeMinutes, {formatName, StormStartText(start), FormatGeneral(stepMin)}});
}

} // namespace hyetra
