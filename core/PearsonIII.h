// The Pearson type III distribution as hydrology writes it: x = mean·(1 + Cv·Φ(P, Cs)), with Φ
// the frequency factor, the standardized variate exceeded with probability P. Used by the
// frequency curves (FrequencyCurve).
#pragma once

namespace hyetra {

// Φ(P, Cs) for 0 < P < 1, exact to about 1e-12 for Cs in [-2, 6] (from the gamma
// distribution's quantile; Cs = 0 is the normal distribution). Throws std::domain_error
// outside (0, 1) or for a non-finite Cs.
double PearsonFrequencyFactor(double exceedance, double cs);

} // namespace hyetra
