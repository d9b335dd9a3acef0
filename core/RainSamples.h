// The samples of a record's frequency analysis, per duration: the largest depth of every year
// (annual maxima, the default), or the largest depths of the storm events pooled over the
// record, k per year (multiple samples). Which years take part: those missing at most a limit.
// Used by hyetra-cli records; read by the frequency curves (FrequencyCurve) and the P–i–t
// table (PitTable).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "core/RainEvents.h"
#include "core/RainRecord.h"

namespace hyetra {

enum class TSamplingMethod { AnnualMaxima, MultipleSamples };

// The durations of short-duration formulas, and those a long-duration formula adds (minutes).
inline const std::vector<int> ShortDurationsMin = {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180};
inline const std::vector<int> LongDurationsMin = {240, 360, 540, 720, 900, 1080, 1260, 1440};

struct TSamplingSettings {
    std::vector<int> durationsMin = ShortDurationsMin;
    double missingLimitPercent = 5; // a year missing more is left out
    TSamplingMethod method = TSamplingMethod::AnnualMaxima;
    int samplesPerYear = 4;         // k of the multiple-sample method
    int dryGapMin = 120;            // the dry stretch that splits events (minutes)
};

// The fewest usable years a frequency analysis is made from.
inline constexpr int MinSampleYears = 3;

// The first problem of the settings for a record of `stepMin`-minute steps, or nothing.
std::optional<TMessage> SamplingSettingsProblem(const TSamplingSettings &settings, int stepMin);

struct TYearCoverage {
    int year = 0;
    std::size_t missingMinutes = 0;
    double missingPercent = 0;
    bool used = false;
};

// Every year of the record with its missing data, used when it misses at most the limit.
std::vector<TYearCoverage> YearCoverage(const TRainRecord &record, double missingLimitPercent);

// The storm events that start in used years, split at dry stretches of `dryGapMin` minutes.
std::vector<TRainEvent> EventsOfUsedYears(const TRainRecord &record, const std::vector<TYearCoverage> &years,
                                          int dryGapMin);

struct TRecordSamples {
    TSamplingMethod method = TSamplingMethod::AnnualMaxima;
    std::vector<int> durationsMin;
    std::vector<TYearCoverage> years;
    int yearsUsed = 0; // N
    // One row per used year (its year) for annual maxima; per rank for multiple samples.
    std::vector<int> rowLabels;
    // [row][duration] in mm; NaN where a year has no window free of missing steps, or a
    // duration fewer events than rows.
    std::vector<std::vector<double>> depthsMm;
};

// The samples; throws TRecordError(RecordTooFewYears) when fewer than MinSampleYears are usable.
TRecordSamples SampleRecord(const TRainRecord &record, const TSamplingSettings &settings);

// For each used year, the largest depth over any window of each duration that holds no missing
// step, in micrometres (-1 for none). Windows may run on into the next year; each counts for the
// year it starts in.
std::vector<std::vector<long long>> AnnualMaximaUm(const TRainRecord &record, const std::vector<int> &durationsMin,
                                                   const std::vector<bool> &yearUsed);

// A duration's samples, largest first, without the empty cells.
std::vector<double> DurationSample(const TRecordSamples &samples, std::size_t durationIndex);

// The samples as CSV: a header "year,5,10,…" ("rank,…" for multiple samples), then a row per
// year or rank with the depths in mm; CR LF line ends.
std::string SamplesCsvText(const TRecordSamples &samples);

} // namespace hyetra
