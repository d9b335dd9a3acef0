/*
 * Converts the typed first parameter between the A1 and Aq forms by multiplying or dividing by
 * QFactor, in the general format.
 */
#include "core/FormulaFormSwitch.h"

#include <cmath>

#include "core/IntensityUnit.h"
#include "core/Numbers.h"

namespace hyetra {

std::string SwitchedFirstParameterText(std::string_view typed, bool toQForm, char decimalSeparator)
{
    double value = 0;
    try {
        value = ParseFloat(typed, decimalSeparator);
    } catch (const std::exception &) {
        return std::string(typed);
    }
    const double switched = toQForm ? value * QFactor : value / QFactor;
    // An overflow to infinity also keeps the typed text.
    if (!std::isfinite(switched))
        return std::string(typed);
    return FormatGeneral(switched, decimalSeparator);
}

} // namespace hyetra
