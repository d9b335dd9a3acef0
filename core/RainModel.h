// The rain model: a local storm-intensity formula i = A1(1 + C·L(P))/(t + b)^n and the
// design-storm settings, plus the two totals the hyetograph computation writes back.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "core/Messages.h"

namespace hyetra {

class TExpressionObject {
public:
    double a1 = 0;
    double c = 0;
    double b = 0;
    double n = 0;
    std::uint8_t LG_LN = 0; // 0: common logarithm (lgP), 1: natural logarithm (lnP)
    double Storm_RepeatYear = 0;
    double Storm_Time = 0;
    double Storm_Percent = 0;
    double Strom_Average_Rainfall_Intensity = 0;
    double Strom_Overall_Rainfall = 0;
};

// The start-up model: A1 = 9.5981, C = 0.846, b = 7, n = 0.656, lg, P = 2, T = 120, r = 0.4.
void WriteStartUpModel(TExpressionObject &model);

// The peak ratio must lie strictly between 0 and 1, whoever gives it: the dialog, a file or
// the command line. Returns PeakRatioOutOfRange when r does not, nothing when it does.
std::optional<TMessage> PeakRatioProblem(double r);

// "lgP" or "lnP", as the formula of the model is written.
const char *LogarithmName(const TExpressionObject &model);

// An LG_LN other than 0 or 1, for which the formula has no value (LgLnInvalid).
class LogarithmTypeError : public std::domain_error {
public:
    explicit LogarithmTypeError(TMessage message);
    const TMessage &message() const { return message_; }

private:
    TMessage message_;
};

// A = A1 · (1 + C · L(P)); L is log10 for LG_LN = 0 and ln for LG_LN = 1.
// Throws LogarithmTypeError for any other LG_LN.
double RainCoefficient(const TExpressionObject &model);

} // namespace hyetra
