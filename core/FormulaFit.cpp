/*
 * Fits storm-intensity formulas by least squares. The total formula and each per-P line share one
 * surface, A·(1 + C·L(P))/(t + b)^n, fitted on intensities scaled to at most 1. b and C are
 * scanned on grids, ln A and n are solved exactly at each grid point, and the best point is
 * polished by Levenberg–Marquardt. The fit is redone with b held at 0 when the polished b is
 * negative. The interval formulas are fitted to the per-P lines' A, b and n, each as a curve in P
 * whose p3 is scanned and then polished under that parameter's limit.
 */
#include "core/FormulaFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "core/FormulaLimits.h"
#include "core/LeastSquares.h"
#include "core/Numbers.h"

namespace hyetra {

namespace {

using enum TMessageId;

// The scans' grids. b runs over [0, 2·t_max] with points that crowd towards 0, where a line's b
// matters most; C over ±CSpanFactor/max|L(P)|, which keeps 1 + C·L(P) between -5 and 7.
constexpr int BScanSteps = 100;
constexpr int CScanSteps = 80;
constexpr double CSpanFactor = 6;
// p3 lies below the range's lower bound by a distance from PDistanceMin to PDistanceMax times
// the larger of that bound and 1, spaced evenly in its logarithm, in the scan and the polish
// alike: closer, ln(P − p3) would bend the curve through one P at the bound; farther, the curve
// is a straight line in P, which the far end already gives.
constexpr int P3ScanSteps = 300;
constexpr double PDistanceMin = 0.05;
constexpr double PDistanceMax = 1e3;

// One cell of the table as the surface fit sees it: L(P), t and i divided by the largest i of
// the fitted rows, so that no table's size overflows a sum of squares.
struct TSurfacePoint {
    // L(P) of the row; it is 0 for a per-P line, so C drops out of that line's surface.
    double logPeriod;
    double durationMin;
    // The table's intensity divided by the scale; the fitted A is multiplied back by the same
    // scale.
    double scaledIntensity;
};

// The parameters of A·(1 + C·L(P))/(t + b)^n, A as its logarithm; per-P lines are C = 0.
enum TSurfaceParameter { LogA, C, B, N, SurfaceParameterCount };
using TSurfaceParameters = std::array<double, SurfaceParameterCount>;

// i of the surface in scaled units; NaN where it is not defined.
double SurfaceIntensity(const TSurfaceParameters &p, const TSurfacePoint &point)
{
    const double factor = 1 + p[C] * point.logPeriod;
    const double base = point.durationMin + p[B];
    // Written as !(x > 0) so that a NaN factor or base also gives NaN, which the scan and the
    // polish treat as undefined.
    if (!(factor > 0) || !(base > 0))
        return std::numeric_limits<double>::quiet_NaN();
    // exp(ln A − n·ln(t + b)) equals A/(t + b)^n without forming A itself.
    return std::exp(p[LogA] - p[N] * std::log(base)) * factor;
}

double SurfaceSquares(const TSurfaceParameters &p, const std::vector<TSurfacePoint> &points)
{
    double sum = 0;
    for (const TSurfacePoint &point : points) {
        const double residual = SurfaceIntensity(p, point) - point.scaledIntensity;
        sum += residual * residual;
    }
    // NaN becomes infinity so that an undefined point ranks as the worst fit in every comparison.
    return std::isnan(sum) ? std::numeric_limits<double>::infinity() : sum;
}

// ln A and n of least squares on ln i for a fixed b and C; false where b and C leave the
// problem without a solution.
bool SolveLogLinear(TSurfaceParameters &p, const std::vector<TSurfacePoint> &points)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const TSurfacePoint &point : points) {
        const double factor = 1 + p[C] * point.logPeriod;
        if (!(factor > 0))
            return false;
        const double x = std::log(point.durationMin + p[B]);
        // Dividing i by 1 + C·L(P) leaves ln i − ln(1 + C·L) = ln A − n·ln(t + b), a straight line
        // in x = ln(t + b).
        const double y = std::log(point.scaledIntensity) - std::log(factor);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double count = static_cast<double>(points.size());
    // This is zero when every x is equal, as with a single duration, and NaN with no points at
    // all; neither has a slope, so the call fails.
    const double spread = sxx - sx * sx / count;
    if (!(spread > 0))
        return false;
    const double slope = (sxy - sx * sy / count) / spread;
    // The slope is −n and the intercept is ln A.
    p[N] = -slope;
    p[LogA] = (sy - slope * sx) / count;
    return std::isfinite(p[N]) && std::isfinite(p[LogA]);
}

// The best of the log-linear solutions over the grids of b and C.
TSurfaceParameters ScanSurface(const std::vector<TSurfacePoint> &points, const std::vector<double> &cGrid,
                               double bMax)
{
    TSurfaceParameters best{0, 0, 0, 0};
    double bestSquares = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= BScanSteps; ++k) {
        // b = bMax·(k/100)²: with bMax = 240 (t_max = 120), k = 10 gives 2.4 min and k = 50 gives
        // 60 min, so about half the grid lies below a quarter of bMax.
        const double fraction = static_cast<double>(k) / BScanSteps;
        for (const double c : cGrid) {
            // ln A and n start at 0 and are filled in by SolveLogLinear.
            TSurfaceParameters p{0, c, bMax * fraction * fraction, 0};
            if (!SolveLogLinear(p, points))
                continue;
            const double squares = SurfaceSquares(p, points);
            // Strict < keeps the first of equal fits, which is the one with the smaller b.
            if (squares < bestSquares) {
                bestSquares = squares;
                best = p;
            }
        }
    }
    // If no grid point has a solution, all four parameters come back as 0 and the polish starts
    // from there.
    return best;
}

