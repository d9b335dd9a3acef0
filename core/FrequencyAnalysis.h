// The frequency analysis of a record's samples: a frequency curve per duration, of the user's
// distribution or of the one that fits the samples best, and from the curves the P–i–t table
// (三联表), the design intensity for each return period and duration in mm/min, written as the
// CSV that the formula fitting reads. Used by hyetra-cli records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/FrequencyCurve.h"
#include "core/RainSamples.h"

namespace hyetra {

// The table's return periods (years); multiple samples add P = 1 in front.
inline const std::vector<double> PitReturnPeriods = {2, 3, 5, 10, 20, 30, 50, 100};

struct TFrequencySettings {
    std::optional<TDistribution> distribution; // empty: the best fit
    TSkewRule skew;
};

// The distributions the best fit chooses among: Pearson III and Gumbel for annual maxima, and
// the exponential too for multiple samples.
std::vector<TDistribution> CandidateDistributions(TSamplingMethod method);

// The probability with which a sample value is exceeded at the return period T (years):
// 1/T for annual maxima; for n samples from N years, N/(n·T), since the m-th largest of them
// returns every T = (n + 1)/(m·n/N) years on average.
double ExceedanceOfReturnPeriod(const TRecordSamples &samples, std::size_t sampleSize, double returnPeriod);

struct TFrequencyAnalysis {
    TDistribution distribution = TDistribution::PearsonIII;
    std::vector<int> durationsMin;
    std::vector<double> returnPeriods;
    std::vector<std::vector<double>> intensity; // [P][duration], mm/min
    // Per distribution tried (CandidateDistributions, or the chosen one alone), per duration.
    std::vector<TDistribution> tried;
    std::vector<std::vector<TFrequencyCurve>> curves;
    std::vector<double> meanRelativeError; // per distribution tried: mean over durations of rms/mean
};

// Throws TRecordError(RecordTooFewSamples) when a duration has fewer than MinSampleYears samples.
TFrequencyAnalysis AnalyseFrequencies(const TRecordSamples &samples, const TFrequencySettings &settings);

// The chosen distribution's curve of a duration.
const TFrequencyCurve &ChosenCurve(const TFrequencyAnalysis &table, std::size_t durationIndex);

// "P,5,10,…" with the durations in minutes, then a row per P with i in mm/min; CR LF line ends.
std::string PitCsvText(const TFrequencyAnalysis &table);

} // namespace hyetra
