/*
 * Turns a record's per-duration samples into a P–i–t table. AnalyseFrequencies takes one sample
 * per duration through DurationSample and checks that each is large enough. It fits every tried
 * distribution to every duration and keeps the distribution whose mean relative rms error over the
 * durations is smallest. It then evaluates the chosen curves at each return period's exceedance
 * and divides by the duration to give mm/min. ChosenCurve and PitCsvText only read the finished
 * table, so they depend on tried, curves and intensity having been filled together by
 * AnalyseFrequencies.
 */
#include "core/FrequencyAnalysis.h"

#include <algorithm>

#include "core/Numbers.h"
#include "core/RainRecordReader.h"

namespace hyetra {

std::vector<TDistribution> CandidateDistributions(TSamplingMethod method)
{
    if (method == TSamplingMethod::AnnualMaxima)
        return {TDistribution::PearsonIII, TDistribution::Gumbel};
    return {TDistribution::PearsonIII, TDistribution::Gumbel, TDistribution::Exponential};
}

// Example: multiple samples giving n = 80 values from yearsUsed = 20 at T = 2 yield 20/(80·2) =
// 0.125, while annual maxima at T = 2 yield 0.5.
double ExceedanceOfReturnPeriod(const TRecordSamples &samples, std::size_t sampleSize, double returnPeriod)
{
    if (samples.method == TSamplingMethod::AnnualMaxima)
        return 1 / returnPeriod;
    return static_cast<double>(samples.yearsUsed) / (static_cast<double>(sampleSize) * returnPeriod);
}

TFrequencyAnalysis AnalyseFrequencies(const TRecordSamples &samples, const TFrequencySettings &settings)
{
    TFrequencyAnalysis table;
    table.durationsMin = samples.durationsMin;
    table.returnPeriods = PitReturnPeriods;
    // P = 1 goes in front, so front() stays the smallest return period, which has the largest
    // exceedance and is the one the sample check below tests.
    if (samples.method == TSamplingMethod::MultipleSamples)
        table.returnPeriods.insert(table.returnPeriods.begin(), 1);
    table.tried = settings.distribution ? std::vector<TDistribution>{*settings.distribution}
                                        : CandidateDistributions(samples.method);

    std::vector<std::vector<double>> sampleOf;
    for (std::size_t d = 0; d < samples.durationsMin.size(); ++d) {
        sampleOf.push_back(DurationSample(samples, d));
        // A large enough sample can still be refused: multiple samples with yearsUsed = 30 and n =
        // 25 give 30/(25·1) = 1.2 at P = 1, which is not a probability.
        const std::size_t n = sampleOf.back().size();
        // Every return period of the table must lie within the curve's probabilities.
        if (n < MinSampleYears || ExceedanceOfReturnPeriod(samples, n, table.returnPeriods.front()) >= 1)
            throw TRecordError({TMessageId::RecordTooFewSamples, {std::to_string(samples.durationsMin[d]),
                                                                  std::to_string(n), std::to_string(MinSampleYears)}});
    }
    for (const TDistribution distribution : table.tried) {
        std::vector<TFrequencyCurve> curves;
        // Sums each duration's rms error over its sample mean; a duration whose curve mean is not
        // positive adds 0 but still counts in the division by the number of durations.
        double relative = 0;
        for (const std::vector<double> &sample : sampleOf) {
            curves.push_back(FitCurve(distribution, sample, settings.skew));
            const double mean = curves.back().moments.mean;
            relative += mean > 0 ? curves.back().rmsErrorMm / mean : 0;
        }
        table.curves.push_back(std::move(curves));
        table.meanRelativeError.push_back(relative / static_cast<double>(sampleOf.size()));
    }
    // min_element returns the first of equal errors, so a tie goes to the distribution tried
    // earlier; with a user's distribution alone, best is 0.
    const std::size_t best = static_cast<std::size_t>(
        std::min_element(table.meanRelativeError.begin(), table.meanRelativeError.end()) -
        table.meanRelativeError.begin());
    table.distribution = table.tried[best];
    for (const double period : table.returnPeriods) {
        std::vector<double> row;
        for (std::size_t d = 0; d < sampleOf.size(); ++d) {
            const double depth =
                table.curves[best][d].Quantile(ExceedanceOfReturnPeriod(samples, sampleOf[d].size(), period));
            // A negative quantile is clipped to zero depth, and dividing the depth in mm by the
            // duration in minutes gives mm/min.
            row.push_back(std::max(0.0, depth) / samples.durationsMin[d]);
        }
        table.intensity.push_back(std::move(row));
    }
    return table;
}

const TFrequencyCurve &ChosenCurve(const TFrequencyAnalysis &table, std::size_t durationIndex)
{
    // Searches tried for the chosen distribution, which AnalyseFrequencies took from tried, so the
    // index selects the matching row of curves; durationIndex must be below the number of
    // durations.
    const std::size_t index =
        static_cast<std::size_t>(std::find(table.tried.begin(), table.tried.end(), table.distribution) - table.tried.begin());
    return table.curves[index][durationIndex];
}

std::string PitCsvText(const TFrequencyAnalysis &table)
{
    std::string text = "P";
    for (const int duration : table.durationsMin)
        text += "," + std::to_string(duration);
    text += "\r\n";
    for (std::size_t p = 0; p < table.returnPeriods.size(); ++p) {
        // Return periods in the general format and intensities with six decimals, each line ended
        // by CR LF like the header.
        text += FormatGeneral(table.returnPeriods[p]);
        for (const double i : table.intensity[p])
            text += "," + FormatFixed(i, 6);
        text += "\r\n";
    }
    return text;
}

} // namespace hyetra