// Levenberg–Marquardt on the parameters marked free, the others held.
TSurfaceParameters PolishSurface(const std::vector<TSurfacePoint> &points, TSurfaceParameters start,
                                 const std::array<bool, SurfaceParameterCount> &free)
{
    // Maps the minimiser's vector positions to parameter indices, so held parameters never enter
    // that vector.
    std::vector<int> freeIndex;
    for (int j = 0; j < SurfaceParameterCount; ++j)
        if (free[static_cast<std::size_t>(j)])
            freeIndex.push_back(j);
    // Held parameters keep their start values.
    const auto full = [&](const std::vector<double> &x) {
        TSurfaceParameters p = start;
        for (std::size_t j = 0; j < freeIndex.size(); ++j)
            p[static_cast<std::size_t>(freeIndex[j])] = x[j];
        return p;
    };
    TResidualProblem problem;
    problem.residualCount = points.size();
    problem.evaluate = [&](const std::vector<double> &x, std::vector<double> &residuals, TMatrix &jacobian) {
        const TSurfaceParameters p = full(x);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TSurfacePoint &point = points[i];
            const double value = SurfaceIntensity(p, point);
            // One undefined cell fails the whole evaluation rather than being skipped.
            if (std::isnan(value))
                return false;
            residuals[i] = value - point.scaledIntensity;
            const double base = point.durationMin + p[B];
            // These are the partial derivatives of i with respect to ln A, C, b and n, in that
            // order: i, i·L/(1 + C·L), −n·i/(t + b) and −ln(t + b)·i.
            const std::array<double, SurfaceParameterCount> derivative{
                value, value * point.logPeriod / (1 + p[C] * point.logPeriod), -p[N] * value / base,
                -std::log(base) * value};
            // Only the free parameters' columns are filled, in freeIndex order.
            for (std::size_t j = 0; j < freeIndex.size(); ++j)
                jacobian(i, j) = derivative[static_cast<std::size_t>(freeIndex[j])];
        }
        return true;
    };
    std::vector<double> x;
    for (const int j : freeIndex)
        x.push_back(start[static_cast<std::size_t>(j)]);
    return full(MinimiseLevenbergMarquardt(problem, x));
}

