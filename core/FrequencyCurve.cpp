/*
 * Fits frequency curves to a depth sample sorted largest first and evaluates them. Gumbel and
 * exponential curves come straight from the sample moments. Pearson III searches Cv (with Cs tied
 * to it by a ratio) or Cs (free) with Minimize, solving the remaining parameters by least squares
 * at each trial point. Every fit ends with RmsError against the points from EmpiricalExceedance,
 * the figure the frequency analysis compares between distributions. Quantile switches on the
 * curve's distribution and reads only the fields that distribution uses.
 */
#include "core/FrequencyCurve.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "core/PearsonIII.h"

namespace hyetra {

namespace {

// Euler's constant to four places, the 0.5772 of the Gumbel location.
constexpr double EulerGamma = 0.5772;

// The ranges the fit searches: the frequency factor is exact for Cs in [-2, 6].
constexpr double MinSkew = -2, MaxSkew = 6;
// The Cv search range; FitPearsonIII narrows its upper end further so that ratio·Cv stays within
// [MinSkew, MaxSkew].
constexpr double MinCv = 0.01, MaxCv = 3;

double RmsError(const TFrequencyCurve &curve, const std::vector<double> &sample)
{
    // The i-th value is paired with P = (i + 1)/(n + 1), so the sample must be sorted largest
    // first.
    const std::vector<double> p = EmpiricalExceedance(sample.size());
    double sum = 0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const double d = curve.Quantile(p[i]) - sample[i];
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(sample.size()));
}

// The least squares x ≈ a + b·u; nothing when u does not vary.
struct TLine {
    double a, b, sse;
};
// Works with centred sums. When every u is equal, suu is 0 and there is no line; a NaN suu also
// fails the !(suu > 0) test. Example: u = {0, 1, 2} and x = {1, 3, 5} give b = 2, a = 1, sse = 0.
std::optional<TLine> FitLine(const std::vector<double> &u, const std::vector<double> &x)
{
    const double n = static_cast<double>(u.size());
    double su = 0, sx = 0;
    for (std::size_t i = 0; i < u.size(); ++i)
        su += u[i], sx += x[i];
    const double mu = su / n, mx = sx / n;
    double suu = 0, sux = 0;
    for (std::size_t i = 0; i < u.size(); ++i)
        suu += (u[i] - mu) * (u[i] - mu), sux += (u[i] - mu) * (x[i] - mx);
    if (!(suu > 0))
        return std::nullopt;
    const double b = sux / suu, a = mx - b * mu;
    double sse = 0;
    for (std::size_t i = 0; i < u.size(); ++i)
        sse += (a + b * u[i] - x[i]) * (a + b * u[i] - x[i]);
    return TLine{a, b, sse};
}

// The smallest of f on [lo, hi]: a scan, then golden sections around the best point of the scan.
double Minimize(const std::function<double(double)> &f, double lo, double hi)
{
    // The scan evaluates 61 evenly spaced points, both ends included; golden sections then refine
    // only within one scan step on either side of the best of them.
    constexpr int scanPoints = 60;
    double bestX = lo, bestF = std::numeric_limits<double>::infinity();
    const double h = (hi - lo) / scanPoints;
    for (int i = 0; i <= scanPoints; ++i) {
        const double x = lo + h * i;
        const double fx = f(x);
        if (fx < bestF)
            bestF = fx, bestX = x;
    }
    double a = std::max(lo, bestX - h), b = std::min(hi, bestX + h);
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double fc = f(c), fd = f(d);
    // At most 60 steps, stopping earlier once the bracket is narrower than a relative 1e-10; each
    // step reuses one of the two interior values and evaluates f once.
    for (int i = 0; i < 60 && b - a > 1e-10 * (1 + std::abs(a)); ++i) {
        if (fc < fd)
            b = d, d = c, fd = fc, c = b - ratio * (b - a), fc = f(c);
        else
            a = c, c = d, fc = fd, d = a + ratio * (b - a), fd = f(d);
    }
    const double x = fc < fd ? c : d;
    // The refined point is taken only when it beats the scan's best, so the result is never worse
    // than the scan.
    return std::min(fc, fd) < bestF ? x : bestX;
}

} // namespace

