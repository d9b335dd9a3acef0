// How well a fitted formula reproduces its P–i–t table, as the drainage standard measures it:
// per P the root-mean-square error X_P (mm/min) over the table's durations and U_P = X_P / mean i
// of the row, their means over a span of P (2–20 a by the standard) and the verdict against
// 0.05 mm/min and 5 %; beside them the pointwise relative RMS error that some reports give
// instead. Used by hyetra-cli fit, the fit report and the window's and page's 公式编制.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/FormulaFit.h"
#include "core/PitTable.h"

namespace hyetra {

inline constexpr double MaxMeanRmsErrorMmPerMin = 0.05;
inline constexpr double MaxMeanRelativeErrorPercent = 5;

struct TPeriodAccuracy {
    double returnPeriodYears = 0;
    double rmsErrorMmPerMin = 0;          // X_P = √(mean over t of (i_formula − i_table)²)
    double relativeErrorPercent = 0;      // U_P = X_P / (mean over t of i_table) × 100
    double pointwiseRelativePercent = 0;  // √(mean over t of ((i_formula − i_table)/i_table)²) × 100
};

struct TFitAccuracy {
    std::vector<TPeriodAccuracy> periods; // the table's P that the formula covers, rising
    TReturnPeriodSpan meanSpan;
    int periodsInMean = 0;                // 0: the span holds none of them, and no means
    double meanRmsErrorMmPerMin = 0;
    double meanRelativeErrorPercent = 0;
    double meanPointwiseRelativePercent = 0;

    bool RmsErrorWithinLimit() const;      // mean X <= 0.05 mm/min
    bool RelativeErrorWithinLimit() const; // mean U <= 5 %
};

// A formula's intensity in mm/min for a P and a duration; nothing where it has no value for P
// (an interval formula outside its ranges).
using TFormulaIntensity = std::function<std::optional<double>(double returnPeriodYears, double durationMin)>;

TFitAccuracy MeasureFitAccuracy(const TPitTable &table, const TFormulaIntensity &formula, TReturnPeriodSpan meanSpan);

// The three forms as TFormulaIntensity.
TFormulaIntensity IntensityOf(const TTotalFormula &formula);
TFormulaIntensity IntensityOf(const std::vector<TPeriodLine> &lines);
TFormulaIntensity IntensityOf(const TIntervalFormula &formula);

} // namespace hyetra