// The least-squares surface with b >= 0: free, or held at 0 where the free optimum lies below.
TSurfaceParameters FitSurface(const std::vector<TSurfacePoint> &points, const std::vector<double> &cGrid,
                              double bMax, bool fitC)
{
    // For a per-P line fitC is false, so C stays at the scan's 0.
    const TSurfaceParameters polished = PolishSurface(points, ScanSurface(points, cGrid, bMax), {true, fitC, true, true});
    // The scan never goes below 0 but the free polish can, so a negative b is replaced by the best
    // fit at b = 0.
    if (polished[B] >= 0)
        return polished;
    TSurfaceParameters atZero{0, 0, 0, 0};
    double bestSquares = std::numeric_limits<double>::infinity();
    for (const double c : cGrid) {
        // C is rescanned at b = 0 because the C that was best at the free optimum need not be best
        // there.
        TSurfaceParameters p{0, c, 0, 0};
        if (SolveLogLinear(p, points) && SurfaceSquares(p, points) < bestSquares) {
            bestSquares = SurfaceSquares(p, points);
            atZero = p;
        }
    }
    // b is held here, so the result keeps b = 0.
    return PolishSurface(points, atZero, {true, fitC, false, true});
}

// Whether P lies in [from, to), or in [from, to] for the last range.
bool RangeHolds(double fromYears, double toYears, bool last, double returnPeriodYears)
{
    // With bounds 1, 10, 100: P = 10 falls in [10, 100], P = 100 falls only in the last range, and
    // P = 0.5 falls in none.
    return returnPeriodYears >= fromYears &&
           (returnPeriodYears < toYears || (last && returnPeriodYears == toYears));
}

void RequireFalling(const std::vector<double> &durationsMin, const std::vector<double> &intensity,
                    double returnPeriodYears)
{
    // Only the end cells are compared, so a row that rises in the middle but ends lower still
    // passes.
    if (!(intensity.back() < intensity.front()))
        throw FitError({FitRowNotFalling,
                        {FormatGeneral(returnPeriodYears), FormatGeneral(durationsMin.front()),
                         FormatGeneral(intensity.front()), FormatGeneral(durationsMin.back()),
                         FormatGeneral(intensity.back())}});
}

void RequireFinite(std::initializer_list<double> values, const std::string &what)
{
    for (const double v : values)
        if (!std::isfinite(v))
            throw FitError({FitNotFinite, {what}});
}

double LargestOf(const std::vector<double> &values)
{
    double largest = 0;
    for (const double v : values)
        largest = std::max(largest, std::fabs(v));
    // An all-zero or non-finite set gives 1, so the result is always a positive, finite divisor.
    return largest > 0 && std::isfinite(largest) ? largest : 1.0;
}

// p1 + p2·ln(P − p3) of least squares through (P, X), with P − p3 > 0 down to `lowerBound`.
// What a curve of the interval formulas must keep over its range: the formula table's own rule
// for the value (A > 0, b >= 0, n > 0), so that what is fitted reads back.
struct TCurveLimit {
    const char *symbol;
    const char *condition; // for the message
    std::optional<TMessage> (*problem)(const char *symbol, double value);

    // A non-finite value fails before the formula table's rule is asked; the rule's nullopt means
    // the value is allowed.
    bool HoldsFor(double value) const { return std::isfinite(value) && !problem(symbol, value); }
};

