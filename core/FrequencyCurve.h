// Frequency curves of a sample (depths of one duration, largest first), each plotted at its
// empirical exceedance P_m = m/(n + 1):
// - Pearson type III from the moments (mean, Cv, Cs), then fitted to the empirical points by
//   least squares (适线), with Cs tied to Cv by a ratio (3.5 by default) or free;
// - Gumbel by the moments: scale = √6·s/π, location = mean − 0.5772·scale;
// - exponential by the moments: scale = s, location = mean − s (for multiple samples).
// Used by the P–i–t table (PitTable) and hyetra-cli records.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace hyetra {

enum class TDistribution { PearsonIII, Gumbel, Exponential };

// The token on the command line ("pearson3", "gumbel", "exponential"), never translated.
std::string_view DistributionToken(TDistribution distribution);
std::optional<TDistribution> DistributionFromToken(std::string_view token);

// How the P-III fit treats Cs: Cs = ratio·Cv, or free when the ratio is empty.
struct TSkewRule {
    std::optional<double> csOverCv = 3.5;
};

struct TSampleMoments {
    double mean = 0, cv = 0, cs = 0; // Cs with the (n−1)(n−2) bias correction
    double standardDeviation = 0;    // with n − 1
};

// At least 3 values.
TSampleMoments MomentsOf(const std::vector<double> &values);

struct TFrequencyCurve {
    TDistribution distribution = TDistribution::PearsonIII;
    double mean = 0, cv = 0, cs = 0;     // Pearson III
    double location = 0, scale = 0;      // Gumbel and exponential (mm)
    TSampleMoments moments;              // the sample's, where the fit started
    double rmsErrorMm = 0;               // root mean square of curve minus points at P_m

    // The depth exceeded with the probability (0 < P < 1).
    double Quantile(double exceedance) const;
};

// P_m = m/(n + 1) for m = 1..n.
std::vector<double> EmpiricalExceedance(std::size_t n);

// The fitted curve of a sample of at least 3 values, largest first.
TFrequencyCurve FitPearsonIII(const std::vector<double> &sample, const TSkewRule &rule);
TFrequencyCurve FitGumbel(const std::vector<double> &sample);
TFrequencyCurve FitExponential(const std::vector<double> &sample);
TFrequencyCurve FitCurve(TDistribution distribution, const std::vector<double> &sample, const TSkewRule &rule);

} // namespace hyetra
