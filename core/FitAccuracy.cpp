/*
 * Scores a fitted rainfall formula against a P–i–t table, row by row. Each form of formula is
 * wrapped as a TFormulaIntensity callable, and MeasureFitAccuracy calls it for every return period
 * and duration of the table. For each P it computes X_P, U_P and the pointwise error, then
 * averages those P that fall in the span.
 */
#include "core/FitAccuracy.h"

#include <cmath>

namespace hyetra {

bool TFitAccuracy::RmsErrorWithinLimit() const
{
    // With no period in the mean, the means stay 0, so the check must fail rather than pass.
    return periodsInMean > 0 && meanRmsErrorMmPerMin <= MaxMeanRmsErrorMmPerMin;
}

bool TFitAccuracy::RelativeErrorWithinLimit() const
{
    return periodsInMean > 0 && meanRelativeErrorPercent <= MaxMeanRelativeErrorPercent;
}

TFitAccuracy MeasureFitAccuracy(const TPitTable &table, const TFormulaIntensity &formula, TReturnPeriodSpan meanSpan)
{
    TFitAccuracy accuracy;
    accuracy.meanSpan = meanSpan;
    const double durations = static_cast<double>(table.durationsMin.size());
    for (std::size_t k = 0; k < table.returnPeriodsYears.size(); ++k) {
        const double period = table.returnPeriodsYears[k];
        double squares = 0, relativeSquares = 0, sum = 0;
        bool covered = true;
        for (std::size_t j = 0; j < table.durationsMin.size(); ++j) {
            const std::optional<double> fitted = formula(period, table.durationsMin[j]);
            // If the formula lacks a value at any duration, the whole P is left out, including
            // from the mean.
            covered = fitted.has_value();
            if (!covered)
                break;
            const double observed = table.intensityMmPerMin[k][j];
            const double error = *fitted - observed;
            squares += error * error;
            relativeSquares += (error / observed) * (error / observed);
            sum += observed;
        }
        if (!covered)
            continue;
        // Example: two durations with errors 0.03 and −0.04 give √((0.0009 + 0.0016)/2) ≈ 0.0354
        // mm/min; with a row mean of 2 mm/min, U_P ≈ 1.77 %.
        const double rms = std::sqrt(squares / durations);
        const TPeriodAccuracy row{period, rms, rms / (sum / durations) * 100,
                                  std::sqrt(relativeSquares / durations) * 100};
        accuracy.periods.push_back(row);
        if (meanSpan.Holds(period)) {
            ++accuracy.periodsInMean;
            accuracy.meanRmsErrorMmPerMin += row.rmsErrorMmPerMin;
            accuracy.meanRelativeErrorPercent += row.relativeErrorPercent;
            accuracy.meanPointwiseRelativePercent += row.pointwiseRelativePercent;
        }
    }
    // Sums become means only when at least one period counted.
    if (accuracy.periodsInMean > 0) {
        accuracy.meanRmsErrorMmPerMin /= accuracy.periodsInMean;
        accuracy.meanRelativeErrorPercent /= accuracy.periodsInMean;
        accuracy.meanPointwiseRelativePercent /= accuracy.periodsInMean;
    }
    return accuracy;
}

TFormulaIntensity IntensityOf(const TTotalFormula &formula)
{
    // The formula is copied into the callable, so the callable does not depend on the argument's
    // lifetime.
    return [formula](double period, double duration) -> std::optional<double> {
        return formula.IntensityMmPerMin(period, duration);
    };
}

TFormulaIntensity IntensityOf(const std::vector<TPeriodLine> &lines)
{
    return [lines](double period, double duration) -> std::optional<double> {
        // P must equal a line's period exactly; any other P gives nothing.
        for (const TPeriodLine &line : lines)
            if (line.returnPeriodYears == period)
                return line.line.IntensityMmPerMin(duration);
        return std::nullopt;
    };
}

TFormulaIntensity IntensityOf(const TIntervalFormula &formula)
{
    return [formula](double period, double duration) -> std::optional<double> {
        // Nothing when P lies in none of the formula's ranges.
        if (const std::optional<TStormLine> line = formula.LineAt(period))
            return line->IntensityMmPerMin(duration);
        return std::nullopt;
    };
}

} // namespace hyetra
