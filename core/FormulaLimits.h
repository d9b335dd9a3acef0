// Where a storm-intensity formula still describes rain: A1 > 0, b >= 0, n > 0, 1 + C·L(P) > 0
// for every P asked for, and return periods that are positive and given once. The new-model
// form, the rain model file and the command line refuse anything else before a storm is
// computed, with a message that names the value and the range it must lie in.
#pragma once

#include <optional>
#include <vector>

#include "core/DesignStorm.h"
#include "core/Messages.h"
#include "core/RainModel.h"

namespace hyetra {

// One value's own range; `symbol` names it in the message ("A1", "Aq", "n", "b").
std::optional<TMessage> PositiveParameterProblem(const char *symbol, double value);
std::optional<TMessage> NonNegativeParameterProblem(const char *symbol, double value);

// A P that is not greater than 0, or a P given twice (the first of either).
std::optional<TMessage> ReturnPeriodsProblem(const std::vector<double> &periods);

// The first P at which 1 + C·L(P) <= 0 with the model's c and logarithm, and the bound on c
// that this P sets. An invalid LG_LN is the computation's to report.
std::optional<TMessage> CoefficientCProblem(const TExpressionObject &model, const std::vector<double> &periods);

enum class TFormulaInput { A1, C, B, N, ReturnPeriods, Step };

struct TFormulaInputProblem {
    TMessage message;
    TFormulaInput input;
};

// The first problem of the formula and the settings' return periods and step, in the form's
// order: A1 (Aq in q form), c, b, n, the return periods, then the step of the point method.
std::optional<TFormulaInputProblem> FormulaInputProblem(const TExpressionObject &model,
                                                        const TDesignStormSettings &settings);

} // namespace hyetra
