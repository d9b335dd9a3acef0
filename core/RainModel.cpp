/*
 * Holds the rain model's start-up values, the rain coefficient A of the intensity formula, the
 * peak-ratio rule and the logarithm's name as written in the formula.
 */
#include "core/RainModel.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace hyetra {

void WriteStartUpModel(TExpressionObject &model)
{
    model.a1 = 9.5981;
    model.c = 0.846;
    model.b = 7.0;
    model.n = 0.656;
    model.LG_LN = 0;
    model.Storm_RepeatYear = 2.0;
    model.Storm_Time = 120.0;
    model.Storm_Percent = 0.4;
    // The two totals start at zero; they are outputs of the hyetograph computation, not inputs.
    model.Strom_Average_Rainfall_Intensity = 0.0;
    model.Strom_Overall_Rainfall = 0.0;
}

LogarithmTypeError::LogarithmTypeError(TMessage message)
    : std::domain_error(MessageText(message, TLanguage::Chinese)), message_(std::move(message))
{
}

double RainCoefficient(const TExpressionObject &model)
{
    double L = 0;
    switch (model.LG_LN) {
    case 0: L = std::log10(model.Storm_RepeatYear); break;
    case 1: L = std::log(model.Storm_RepeatYear); break;
    default:
        throw LogarithmTypeError({TMessageId::LgLnInvalid, {std::to_string(model.LG_LN)}});
    }
    // For the start-up model (lg, P = 2): log10 2 ≈ 0.30103, so A ≈ 9.5981 × (1 + 0.846 × 0.30103)
    // ≈ 12.042.
    return model.a1 * (1 + model.c * L);
}

std::optional<TMessage> PeakRatioProblem(double r)
{
    // A NaN fails both comparisons, so it is reported as out of range.
    if (r > 0 && r < 1)
        return std::nullopt;
    return TMessage{TMessageId::PeakRatioOutOfRange};
}

// Any LG_LN other than 1 is named "lgP", including values that RainCoefficient rejects.
const char *LogarithmName(const TExpressionObject &model) { return model.LG_LN == 1 ? "lnP" : "lgP"; }

} // namespace hyetra
