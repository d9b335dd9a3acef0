/*
 * Helpers shared by the rain-file writers. They turn the step in minutes into whole seconds and a
 * block's depth into mm/h. They also write fixed-width digits for stamps and durations, build
 * per-storm names with a duplicate check, and guard formats whose stamps stop at minutes. Every
 * failure is a RainFileError carrying a message id and its arguments.
 */
#include "export/RainFileSteps.h"

#include <cmath>
#include <set>

#include "core/IntensityUnit.h"
#include "core/Numbers.h"
#include "export/StormSeries.h"

namespace hyetra {

std::optional<long long> WholeStepSeconds(double stepMin)
{
    const double seconds = stepMin * 60;
    // The rounded value must lie within 1e-9 of the seconds, relatively. For example, 0.1234 min
    // is 7.404 s, which is off by 0.404 and refused. Anything under half a second rounds to 0 and
    // is refused, as are NaN and infinities.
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
    // The message carries the step as given and its length in seconds, e.g. 0.1234 min and 7.404
    // s.
    throw RainFileError({TMessageId::SwmmStepNotWholeSeconds, {FormatGeneral(stepMin), FormatGeneral(stepMin * 60)}});
}

double StepMmPerHour(const TStormStep &step, double stepMin)
{
    // The depth is spread over a whole step, so a shorter last block keeps its depth while its
    // intensity is scaled down by its share of the step.
    return step.depth / stepMin * IntensityUnitFactor(TIntensityUnit::MmPerHour);
}

void AppendZeroPadded(std::string &out, long long value, int width)
{
    // Digits are collected lowest first; 24 places hold the 19 digits of any long long. The
    // do-while writes "0" for a value of 0.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    // Zeros pad up to the width, but a longer value is never cut: width 2 with 123 gives "123".
    for (int pad = count; pad < width; ++pad)
        out += '0';
    while (count > 0)
        out += digits[--count];
}

void AppendIsoStamp(std::string &out, const TCalendarStamp &stamp, bool seconds)
{
    AppendZeroPadded(out, stamp.year, 4);
    out += '-';
    AppendZeroPadded(out, stamp.month, 2);
    out += '-';
    AppendZeroPadded(out, stamp.day, 2);
    out += ' ';
    AppendZeroPadded(out, stamp.hour, 2);
    out += ':';
    AppendZeroPadded(out, stamp.minute, 2);
    if (seconds) {
        out += ':';
        AppendZeroPadded(out, stamp.second, 2);
    }
}

std::string DurationText(long long seconds)
{
    std::string text;
    // Hours are not wrapped at 24: 90061 s gives "25:01:01", and 3600 s gives "1:00".
    AppendZeroPadded(text, seconds / 3600, 1);
    text += ':';
    AppendZeroPadded(text, seconds / 60 % 60, 2);
    if (seconds % 60 != 0) {
        text += ':';
        AppendZeroPadded(text, seconds % 60, 2);
    }
    return text;
}

std::vector<std::string> RainFileNames(const std::vector<TDesignStorm> &storms, const std::string &formatName)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const TDesignStorm &storm : storms) {
        names.push_back(ReturnPeriodTag(storm.returnPeriod));
        // A storm whose tag is already taken, such as the same return period twice, throws at the
        // second one.
        if (!seen.insert(names.back()).second)
            throw RainFileError({TMessageId::RainFileNameTwice, {FormatGeneral(storm.returnPeriod), formatName}});
    }
    return names;
}

void RequireWholeMinutes(const TStormStart &start, long long stepSeconds, double stepMin, const std::string &formatName)
{
    // Both the start's own seconds and the step's seconds count, so a 90 s step or a start at
    // 08:00:30 is refused.
    if (StampAfter(start, 0).second != 0 || stepSeconds % 60 != 0)
        throw RainFileError(
            {TMessageId::RainFileNotWholeMinutes, {formatName, StormStartText(start), FormatGeneral(stepMin)}});
}

} // namespace hyetra
