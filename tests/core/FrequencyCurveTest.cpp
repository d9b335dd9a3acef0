#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/FrequencyCurve.h"
#include "core/Numbers.h"
#include "core/PearsonIII.h"
#include "core/FrequencyAnalysis.h"
#include "core/RainRecordReader.h"

using namespace hyetra;

namespace {

// The gamma distribution's lower tail P(a, g) from its power series, summed in long double
// (positive terms only, so no digits cancel): g^a e^-g / Γ(a + 1) · Σ g^k / ((a + 1)…(a + k)).
long double LowerGammaTail(long double a, long double g)
{
    if (g <= 0)
        return 0;
    long double term = 1, sum = 1;
    for (int k = 1; k < 100000; ++k) {
        term *= g / (a + k);
        sum += term;
        if (term < sum * 1e-21L)
            break;
    }
    return std::exp(a * std::log(g) - g - std::lgamma(a + 1)) * sum;
}

// How far Φ lies from the exact frequency factor of P and Cs, in units of Φ: the tail
// probability it misses by, over the density there.
double FrequencyFactorError(double exceedance, double cs, double phi)
{
    const long double skew = std::abs(static_cast<long double>(cs));
    const long double a = 4 / (skew * skew);
    const long double g = a + std::sqrt(a) * (cs > 0 ? phi : -phi);
    const long double lower = LowerGammaTail(a, g);
    const long double tail = cs > 0 ? 1 - lower : lower; // P(X > Φ)
    const long double density =
        std::sqrt(a) * std::exp((a - 1) * std::log(g) - g - std::lgamma(a));
    return static_cast<double>((tail - exceedance) / density);
}

double NormalQuantile(double exceedance) // by bisection on erfc
{
    double lo = -10, hi = 10;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (0.5 * std::erfc(mid / std::numbers::sqrt2) > exceedance ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

} // namespace

TEST(PearsonFrequencyFactor, IsExactAgainstTheGammaTailSummedIndependently)
{
    const double skews[] = {-2, -1.4, -0.35, -0.02, 0.02, 0.1, 0.5, 1, 1.75, 2, 3, 3.5, 4.5, 6};
    const double probabilities[] = {0.0005, 0.001, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 0.75, 0.9, 0.99, 0.999};
    for (const double cs : skews)
        for (const double p : probabilities) {
            SCOPED_TRACE("Cs=" + FormatGeneral(cs) + " P=" + FormatGeneral(p));
            const double phi = PearsonFrequencyFactor(p, cs);
            EXPECT_LT(std::abs(FrequencyFactorError(p, cs, phi)), 1e-9) << phi;
        }
}

TEST(PearsonFrequencyFactor, MatchesClosedFormsAndTheTable)
{
    for (const double p : {0.001, 0.01, 0.2, 0.5, 0.9, 0.999}) {
        SCOPED_TRACE(p);
        // Cs = 2 is the exponential distribution; Cs = -2 its mirror.
        EXPECT_NEAR(PearsonFrequencyFactor(p, 2), -std::log(p) - 1, 1e-12);
        EXPECT_NEAR(PearsonFrequencyFactor(p, -2), std::log1p(-p) + 1, 1e-12);
        // Cs = 0 is the normal distribution; near 0 the curve moves on smoothly.
        const double z = NormalQuantile(p);
        EXPECT_NEAR(PearsonFrequencyFactor(p, 0), z, 1e-12);
        for (const double cs : {1e-7, 0.99e-4, 1.01e-4, 1e-3, -0.99e-4, -1.01e-4})
            EXPECT_NEAR(PearsonFrequencyFactor(p, cs), z + (z * z - 1) * cs / 6, 0.1 * cs * cs + 1e-12) << cs;
    }
    // The published table of Φ, to its two decimals.
    EXPECT_NEAR(PearsonFrequencyFactor(0.01, 1.0), 3.02, 0.005);
    EXPECT_NEAR(PearsonFrequencyFactor(0.5, 1.0), -0.16, 0.005);
    EXPECT_NEAR(PearsonFrequencyFactor(0.01, 0.5), 2.69, 0.005);
    EXPECT_THROW(PearsonFrequencyFactor(0, 1), std::domain_error);
    EXPECT_THROW(PearsonFrequencyFactor(1, 1), std::domain_error);
}

TEST(FrequencyCurve, GumbelAndExponentialByMomentsMatchHandValues)
{
    // 10, 20, 30, 40, 50: mean 30, s = √250 = 15.8114; Gumbel scale √6·s/π = 12.3281, location
    // 30 − 0.5772·12.3281 = 22.8842; x(1 %) = 22.8842 + 12.3281·4.60015 = 79.5953.
    const std::vector<double> sample = {50, 40, 30, 20, 10};
    const TFrequencyCurve gumbel = FitGumbel(sample);
    EXPECT_NEAR(gumbel.scale, 12.3281, 1e-4);
    EXPECT_NEAR(gumbel.location, 22.8842, 1e-4);
    EXPECT_NEAR(gumbel.Quantile(0.01), 79.5953, 1e-3);
    // Exponential: location 30 − 15.8114 = 14.1886, x(1 %) = 14.1886 + 15.8114·4.60517 = 87.0027.
    const TFrequencyCurve exponential = FitExponential(sample);
    EXPECT_NEAR(exponential.location, 14.1886, 1e-4);
    EXPECT_NEAR(exponential.Quantile(0.01), 87.0027, 1e-3);
    // Gumbel's empirical points at m/(n + 1) = 1/6 … 5/6.
    double sum = 0;
    for (int m = 1; m <= 5; ++m)
        sum += std::pow(gumbel.Quantile(m / 6.0) - sample[static_cast<std::size_t>(m - 1)], 2);
    EXPECT_NEAR(gumbel.rmsErrorMm, std::sqrt(sum / 5), 1e-12);
}

TEST(FrequencyCurve, PearsonFitRecoversAKnownLawWithinItsSamplingError)
{
    // 400 values of a Pearson III law with mean 50, Cv 0.4, Cs = 3.5·Cv = 1.4, drawn from the
    // gamma distribution of the standard library. The 2 % quantile's standard error at n = 400
    // is about 4 %; the median's under 2 %.
    const double mean = 50, cv = 0.4, cs = 1.4;
    const double shape = 4 / (cs * cs);
    std::mt19937 random(7);
    std::gamma_distribution<double> gamma(shape, 1);
    std::vector<double> sample;
    for (int i = 0; i < 400; ++i)
        sample.push_back(mean * (1 + cv * (gamma(random) - shape) / std::sqrt(shape)));
    std::sort(sample.begin(), sample.end(), std::greater<>());
    for (const TSkewRule rule : {TSkewRule{3.5}, TSkewRule{std::nullopt}}) {
        SCOPED_TRACE(rule.csOverCv ? "Cs = 3.5 Cv" : "Cs free");
        const TFrequencyCurve curve = FitPearsonIII(sample, rule);
        const double truth2 = mean * (1 + cv * PearsonFrequencyFactor(0.02, cs));
        const double truth50 = mean * (1 + cv * PearsonFrequencyFactor(0.5, cs));
        EXPECT_NEAR(curve.Quantile(0.02), truth2, 0.1 * truth2);
        EXPECT_NEAR(curve.Quantile(0.5), truth50, 0.05 * truth50);
        if (rule.csOverCv) {
            EXPECT_NEAR(curve.cs, 3.5 * curve.cv, 1e-12);
        }
        // The fit beats the moments it starts from.
        TFrequencyCurve moments = curve;
        moments.mean = curve.moments.mean;
        moments.cv = curve.moments.cv;
        moments.cs = rule.csOverCv ? 3.5 * curve.moments.cv : curve.moments.cs;
        double sse = 0;
        const std::vector<double> p = EmpiricalExceedance(sample.size());
        for (std::size_t i = 0; i < sample.size(); ++i)
            sse += std::pow(moments.Quantile(p[i]) - sample[i], 2);
        EXPECT_LE(curve.rmsErrorMm, std::sqrt(sse / static_cast<double>(sample.size())) + 1e-12);
    }
}

TEST(FrequencyAnalysis, GivesTheDesignIntensitiesPerReturnPeriodInTheFittingLayout)
{
    // Gumbel-distributed annual maxima for three durations, the longer durations deeper.
    TRecordSamples samples;
    samples.durationsMin = {10, 30, 60};
    samples.yearsUsed = 30;
    std::mt19937 random(11);
    std::extreme_value_distribution<double> gumbel(20, 6);
    for (int y = 0; y < 30; ++y) {
        const double x = gumbel(random);
        samples.rowLabels.push_back(1990 + y);
        samples.depthsMm.push_back({x, 1.8 * x, 2.5 * x});
    }
    const TFrequencyAnalysis chosen = AnalyseFrequencies(samples, {.distribution = TDistribution::Gumbel, .skew = {}});
    ASSERT_EQ(chosen.intensity.size(), 8u);
    const TFrequencyCurve curve = FitGumbel(DurationSample(samples, 2));
    EXPECT_NEAR(chosen.intensity[3][2], curve.Quantile(0.1) / 60, 1e-12); // P = 10 a, 60 min
    const std::string csv = PitCsvText(chosen);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "P,10,30,60");
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2, 2), "2,");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 9);

    // The best fit is the distribution with the least mean relative error.
    const TFrequencyAnalysis best = AnalyseFrequencies(samples, {});
    ASSERT_EQ(best.tried.size(), 2u);
    EXPECT_EQ(best.distribution,
              best.meanRelativeError[0] <= best.meanRelativeError[1] ? best.tried[0] : best.tried[1]);

    // Multiple samples add P = 1; their return period counts samples per year.
    samples.method = TSamplingMethod::MultipleSamples;
    samples.yearsUsed = 10;
    const TFrequencyAnalysis multiple = AnalyseFrequencies(samples, {.distribution = TDistribution::Exponential, .skew = {}});
    EXPECT_EQ(multiple.returnPeriods.front(), 1);
    EXPECT_DOUBLE_EQ(ExceedanceOfReturnPeriod(samples, 30, 2), 10.0 / 60);
    EXPECT_EQ(multiple.tried, std::vector<TDistribution>{TDistribution::Exponential});

    samples.depthsMm.resize(2);
    EXPECT_THROW(AnalyseFrequencies(samples, {}), TRecordError);
}
