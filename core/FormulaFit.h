// Compiling a storm-intensity formula from a P–i–t table (公式编制): per-return-period lines,
// the total formula and interval formulas, each by least squares on the intensities in mm/min.
// Pure functions from the table to the formulas, returned as values. Used by hyetra-cli fit,
// the window's and the page's 公式编制, and the fit report.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "core/PitTable.h"
#include "core/RainModel.h"

namespace hyetra {

enum class TReturnPeriodLog { Lg, Ln }; // L(P) = lg P or ln P

double ReturnPeriodLog(TReturnPeriodLog log, double returnPeriodYears);

// i = A/(t + b)^n.
struct TStormLine {
    double aMmPerMin = 0;
    double bMin = 0;
    double n = 0;

    double IntensityMmPerMin(double durationMin) const;
};

// 单一重现期公式: one line per P of the table.
struct TPeriodLine {
    double returnPeriodYears = 0;
    TStormLine line;
};

// 总公式: i = A1(1 + C·L(P))/(t + b)^n.
struct TTotalFormula {
    double a1MmPerMin = 0;
    double c = 0;
    double bMin = 0;
    double n = 0;
    TReturnPeriodLog log = TReturnPeriodLog::Lg;

    double IntensityMmPerMin(double returnPeriodYears, double durationMin) const;
};

// The formula as the model's A1, C, b, n and logarithm; the storm's P, T and r stay.
void WriteTotalFormula(const TTotalFormula &formula, TExpressionObject &model);

// X(P) = p1 + p2·ln(P − p3).
struct TLogCurve {
    double p1 = 0;
    double p2 = 0;
    double p3 = 0;

    double At(double returnPeriodYears) const;
};

// One range of P of the interval formulas, with A (mm/min), b (min) and n as curves in P.
struct TIntervalRange {
    double fromYears = 0;
    double toYears = 0; // the last range holds its upper bound, the others do not
    TLogCurve a, b, n;
};

// 重现期区间公式: ranges that follow each other; a P on a shared bound takes the upper range.
struct TIntervalFormula {
    std::vector<TIntervalRange> ranges;

    // The line of the range that holds P, nothing outside every range.
    std::optional<TStormLine> LineAt(double returnPeriodYears) const;
};

// "[1, 10)", or "[10, 100]" closed above.
std::string ReturnPeriodRangeText(double fromYears, double toYears, bool closedAbove);

// A span of P (years, both ends included); `all` takes every P of the table.
struct TReturnPeriodSpan {
    double fromYears = 2;
    double toYears = 20;
    bool all = false;

    bool Holds(double returnPeriodYears) const;
};

// The span whose P the standard's accuracy means and, by default, the total formula cover.
inline constexpr TReturnPeriodSpan StandardSpan{};

// The ranges of P by default: [1, 10) and [10, 100].
inline const std::vector<double> DefaultIntervalBounds{1, 10, 100};

// A table or a choice that no formula can be fitted to (FitRowNotFalling, FitTooFewReturnPeriods,
// FitRangeBoundsInvalid, FitNotFinite).
class FitError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

// The line of least squares in i through one row: b scanned over [0, 2·t_max], A and n of each
// b from the log-linear problem, the best b polished by Levenberg–Marquardt with b >= 0. No
// starting guess enters. Throws FitError for a row whose intensity does not fall from the
// shortest duration to the longest.
TStormLine FitStormLine(const std::vector<double> &durationsMin, const std::vector<double> &intensityMmPerMin,
                        double returnPeriodYears);

// FitStormLine of every row, in the table's order.
std::vector<TPeriodLine> FitPeriodLines(const TPitTable &table);

// A1, C, b and n of least squares in i over the rows whose P lies in the span: b and C scanned
// (C >= 0), ln A1 and n of each pair from the log-linear problem, the best polished by
// Levenberg–Marquardt with b >= 0 and 1 + C·L(P) > 0 over the span. Throws FitError when the
// span holds fewer than 2 P or a row does not fall.
TTotalFormula FitTotalFormula(const TPitTable &table, TReturnPeriodSpan span, TReturnPeriodLog log);

// The ranges' bounds, rising and greater than 0: {1, 10, 100} gives [1, 10) and [10, 100].
// Throws FitError (FitRangeBoundsInvalid) for fewer than 2 bounds or bounds that do not rise.
void CheckIntervalBounds(const std::vector<double> &bounds);

// For each range and each of A, b and n, p1 + p2·ln(P − p3) through the lines' values of the P
// in the range: p3 scanned below the range's lower bound (by 0.05 to 1,000 times the larger of
// that bound and 1), p1 and p2 of each p3 by linear least squares, the best polished by
// Levenberg–Marquardt within the same distances. Throws
// FitError for bad bounds or a range that holds fewer than 3 of the lines' P.
TIntervalFormula FitIntervalFormula(const std::vector<TPeriodLine> &lines, const std::vector<double> &bounds);

} // namespace hyetra