std::string_view DistributionToken(TDistribution distribution)
{
    switch (distribution) {
    case TDistribution::PearsonIII: return "pearson3";
    case TDistribution::Gumbel: return "gumbel";
    case TDistribution::Exponential: return "exponential";
    }
    // Reached only for a value outside the enum, which gets an empty token.
    return {};
}

std::optional<TDistribution> DistributionFromToken(std::string_view token)
{
    // Compares exactly, so "Gumbel" or "gumbel " matches nothing and yields no distribution.
    for (const TDistribution d : {TDistribution::PearsonIII, TDistribution::Gumbel, TDistribution::Exponential})
        if (token == DistributionToken(d))
            return d;
    return std::nullopt;
}

TSampleMoments MomentsOf(const std::vector<double> &values)
{
    const double n = static_cast<double>(values.size());
    double sum = 0;
    for (const double x : values)
        sum += x;
    TSampleMoments m;
    // n is a double, so an empty sample gives NaN rather than a trap. The deviation divides by n −
    // 1 and Cs by (n − 1)(n − 2), which is why at least three values are needed.
    m.mean = sum / n;
    double m2 = 0, m3 = 0;
    for (const double x : values) {
        const double d = x - m.mean;
        m2 += d * d;
        m3 += d * d * d;
    }
    m.standardDeviation = std::sqrt(m2 / (n - 1));
    // Cv is 0 for a mean that is not positive, and Cs is 0 when there is no spread. Example: {3,
    // 2, 1} gives mean 2, s = 1, Cv = 0.5, and m3 = 0, so Cs = 0.
    m.cv = m.mean > 0 ? m.standardDeviation / m.mean : 0;
    m.cs = m.standardDeviation > 0 ? n * m3 / ((n - 1) * (n - 2) * std::pow(m.standardDeviation, 3)) : 0;
    return m;
}