TLogCurve FitLogCurve(const std::vector<double> &periods, const std::vector<double> &values, double lowerBound,
                      double upperBound, bool closedAbove, const TCurveLimit &limit)
{
    // Curves are fitted to values divided by their largest magnitude, and the limits are checked
    // after multiplying back.
    const double scale = LargestOf(values);
    // p1 + p2·ln(P − p3) is monotonic in P: its ends bound it over the range.
    const auto withinLimit = [&](const TLogCurve &curve) {
        return limit.HoldsFor(curve.At(lowerBound) * scale) && limit.HoldsFor(curve.At(upperBound) * scale);
    };
    const auto squaresOf = [&](const TLogCurve &curve) {
        double sum = 0;
        for (std::size_t k = 0; k < periods.size(); ++k) {
            const double residual = curve.At(periods[k]) - values[k] / scale;
            sum += residual * residual;
        }
        return std::isnan(sum) ? std::numeric_limits<double>::infinity() : sum;
    };
    TLogCurve best;
    double bestSquares = std::numeric_limits<double>::infinity();
    // Distances scale with the lower bound, but bounds below 1 use the fixed distances of 0.05 to
    // 1000 years.
    const double unit = std::max(lowerBound, 1.0);
    for (int k = 0; k <= P3ScanSteps; ++k) {
        // The steps are logarithmic: k = 0 gives 0.05·unit, k = 150 about 7.07·unit and k = 300
        // gives 1000·unit. For a lower bound of 10, p3 runs from 9.5 down to −9990.
        const double distance =
            unit * PDistanceMin * std::pow(PDistanceMax / PDistanceMin, static_cast<double>(k) / P3ScanSteps);
        const double p3 = lowerBound - distance;
        TMatrix design(periods.size(), 2);
        std::vector<double> scaled(periods.size());
        for (std::size_t i = 0; i < periods.size(); ++i) {
            design(i, 0) = 1;
            // Every P in the range is at least the lower bound and p3 lies below it, so the
            // logarithm's argument is positive.
            design(i, 1) = std::log(periods[i] - p3);
            scaled[i] = values[i] / scale;
        }
        const std::vector<double> solution = SolveLinearLeastSquares(design, scaled);
        const TLogCurve curve{solution[0], solution[1], p3};
        const double squares = squaresOf(curve);
        // A curve is kept only when both of its ends satisfy the limit, however well it fits.
        if (squares < bestSquares && withinLimit(curve)) {
            bestSquares = squares;
            best = curve;
        }
    }
    // Infinity remains only when no scanned p3 gave a curve within the limit.
    if (bestSquares == std::numeric_limits<double>::infinity())
        throw FitError({FitIntervalCurveOutsideLimits,
                        {ReturnPeriodRangeText(lowerBound, upperBound, closedAbove), limit.condition}});
    TResidualProblem problem;
    problem.residualCount = periods.size();
    problem.evaluate = [&](const std::vector<double> &x, std::vector<double> &residuals, TMatrix &jacobian) {
        const double distance = lowerBound - x[2];
        // Points outside the scan's distance window or the limit are reported as undefined, which
        // holds the polish to the same rules as the scan.
        if (!(distance >= unit * PDistanceMin && distance <= unit * PDistanceMax) || !withinLimit({x[0], x[1], x[2]}))
            return false;
        for (std::size_t i = 0; i < periods.size(); ++i) {
            const double shifted = periods[i] - x[2];
            residuals[i] = x[0] + x[1] * std::log(shifted) - values[i] / scale;
            jacobian(i, 0) = 1;
            jacobian(i, 1) = std::log(shifted);
            // The derivative of p2·ln(P − p3) with respect to p3 is −p2/(P − p3).
            jacobian(i, 2) = -x[1] / shifted;
        }
        return true;
    };
    const std::vector<double> x = MinimiseLevenbergMarquardt(problem, {best.p1, best.p2, best.p3});
    const TLogCurve polished{x[0], x[1], x[2]};
    // The polished curve replaces the scanned one only when it fits no worse.
    if (squaresOf(polished) <= bestSquares)
        best = polished;
    // p3 is in years and stays unscaled; p1 and p2 return to the values' units.
    return {best.p1 * scale, best.p2 * scale, best.p3};
}

} // namespace

double ReturnPeriodLog(TReturnPeriodLog log, double returnPeriodYears)
{
    return log == TReturnPeriodLog::Lg ? std::log10(returnPeriodYears) : std::log(returnPeriodYears);
}

double TStormLine::IntensityMmPerMin(double durationMin) const
{
    return aMmPerMin / std::pow(durationMin + bMin, n);
}

double TTotalFormula::IntensityMmPerMin(double returnPeriodYears, double durationMin) const
{
    return a1MmPerMin * (1 + c * ReturnPeriodLog(log, returnPeriodYears)) / std::pow(durationMin + bMin, n);
}

