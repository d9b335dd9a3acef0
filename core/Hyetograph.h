// The Chicago (Keifer–Chu) design-storm hyetograph, one point per whole minute.
#pragma once

#include <vector>

#include "core/Messages.h"
#include "core/RainModel.h"

namespace hyetra {

struct TRainfallPoint {
    double Time = 0;               // minute k
    double Rainfall_Intensity = 0; // mm/min
    double Overall_Rainfall = 0;   // cumulative depth up to and including minute k, mm
};

using TRainfallPoints = std::vector<TRainfallPoint>;

// Longest storm the computation accepts, in minutes (about 694 days).
inline constexpr double MaxStormMinutes = 1000000.0;

class CalculationError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

// Appends one point per minute t = 0 .. trunc(T) to `points` (expected empty), each as soon
// as it is complete, then stores H in model.Strom_Overall_Rainfall and after that
// i = H / T in model.Strom_Average_Rainfall_Intensity. With calcByShow every intensity is
// rounded to `precision` decimals before it is stored and summed.
// Throws CalculationError on the first failure; the points completed before it stay,
// and the totals keep what they held at that moment.
void CalcChicagoRainModel(TExpressionObject &model, TRainfallPoints &points, int precision,
                          bool calcByShow);

} // namespace hyetra
