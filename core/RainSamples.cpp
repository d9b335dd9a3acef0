/*
 * Derives the extreme-rainfall samples from a record. YearCoverage measures each year's missing
 * share and marks the years used. SampleRecord then builds either the annual maxima of every
 * duration, by a sliding window over the used years, or multiple samples: the largest window of
 * each storm event, ranked across the pool. DurationSample and SamplesCsvText read the resulting
 * table, where NaN marks a cell without a value. Durations should first pass
 * SamplingSettingsProblem, so that each window is a whole number of steps no longer than a day.
 */
#include "core/RainSamples.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "core/Numbers.h"
#include "core/RainEvents.h"
#include "core/RainRecordReader.h"

namespace hyetra {

namespace {

double Millimetres(long long um) { return static_cast<double>(um) / MicrometresPerMm; }

std::vector<bool> UsedYears(const std::vector<TYearCoverage> &years)
{
    std::vector<bool> used;
    for (const TYearCoverage &year : years)
        used.push_back(year.used);
    return used;
}

} // namespace

std::vector<TRainEvent> EventsOfUsedYears(const TRainRecord &record, const std::vector<TYearCoverage> &years,
                                          int dryGapMin)
{
    // The dry gap is converted to steps and is at least 1. For example, 360 minutes with 5-minute
    // steps gives 72.
    return SplitIntoEvents(record, UsedYears(years), static_cast<std::size_t>(std::max(1, dryGapMin / record.stepMin)));
}

std::optional<TMessage> SamplingSettingsProblem(const TSamplingSettings &settings, int stepMin)
{
    // A duration must divide into whole steps and span at most one day. The windows in
    // AnnualMaximaUm rely on this to reach back at most one year.
    for (const int duration : settings.durationsMin)
        if (duration <= 0 || duration > 1440 || duration % stepMin != 0)
            return TMessage{TMessageId::RecordDurationInvalid, {std::to_string(duration), std::to_string(stepMin)}};
    return std::nullopt;
}

std::vector<TYearCoverage> YearCoverage(const TRainRecord &record, double missingLimitPercent)
{
    std::vector<TYearCoverage> years;
    for (const TRecordYear &year : record.years) {
        // Missing steps are converted to minutes, so the share is taken against the year's minutes
        // for either step length. For example, 1000 missing 5-minute steps give 5000 of 525600
        // minutes, about 0.95%.
        const std::size_t missing = MissingSteps(year, record.stepMin) * static_cast<std::size_t>(record.stepMin);
        const double percent = 100.0 * static_cast<double>(missing) / static_cast<double>(StepsInYear(year.year, 1));
        years.push_back({year.year, missing, percent, percent <= missingLimitPercent});
    }
    return years;
}

std::vector<std::vector<long long>> AnnualMaximaUm(const TRainRecord &record, const std::vector<int> &durationsMin,
                                                   const std::vector<bool> &yearUsed)
{
    const std::size_t years = record.years.size();
    // -1 marks a duration with no complete window in the year. SampleRecord turns it into NaN.
    std::vector<std::vector<long long>> maxima(years, std::vector<long long>(durationsMin.size(), -1));
    // A year without lines reads as missing throughout.
    const std::vector<std::int32_t> allMissing(StepsInYear(2000, record.stepMin), MissingDepth);
    const auto depthsOf = [&](std::size_t y) {
        const std::vector<std::int32_t> &depths = record.years[y].depthsUm;
        return depths.empty() ? allMissing.data() : depths.data();
    };
    for (std::size_t d = 0; d < durationsMin.size(); ++d) {
        const std::size_t width = static_cast<std::size_t>(durationsMin[d] / record.stepMin);
        // One pass with a running sum: the step entering the window is added, the one leaving
        // it taken off; a window counts only with no missing step inside. The steps before
        // the record count as missing, so the first windows are incomplete.
        long long sum = 0;
        // Starting at `width` counts the `width` steps before the first as missing. With width 3,
        // three present steps bring the count to 0, so the first window is complete at step 2.
        std::size_t missing = width;
        for (std::size_t y = 0; y < years; ++y) {
            const std::int32_t *current = depthsOf(y);
            const std::size_t steps = StepsInYear(record.years[y].year, record.stepMin);
            const std::int32_t *previous = y > 0 ? depthsOf(y - 1) : nullptr;
            const std::size_t previousSteps = y > 0 ? StepsInYear(record.years[y - 1].year, record.stepMin) : 0;
            // A window that starts in the previous year is credited to that year, if it is used.
            long long *startYearMax = y > 0 && yearUsed[y - 1] ? &maxima[y - 1][d] : nullptr;
            long long *thisYearMax = yearUsed[y] ? &maxima[y][d] : nullptr;
            for (std::size_t o = 0; o < steps; ++o) {
                const std::int32_t entering = current[o];
                // Steps leaving the window come from this year, from the end of the previous year,
                // or, before the record starts, count as missing.
                const std::int32_t leaving = o >= width ? current[o - width]
                                             : previous && width - o <= previousSteps ? previous[previousSteps - (width - o)]
                                                                                      : MissingDepth;
                if (entering == MissingDepth)
                    ++missing;
                else
                    sum += entering;
                if (leaving == MissingDepth)
                    --missing;
                else
                    sum -= leaving;
                // The window ending here starts in this year once it is `width` steps in.
                long long *best = o + 1 >= width ? thisYearMax : startYearMax;
                if (missing == 0 && best && sum > *best)
                    *best = sum;
            }
        }
    }
    return maxima;
}

TRecordSamples SampleRecord(const TRainRecord &record, const TSamplingSettings &settings)
{
    TRecordSamples samples;
    samples.method = settings.method;
    samples.durationsMin = settings.durationsMin;
    samples.years = YearCoverage(record, settings.missingLimitPercent);
    const std::vector<bool> used = UsedYears(samples.years);
    samples.yearsUsed = static_cast<int>(std::count(used.begin(), used.end(), true));
    if (samples.yearsUsed < MinSampleYears)
        throw TRecordError({TMessageId::RecordTooFewYears, {std::to_string(samples.yearsUsed),
                                                            FormatGeneral(settings.missingLimitPercent),
                                                            std::to_string(MinSampleYears)}});
    // NaN marks cells without a value, and later readers skip them.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const std::size_t durations = settings.durationsMin.size();

    if (settings.method == TSamplingMethod::AnnualMaxima) {
        const std::vector<std::vector<long long>> maxima = AnnualMaximaUm(record, settings.durationsMin, used);
        for (std::size_t y = 0; y < record.years.size(); ++y) {
            if (!used[y])
                continue;
            samples.rowLabels.push_back(record.years[y].year);
            std::vector<double> row;
            for (const long long um : maxima[y])
                row.push_back(um < 0 ? none : Millimetres(um));
            samples.depthsMm.push_back(std::move(row));
        }
        return samples;
    }

    // Multiple samples: each event's largest window per duration, the k·N largest of the pool.
    const std::vector<TRainEvent> events = EventsOfUsedYears(record, samples.years, settings.dryGapMin);
    // For example, 2 samples per year over 30 used years give 60 ranked rows.
    const std::size_t rows = static_cast<std::size_t>(settings.samplesPerYear) * static_cast<std::size_t>(samples.yearsUsed);
    samples.depthsMm.assign(rows, std::vector<double>(durations, none));
    for (std::size_t rank = 1; rank <= rows; ++rank)
        samples.rowLabels.push_back(static_cast<int>(rank));
    for (std::size_t d = 0; d < durations; ++d) {
        const std::size_t width = static_cast<std::size_t>(settings.durationsMin[d] / record.stepMin);
        std::vector<long long> pool;
        // Every event adds one value per duration. Each duration is ranked on its own, so a row
        // may mix different events.
        for (const TRainEvent &event : events)
            pool.push_back(LargestWindow(event, width).depthUm);
        // When there are fewer events than rows, the remaining rows stay NaN.
        const std::size_t kept = std::min(rows, pool.size());
        std::partial_sort(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(kept), pool.end(), std::greater<>());
        for (std::size_t i = 0; i < kept; ++i)
            samples.depthsMm[i][d] = Millimetres(pool[i]);
    }
    return samples;
}

std::vector<double> DurationSample(const TRecordSamples &samples, std::size_t durationIndex)
{
    std::vector<double> values;
    // NaN cells are skipped, so a sample may be shorter than the table.
    for (const std::vector<double> &row : samples.depthsMm)
        if (std::isfinite(row[durationIndex]))
            values.push_back(row[durationIndex]);
    std::sort(values.begin(), values.end(), std::greater<>());
    return values;
}

std::string SamplesCsvText(const TRecordSamples &samples)
{
    // Each value is written in mm, one column per duration in minutes, with CRLF line ends. A NaN
    // cell is written empty.
    std::string text = samples.method == TSamplingMethod::AnnualMaxima ? "year" : "rank";
    for (const int duration : samples.durationsMin)
        text += "," + std::to_string(duration);
    text += "\r\n";
    for (std::size_t r = 0; r < samples.depthsMm.size(); ++r) {
        text += std::to_string(samples.rowLabels[r]);
        for (const double depth : samples.depthsMm[r])
            text += "," + (std::isfinite(depth) ? FormatGeneral(depth) : std::string());
        text += "\r\n";
    }
    return text;
}

} // namespace hyetra