void WriteTotalFormula(const TTotalFormula &formula, TExpressionObject &model)
{
    model.a1 = formula.a1MmPerMin;
    model.c = formula.c;
    model.b = formula.bMin;
    model.n = formula.n;
    // 0 stands for lg and 1 for ln.
    model.LG_LN = formula.log == TReturnPeriodLog::Lg ? 0 : 1;
}

double TLogCurve::At(double returnPeriodYears) const { return p1 + p2 * std::log(returnPeriodYears - p3); }

std::optional<TStormLine> TIntervalFormula::LineAt(double returnPeriodYears) const
{
    // Ranges are tried in order and the first that holds wins. The lower range is open above, so a
    // shared bound lands in the upper range.
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        const TIntervalRange &range = ranges[k];
        const bool last = k + 1 == ranges.size();
        if (RangeHolds(range.fromYears, range.toYears, last, returnPeriodYears))
            return TStormLine{range.a.At(returnPeriodYears), range.b.At(returnPeriodYears),
                              range.n.At(returnPeriodYears)};
    }
    return std::nullopt;
}

std::string ReturnPeriodRangeText(double fromYears, double toYears, bool closedAbove)
{
    return "[" + FormatGeneral(fromYears) + ", " + FormatGeneral(toYears) + (closedAbove ? "]" : ")");
}

bool TReturnPeriodSpan::Holds(double returnPeriodYears) const
{
    // all overrides the bounds, even for a P outside them.
    return all || (returnPeriodYears >= fromYears && returnPeriodYears <= toYears);
}

TStormLine FitStormLine(const std::vector<double> &durationsMin, const std::vector<double> &intensityMmPerMin,
                        double returnPeriodYears)
{
    RequireFalling(durationsMin, intensityMmPerMin, returnPeriodYears);
    const double scale = LargestOf(intensityMmPerMin);
    std::vector<TSurfacePoint> points;
    for (std::size_t j = 0; j < durationsMin.size(); ++j)
        points.push_back({0, durationsMin[j], intensityMmPerMin[j] / scale});
    // A single C of 0 and fitC false make this the C = 0 case of the surface; b's grid ends at
    // twice the last duration.
    const TSurfaceParameters p = FitSurface(points, {0.0}, 2 * durationsMin.back(), false);
    // i was divided by scale, so A is multiplied back by it; b and n are unaffected by the scale.
    const TStormLine line{std::exp(p[LogA]) * scale, p[B], p[N]};
    // A line whose parameters come out infinite or NaN throws FitError naming its P.
    RequireFinite({line.aMmPerMin, line.bMin, line.n}, "P=" + FormatGeneral(returnPeriodYears));
    return line;
}

std::vector<TPeriodLine> FitPeriodLines(const TPitTable &table)
{
    std::vector<TPeriodLine> lines;
    for (std::size_t k = 0; k < table.returnPeriodsYears.size(); ++k)
        lines.push_back({table.returnPeriodsYears[k],
                         FitStormLine(table.durationsMin, table.intensityMmPerMin[k], table.returnPeriodsYears[k])});
    return lines;
}

