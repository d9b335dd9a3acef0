/*
 * Computes the formula's depth over a duration, and the mass curve built from two scaled copies of
 * that depth which meet at the peak p = r·T.
 */
#include "core/MassCurve.h"

#include <cmath>

namespace hyetra {

double FormulaDepth(const TChicagoShape &shape, double durationMin)
{
    // Avoids 0/0 at d = 0 when b is 0.
    if (durationMin == 0)
        return 0;
    return shape.A * durationMin / std::pow(durationMin + shape.b, shape.n);
}

double MassCurve(const TChicagoShape &shape, double timeMin)
{
    const double r = shape.peakRatio;
    const double T = shape.durationMin;
    const double p = r * T;
    const double total = FormulaDepth(shape, T);
    // The ends exactly, whatever the rounding of the branches.
    if (timeMin <= 0)
        return 0;
    if (timeMin >= T)
        return total;
    // With r = 0 this branch is skipped, and with r = 1 every inner t takes it, so neither branch
    // divides by zero.
    if (timeMin <= p && r > 0)
        return r * total - r * FormulaDepth(shape, (p - timeMin) / r);
    return r * total + (1 - r) * FormulaDepth(shape, (timeMin - p) / (1 - r));
}

} // namespace hyetra
