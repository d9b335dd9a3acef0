// The units an intensity can be shown in. Inside, intensities are always mm/min; a unit only
// converts for display and names itself. Used by the table texts, the labels, the exports and
// the options.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hyetra {

enum class TIntensityUnit {
    MmPerMin,            // the formula's own unit
    MmPerHour,           // × 60
    LitresPerSecondHa,   // q = 167 · i, L/(s·hm²)
};

// The factor of the published q form q = 167·A1(1 + C·lgP)/(t + b)^n: L/(s·hm²) per mm/min.
inline constexpr double QFactor = 167.0;

// How many display units one mm/min is.
double IntensityUnitFactor(TIntensityUnit unit);

// The unit as texts show it: "mm/min", "mm/h", "L/(s·hm²)".
const char *IntensityUnitText(TIntensityUnit unit);

// The unit's token in files and on the command line ("mm/min", "mm/h", "L/s/hm2"), never
// translated; and the unit of a token, nothing for an unknown one.
const char *IntensityUnitToken(TIntensityUnit unit);
std::optional<TIntensityUnit> IntensityUnitFromToken(std::string_view token);

} // namespace hyetra
