/*
 * Checks a formula's parameters and return periods against the ranges in which it still describes
 * rain, each check giving the first problem as a message or nothing. The single-value checks test
 * one parameter. ReturnPeriodsProblem and CoefficientCProblem scan the period list.
 * FormulaInputProblem runs them all in the form's order and tags the first message with the input
 * it concerns, so the form can point at that field.
 */
#include "core/FormulaLimits.h"

#include <cmath>

#include "core/Numbers.h"

namespace hyetra {

std::optional<TMessage> PositiveParameterProblem(const char *symbol, double value)
{
    // `value > 0` is false for NaN, so a NaN parameter is reported as not positive; the same holds
    // for the `>= 0` test below.
    if (value > 0)
        return std::nullopt;
    return TMessage{TMessageId::ParameterNotPositive, {symbol, FormatGeneral(value)}};
}

std::optional<TMessage> NonNegativeParameterProblem(const char *symbol, double value)
{
    if (value >= 0)
        return std::nullopt;
    return TMessage{TMessageId::ParameterNegative, {symbol, FormatGeneral(value)}};
}

std::optional<TMessage> ReturnPeriodsProblem(const std::vector<double> &periods)
{
    for (std::size_t k = 0; k < periods.size(); ++k) {
        const double P = periods[k];
        // Written as !(P > 0) so that a NaN period is refused as well.
        if (!(P > 0))
            return TMessage{TMessageId::ReturnPeriodNotPositive, {FormatGeneral(P)}};
        // Each period is compared with every earlier one, so a duplicate is reported at its second
        // occurrence.
        for (std::size_t earlier = 0; earlier < k; ++earlier)
            if (periods[earlier] == P)
                return TMessage{TMessageId::ReturnPeriodGivenTwice, {FormatGeneral(P)}};
    }
    return std::nullopt;
}

std::optional<TMessage> CoefficientCProblem(const TExpressionObject &model, const std::vector<double> &periods)
{
    // Only LG_LN 1 (natural log) and values below it (log10) are checked here; larger values are
    // skipped.
    if (model.LG_LN > 1)
        return std::nullopt;
    for (const double P : periods) {
        // Non-positive periods are skipped here, since ReturnPeriodsProblem reports them.
        if (!(P > 0))
            continue;
        const double L = model.LG_LN == 1 ? std::log(P) : std::log10(P);
        const double factor = 1 + model.c * L;
        if (factor > 0)
            continue;
        // L = 0 (P = 1) gives 1 for every c, so L is not 0 here; c must stay on the side of −1/L
        // that keeps the factor positive.
        const double bound = -1 / L;
        return TMessage{L > 0 ? TMessageId::CoefficientCBelow : TMessageId::CoefficientCAbove,
                        {FormatGeneral(model.c), FormatGeneral(P), LogarithmName(model), FormatGeneral(factor),
                         FormatGeneral(bound)}};
    }
    return std::nullopt;
}

std::optional<TFormulaInputProblem> FormulaInputProblem(const TExpressionObject &model,
                                                        const TDesignStormSettings &settings)
{
    // One period list feeds both the C check and the period check, so both judge the same values.
    const std::vector<double> periods = ReturnPeriodsOf(model, settings);
    // Pairs a check's message with the input to highlight; an empty result lets the next check
    // run.
    const auto first = [](std::optional<TMessage> message, TFormulaInput input) -> std::optional<TFormulaInputProblem> {
        if (message)
            return TFormulaInputProblem{std::move(*message), input};
        return std::nullopt;
    };
    // In q form the form edits Aq, so the settings' aq is checked in place of the model's a1.
    if (auto problem = first(settings.qForm ? PositiveParameterProblem("Aq", settings.aq)
                                            : PositiveParameterProblem("A1", model.a1),
                             TFormulaInput::A1))
        return problem;
    if (auto problem = first(CoefficientCProblem(model, periods), TFormulaInput::C))
        return problem;
    if (auto problem = first(NonNegativeParameterProblem("b", model.b), TFormulaInput::B))
        return problem;
    if (auto problem = first(PositiveParameterProblem("n", model.n), TFormulaInput::N))
        return problem;
    if (auto problem = first(ReturnPeriodsProblem(periods), TFormulaInput::ReturnPeriods))
        return problem;
    return first(PointStepProblem(settings.stepMin, model.Storm_Time, settings.method), TFormulaInput::Step);
}

} // namespace hyetra