double TFrequencyCurve::Quantile(double exceedance) const
{
    switch (distribution) {
    case TDistribution::PearsonIII: return mean * (1 + cv * PearsonFrequencyFactor(exceedance, cs));
    // Inverts the non-exceedance 1 − P = exp(−exp(−(x − location)/scale)); log1p(−P) keeps
    // precision for small P.
    case TDistribution::Gumbel: return location - scale * std::log(-std::log1p(-exceedance));
    // Inverts P = exp(−(x − location)/scale).
    case TDistribution::Exponential: return location - scale * std::log(exceedance);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::vector<double> EmpiricalExceedance(std::size_t n)
{
    std::vector<double> p;
    // Example: n = 4 gives 0.2, 0.4, 0.6, 0.8.
    for (std::size_t m = 1; m <= n; ++m)
        p.push_back(static_cast<double>(m) / static_cast<double>(n + 1));
    return p;
}

TFrequencyCurve FitPearsonIII(const std::vector<double> &sample, const TSkewRule &rule)
{
    TFrequencyCurve curve;
    curve.distribution = TDistribution::PearsonIII;
    curve.moments = MomentsOf(sample);
    const std::vector<double> p = EmpiricalExceedance(sample.size());
    std::vector<double> phi(sample.size());
    const auto factors = [&](double cs) {
        for (std::size_t i = 0; i < p.size(); ++i)
            phi[i] = PearsonFrequencyFactor(p[i], cs);
    };
    const double worst = std::numeric_limits<double>::infinity();
    if (rule.csOverCv) {
        // Cs follows Cv; for each Cv the best mean is a one-line least squares in x = mean·u.
        const double ratio = *rule.csOverCv;
        // For a fixed Cv the curve is mean·u_i, and minimising Σ(mean·u_i − x_i)² gives mean =
        // Σu·x/Σu². factors refills the phi that sse then reads, so sse calls meanFor first.
        const auto meanFor = [&](double cv) {
            factors(ratio * cv);
            double su = 0, sx = 0;
            for (std::size_t i = 0; i < p.size(); ++i) {
                const double u = 1 + cv * phi[i];
                su += u * u, sx += u * sample[i];
            }
            return sx / su;
        };
        const auto sse = [&](double cv) {
            const double mean = meanFor(cv);
            double sum = 0;
            for (std::size_t i = 0; i < p.size(); ++i)
                sum += std::pow(mean * (1 + cv * phi[i]) - sample[i], 2);
            return sum;
        };
        // Example: ratio 3.5 caps Cv at 6/3.5 ≈ 1.714, keeping Cs within [−2, 6]; ratio −1 caps it
        // at 2, where Cs reaches −2; a zero ratio keeps MaxCv = 3.
        double hi = MaxCv;
        if (ratio > 0)
            hi = std::min(hi, MaxSkew / ratio);
        else if (ratio < 0)
            hi = std::min(hi, MinSkew / ratio);
        const double cv = Minimize(sse, MinCv, hi);
        curve.cv = cv;
        curve.cs = ratio * cv;
        // The search keeps no mean, so it is computed again at the chosen Cv, which also refills
        // phi for that Cv.
        curve.mean = meanFor(cv);
    } else {
        // Cs free: for each Cs, x = a + b·Φ is linear in a = mean and b = mean·Cv.
        const auto line = [&](double cs) {
            factors(cs);
            return FitLine(phi, sample);
        };
        // A trial Cs whose line has a mean or slope that is not positive scores infinity. If every
        // trial does, neither the scan nor the golden sections beat infinity, and Cs ends at
        // MinSkew.
        const double cs = Minimize(
            [&](double cs) {
                const auto fit = line(cs);
                return fit && fit->a > 0 && fit->b > 0 ? fit->sse : worst;
            },
            MinSkew, MaxSkew);
        const auto fit = line(cs);
        curve.cs = cs;
        // a is the mean and, since b = mean·Cv, Cv is b/a; without a line, the sample moments
        // stand in for both.
        curve.mean = fit ? fit->a : curve.moments.mean;
        curve.cv = fit ? fit->b / fit->a : curve.moments.cv;
    }
    curve.rmsErrorMm = RmsError(curve, sample);
    return curve;
}

TFrequencyCurve FitGumbel(const std::vector<double> &sample)
{
    TFrequencyCurve curve;
    curve.distribution = TDistribution::Gumbel;
    curve.moments = MomentsOf(sample);
    // The Gumbel variance is π²·scale²/6 and its mean is location + γ·scale; s = π/√6 ≈ 1.28 gives
    // scale 1.
    curve.scale = std::sqrt(6.0) * curve.moments.standardDeviation / std::numbers::pi;
    curve.location = curve.moments.mean - EulerGamma * curve.scale;
    curve.rmsErrorMm = RmsError(curve, sample);
    return curve;
}

TFrequencyCurve FitExponential(const std::vector<double> &sample)
{
    TFrequencyCurve curve;
    curve.distribution = TDistribution::Exponential;
    curve.moments = MomentsOf(sample);
    // The exponential's standard deviation equals its scale and its mean is location + scale.
    curve.scale = curve.moments.standardDeviation;
    curve.location = curve.moments.mean - curve.scale;
    curve.rmsErrorMm = RmsError(curve, sample);
    return curve;
}

TFrequencyCurve FitCurve(TDistribution distribution, const std::vector<double> &sample, const TSkewRule &rule)
{
    switch (distribution) {
    case TDistribution::PearsonIII: return FitPearsonIII(sample, rule);
    case TDistribution::Gumbel: return FitGumbel(sample);
    case TDistribution::Exponential: return FitExponential(sample);
    }
    // A value outside the enum gives a default-constructed curve.
    return {};
}

} // namespace hyetra