TTotalFormula FitTotalFormula(const TPitTable &table, TReturnPeriodSpan span, TReturnPeriodLog log)
{
    std::vector<std::size_t> rows;
    for (std::size_t k = 0; k < table.returnPeriodsYears.size(); ++k)
        if (span.Holds(table.returnPeriodsYears[k]))
            rows.push_back(k);
    // At least two P are needed, because with one, C and A1 cannot be told apart.
    if (rows.size() < 2)
        throw FitError({FitTooFewReturnPeriods,
                        {ReturnPeriodRangeText(span.fromYears, span.toYears, true), std::to_string(rows.size()), "2"}});
    // One scale over every row in the span keeps the rows' relative sizes, which C depends on.
    double scale = 0;
    double largestLog = 0;
    for (const std::size_t k : rows) {
        RequireFalling(table.durationsMin, table.intensityMmPerMin[k], table.returnPeriodsYears[k]);
        scale = std::max(scale, LargestOf(table.intensityMmPerMin[k]));
        largestLog = std::max(largestLog, std::fabs(ReturnPeriodLog(log, table.returnPeriodsYears[k])));
    }
    std::vector<TSurfacePoint> points;
    for (const std::size_t k : rows)
        for (std::size_t j = 0; j < table.durationsMin.size(); ++j)
            points.push_back({ReturnPeriodLog(log, table.returnPeriodsYears[k]), table.durationsMin[j],
                              table.intensityMmPerMin[k][j] / scale});
    std::vector<double> cGrid;
    // When every L(P) is 0, the grid collapses to C = 0.
    const double cSpan = largestLog > 0 ? CSpanFactor / largestLog : 0;
    for (int k = -CScanSteps; k <= CScanSteps; ++k)
        cGrid.push_back(cSpan * k / CScanSteps);
    const TSurfaceParameters p = FitSurface(points, cGrid, 2 * table.durationsMin.back(), true);
    const TTotalFormula formula{std::exp(p[LogA]) * scale, p[C], p[B], p[N], log};
    RequireFinite({formula.a1MmPerMin, formula.c, formula.bMin, formula.n}, "A1, C, b, n");
    return formula;
}

void CheckIntervalBounds(const std::vector<double> &bounds)
{
    // A single bound encloses no range; the message then shows that bound, or nothing when the
    // list is empty.
    if (bounds.size() < 2)
        throw FitError({FitRangeBoundsInvalid, {bounds.empty() ? std::string() : FormatGeneral(bounds.front())}});
    for (std::size_t k = 0; k < bounds.size(); ++k)
        if (!(bounds[k] > 0) || !std::isfinite(bounds[k]) || (k > 0 && !(bounds[k] > bounds[k - 1])))
            throw FitError({FitRangeBoundsInvalid, {FormatGeneral(bounds[k])}});
}

TIntervalFormula FitIntervalFormula(const std::vector<TPeriodLine> &lines, const std::vector<double> &bounds)
{
    // Checked here too, for callers that do not call CheckIntervalBounds first.
    CheckIntervalBounds(bounds);
    TIntervalFormula formula;
    for (std::size_t r = 0; r + 1 < bounds.size(); ++r) {
        // The last range is closed above, so the P at its upper bound belongs to it.
        const bool last = r + 2 == bounds.size();
        TIntervalRange range{bounds[r], bounds[r + 1], {}, {}, {}};
        std::vector<double> periods, a, b, n;
        for (const TPeriodLine &line : lines)
            if (RangeHolds(range.fromYears, range.toYears, last, line.returnPeriodYears)) {
                periods.push_back(line.returnPeriodYears);
                a.push_back(line.line.aMmPerMin);
                b.push_back(line.line.bMin);
                n.push_back(line.line.n);
            }
        const std::string name = ReturnPeriodRangeText(range.fromYears, range.toYears, last);
        // At least three P are needed, one for each of the parameters p1, p2 and p3 of a curve.
        if (periods.size() < 3)
            throw FitError({FitTooFewReturnPeriods, {name, std::to_string(periods.size()), "3"}});
        constexpr TCurveLimit positiveA{"A", "A > 0", PositiveParameterProblem};
        constexpr TCurveLimit nonNegativeB{"b", "b ≥ 0", NonNegativeParameterProblem};
        constexpr TCurveLimit positiveN{"n", "n > 0", PositiveParameterProblem};
        // A, b and n each get their own curve and their own p3, under the formula table's limit
        // for that parameter.
        range.a = FitLogCurve(periods, a, range.fromYears, range.toYears, last, positiveA);
        range.b = FitLogCurve(periods, b, range.fromYears, range.toYears, last, nonNegativeB);
        range.n = FitLogCurve(periods, n, range.fromYears, range.toYears, last, positiveN);
        RequireFinite({range.a.p1, range.a.p2, range.a.p3, range.b.p1, range.b.p2, range.b.p3, range.n.p1,
                       range.n.p2, range.n.p3},
                      name);
        formula.ranges.push_back(range);
    }
    return formula;
}

} // namespace hyetra
