#include "core/PearsonIII.h"

#include <cmath>
#include <stdexcept>

#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>

namespace hyetra {

namespace {

// Below this |Cs| the gamma form loses digits to cancellation (Φ = Cs/2·g − 2/Cs with g near
// 4/Cs²); the Cornish–Fisher series, whose first left-out term is of order Cs³, takes over.
constexpr double SmallSkew = 1e-4;

// Double precision throughout: promoting to long double costs several times the time and the
// fit calls this for every point at every trial.
using TDoublePolicy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;

} // namespace

double PearsonFrequencyFactor(double exceedance, double cs)
{
    if (!(exceedance > 0 && exceedance < 1) || !std::isfinite(cs))
        throw std::domain_error("Pearson III frequency factor: P outside (0, 1) or Cs not finite");
    if (std::abs(cs) < SmallSkew) {
        const double z = std::sqrt(2.0) * boost::math::erfc_inv(2 * exceedance, TDoublePolicy());
        // The gamma distribution's excess kurtosis is 1.5·Cs².
        return z + (z * z - 1) * cs / 6 + cs * cs * ((z * z * z - 3 * z) / 16 - (2 * z * z * z - 5 * z) / 36);
    }
    const double skew = std::abs(cs);
    const double shape = 4 / (skew * skew);
    // A negative skew mirrors the curve: its upper tail is the positive one's lower tail.
    const double g = cs > 0 ? boost::math::gamma_q_inv(shape, exceedance, TDoublePolicy())
                             : boost::math::gamma_p_inv(shape, exceedance, TDoublePolicy());
    const double phi = skew / 2 * g - 2 / skew;
    return cs > 0 ? phi : -phi;
}

} // namespace hyetra
