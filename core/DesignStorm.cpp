/*
 * Computes design storms from a rain model, one per return period, as a list of time steps.
 * ComputeStormSet takes each P from ReturnPeriodsOf and calls ComputeDesignStorm. The point method
 * with a one-minute step reuses CalcChicagoRainModel. Every other case validates duration, step
 * and peak ratio, builds a TChicagoShape through ShapeOf, and either samples the intensity (point
 * and end) or differences the mass curve (block). Each storm's total, average and peak come from
 * its steps. The file also converts method tokens, checks steps against a duration, and parses and
 * writes lists of return periods.
 */
#include "core/DesignStorm.h"

#include <algorithm>
#include <cmath>

#include "core/FormulaModel.h"
#include "core/MassCurve.h"
#include "core/Numbers.h"

namespace hyetra {

namespace {

// Step counts tolerate the rounding of T / Δ (120 / 0.1 is 1199.999…).
constexpr double CountSlack = 1e-9;

// The error carries the minute and the bad value, with the quantity named as a message argument.
void RequireFinite(double value, TMessageId quantity, double timeMin)
{
    if (!std::isfinite(value))
        throw CalculationError(
            {TMessageId::NotFiniteAtMinute, {FormatGeneral(timeMin), FormatGeneral(value)}, {{quantity}}});
}

// With n > 1 the formula's intensity turns negative far from the peak; such a storm is refused
// rather than written with negative rain.
void RequireNotNegative(double intensity, double timeMin, double n)
{
    if (intensity < 0)
        throw CalculationError(
            {TMessageId::NegativeIntensityAtMinute, {FormatGeneral(timeMin), FormatGeneral(intensity), FormatGeneral(n)}});
}

// The shape is computed on a copy set to the given P. A logarithm-type error is rethrown as a
// CalculationError, so callers catch one kind of error.
TChicagoShape ShapeOf(const TExpressionObject &model, double returnPeriod)
{
    TExpressionObject atP = model;
    atP.Storm_RepeatYear = returnPeriod;
    double A = 0;
    try {
        A = RainCoefficient(atP);
    } catch (const LogarithmTypeError &e) {
        throw CalculationError(e.message());
    }
    if (!std::isfinite(A))
        throw CalculationError({TMessageId::NotFinite, {FormatGeneral(A)},
                                {{TMessageId::QuantityRainCoefficient, {LogarithmName(model)}}}});
    return {A, model.b, model.n, model.Storm_Time, model.Storm_Percent};
}

// The formula's intensity at t, written as the one-minute hyetograph writes it.
double ChicagoIntensity(const TChicagoShape &shape, double t)
{
    const double r = shape.peakRatio;
    const double p = r * shape.durationMin;
    // x is the distance from the peak, scaled by the share of the storm on that side. For example,
    // with r=0.4 and T=120 the peak is at 48. At t=60, x=12/0.6=20; at t=30, x=18/0.4=45.
    const double x = p < t ? std::fabs(t - p) / (1 - r) : std::fabs(t - p) / r;
    return shape.A * ((1 - shape.n) * x + shape.b) / std::pow(x + shape.b, 1 + shape.n);
}

// The formula sampled once per step, at the step's start (point) or its end (end method).
std::vector<TStormStep> SampledSteps(const TChicagoShape &shape, double step, bool atEnd, int precision,
                                     bool calcByShow)
{
    // For example, with T=120 and step 0.1 the count is 1200. Point samples k=0..1200, which is
    // 1201 rows from 0 to 120. End samples k=1..1200, and each row starts one step before its
    // sample.
    const auto count = static_cast<long long>(std::floor(shape.durationMin / step + CountSlack));
    const long long first = atEnd ? 1 : 0;
    std::vector<TStormStep> steps;
    steps.reserve(static_cast<std::size_t>(count - first) + 1);
    double cumulative = 0;
    for (long long k = first; k <= count; ++k) {
        const double at = static_cast<double>(k) * step;
        double intensity = ChicagoIntensity(shape, at);
        RequireFinite(intensity, TMessageId::QuantityIntensity, at);
        RequireNotNegative(intensity, at, shape.n);
        // Rounding happens before the depth is taken, so the cumulative total matches the shown
        // intensities.
        if (calcByShow)
            intensity = RoundToPrecision(precision, intensity);
        const double depth = intensity * step;
        cumulative += depth;
        const double start = atEnd ? at - step : at;
        steps.push_back({start, start + step, intensity, depth, cumulative, at});
    }
    return steps;
}

std::vector<TStormStep> BlockSteps(const TChicagoShape &shape, double step, int precision, bool calcByShow)
{
    const double T = shape.durationMin;
    // A step that does not divide T leaves a shorter last step. For example, T=10 with step 3
    // gives 4 steps: 0–3, 3–6, 6–9 and 9–10.
    const auto count = static_cast<long long>(std::ceil(T / step - CountSlack));
    std::vector<TStormStep> steps;
    steps.reserve(static_cast<std::size_t>(count));
    double before = 0;     // M(t0)
    double cumulative = 0; // what the steps so far add up to
    for (long long k = 0; k < count; ++k) {
        const double start = static_cast<double>(k) * step;
        // The last step ends exactly at T, so the final mass-curve value is M(T) and not a rounded
        // multiple of the step.
        const double end = k + 1 == count ? T : std::min(static_cast<double>(k + 1) * step, T);
        const double after = MassCurve(shape, end);
        RequireFinite(after, TMessageId::QuantityMassCurve, end);
        double depth = after - before;
        double intensity = depth / (end - start);
        RequireNotNegative(intensity, start, shape.n);
        // With calcByShow, the depth is recomputed from the rounded intensity and summed. Without
        // it, the cumulative is the mass-curve value itself, so the total is M(T).
        if (calcByShow) {
            intensity = RoundToPrecision(precision, intensity);
            depth = intensity * (end - start);
            cumulative += depth;
        } else {
            cumulative = after;
        }
        steps.push_back({start, end, intensity, depth, cumulative, start});
        before = after;
    }
    return steps;
}

} // namespace

// Point is also the token returned for any value not handled above.
const char *StormMethodToken(TStormMethod method)
{
    switch (method) {
    case TStormMethod::Block: return "block";
    case TStormMethod::End: return "end";
    case TStormMethod::Point: break;
    }
    return "point";
}

std::optional<TStormMethod> StormMethodFromToken(std::string_view token)
{
    if (token == "point")
        return TStormMethod::Point;
    if (token == "block")
        return TStormMethod::Block;
    if (token == "end")
        return TStormMethod::End;
    return std::nullopt;
}

bool IsOneMinuteHyetograph(const TExpressionObject &model, const TDesignStormSettings &settings)
{
    // This is true only for a one-minute point storm with no formula table and exactly one P,
    // equal to the model's own P.
    return settings.stepMin == 1 && settings.method == TStormMethod::Point && !settings.formula &&
           ReturnPeriodsOf(model, settings) == std::vector<double>{model.Storm_RepeatYear};
}

std::vector<double> ReturnPeriodsOf(const TExpressionObject &model, const TDesignStormSettings &settings)
{
    // An empty set means the model's P alone.
    if (settings.returnPeriods.empty())
        return {model.Storm_RepeatYear};
    return settings.returnPeriods;
}

std::optional<TMessage> StepProblem(double stepMin, double durationMin)
{
    // The step must be positive, finite and at most T. A NaN step fails, because stepMin > 0 is
    // false.
    if (stepMin > 0 && std::isfinite(stepMin) && !(stepMin > durationMin))
        return std::nullopt;
    return TMessage{TMessageId::StepOutOfRange};
}

std::optional<TMessage> PointStepProblem(double stepMin, double durationMin, TStormMethod method)
{
    // Only the end method, and the point method with a step other than 1, must divide T, because
    // block allows a shorter last step. For example, T=120 with step 7 gives 17.14 steps, which is
    // a problem. Step 0.1 gives 1199.999…, which passes within the slack.
    if (method == TStormMethod::Block || (method == TStormMethod::Point && stepMin == 1) || !(stepMin > 0) ||
        !std::isfinite(durationMin))
        return std::nullopt;
    const double steps = durationMin / stepMin;
    if (std::fabs(steps - std::round(steps)) <= CountSlack)
        return std::nullopt;
    return TMessage{TMessageId::StepNotDividingDuration, {FormatGeneral(stepMin), FormatGeneral(durationMin)}};
}

std::vector<double> ParseReturnPeriods(std::string_view text, char decimalSeparator)
{
    // With a comma as decimal separator, the comma is not a list separator. So "2,5;10" reads as
    // 2.5 and 10, while with '.' the text "2, 5 10" reads as 2, 5 and 10. Empty items between
    // repeated separators are skipped.
    const std::string_view ascii = decimalSeparator == ',' ? "; \t" : ",; \t";
    std::vector<double> periods;
    std::string item;
    const auto flush = [&] {
        if (!item.empty())
            periods.push_back(ParseFloat(item, decimalSeparator));
        item.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The full-width comma and semicolon, as typed with a Chinese input method.
        if (text.substr(i, 3) == "，" || text.substr(i, 3) == "；") {
            flush();
            i += 2;
        } else if (ascii.find(text[i]) != std::string_view::npos) {
            flush();
        } else {
            item += text[i];
        }
    }
    flush();
    // Text holding only separators, or nothing at all, is refused, and the error carries the whole
    // text.
    if (periods.empty())
        throw ConversionError({TMessageId::NotAFloat, {std::string(text)}});
    return periods;
}

std::string ReturnPeriodsText(const std::vector<double> &periods, char decimalSeparator)
{
    std::string text;
    for (const double P : periods) {
        if (!text.empty())
            text += decimalSeparator == ',' ? ';' : ',';
        text += FormatGeneral(P, decimalSeparator);
    }
    return text;
}

TRainfallPoints TDesignStorm::Points() const
{
    TRainfallPoints points;
    points.reserve(steps.size());
    for (const TStormStep &step : steps)
        points.push_back({step.rowMin, step.intensity, step.cumulative});
    return points;
}

// The model is taken by value, so the caller's model is left unchanged.
TExpressionObject ModelShowingStorm(TExpressionObject model, const TDesignStorm &storm)
{
    model.Storm_RepeatYear = storm.returnPeriod;
    model.Strom_Overall_Rainfall = storm.totalDepth;
    model.Strom_Average_Rainfall_Intensity = storm.averageIntensity;
    return model;
}

TDesignStorm ComputeDesignStorm(const TExpressionObject &model, double returnPeriod,
                                const TDesignStormSettings &settings, int precision, bool calcByShow)
{
    TDesignStorm storm;
    storm.returnPeriod = returnPeriod;
    const double T = model.Storm_Time;
    // Each row spans one minute, so its depth equals its intensity.
    if (settings.method == TStormMethod::Point && settings.stepMin == 1) {
        // The one-minute hyetograph is the reference: reuse it, errors and all.
        TExpressionObject atP = model;
        atP.Storm_RepeatYear = returnPeriod;
        TRainfallPoints points;
        CalcChicagoRainModel(atP, points, precision, calcByShow);
        storm.steps.reserve(points.size());
        for (const TRainfallPoint &point : points)
            storm.steps.push_back({point.Time, point.Time + 1, point.Rainfall_Intensity, point.Rainfall_Intensity,
                                   point.Overall_Rainfall, point.Time});
        storm.totalDepth = atP.Strom_Overall_Rainfall;
        storm.averageIntensity = atP.Strom_Average_Rainfall_Intensity;
    } else {
        // T must lie in (0, MaxStormMinutes]. A NaN duration fails the first test.
        if (!(T > 0) || T > MaxStormMinutes)
            throw CalculationError(
                {TMessageId::StormDurationOutOfRange, {FormatGeneral(T), FormatGeneral(MaxStormMinutes)}});
        if (const auto problem = StepProblem(settings.stepMin, T))
            throw CalculationError(*problem);
        if (const auto problem = PointStepProblem(settings.stepMin, T, settings.method))
            throw CalculationError(*problem);
        // The step count is capped at the same number as the minutes; for example, a step of 0.5
        // allows T up to half the cap.
        if (T / settings.stepMin > MaxStormMinutes)
            throw CalculationError({TMessageId::TooManySteps, {FormatGeneral(MaxStormMinutes)}});
        // Block storms skip PeakRatioProblem, but all methods still need a ratio within [0,1].
        if (const auto problem = PeakRatioProblem(model.Storm_Percent);
            problem && settings.method != TStormMethod::Block)
            throw CalculationError(*problem);
        if (!(model.Storm_Percent >= 0 && model.Storm_Percent <= 1))
            throw CalculationError({TMessageId::PeakRatioOutsideZeroOne});
        const TChicagoShape shape = ShapeOf(model, returnPeriod);
        storm.steps = settings.method == TStormMethod::Block
                          ? BlockSteps(shape, settings.stepMin, precision, calcByShow)
                          : SampledSteps(shape, settings.stepMin, settings.method == TStormMethod::End, precision,
                                         calcByShow);
        storm.totalDepth = storm.steps.back().cumulative;
        RequireFinite(storm.totalDepth, TMessageId::QuantityTotalDepth, T);
        // The average intensity is the total depth spread over the whole duration.
        storm.averageIntensity = storm.totalDepth / T;
    }
    // The peak is the largest step intensity, taken after any rounding.
    for (const TStormStep &step : storm.steps)
        storm.peakIntensity = std::max(storm.peakIntensity, step.intensity);
    return storm;
}

std::vector<TDesignStorm> ComputeStormSet(const TExpressionObject &model, const TDesignStormSettings &settings,
                                          int precision, bool calcByShow)
{
    std::vector<TDesignStorm> storms;
    // Storms follow the order of ReturnPeriodsOf, so the first storm belongs to the first P.
    // ModelAtReturnPeriod gives each storm its model.
    for (const double P : ReturnPeriodsOf(model, settings))
        storms.push_back(ComputeDesignStorm(ModelAtReturnPeriod(model, settings, P), P, settings, precision, calcByShow));
    return storms;
}

} // namespace hyetra
