/*
 * Builds a Chicago design-storm hyetograph one whole minute at a time and fills in the model's
 * totals. CalcChicagoRainModel takes A from RainCoefficient and checks the duration. For each
 * minute it measures the distance from the peak at r·T, stretched by r before the peak and by 1 −
 * r after it, and evaluates the instantaneous intensity formula. Each point adds its intensity to
 * the previous point's depth, so points are appended strictly in minute order. Every computed
 * value passes RequireFinite, so a failure names its minute and quantity.
 */
#include "core/Hyetograph.h"

#include <cmath>
#include <string>

#include "core/LargeBuffers.h"
#include "core/Numbers.h"

namespace hyetra {

namespace {

// `quantity` names the value; a minute below 0 is left out of the message.
[[noreturn]] void ThrowNotFinite(double value, TMessage quantity, long long minute)
{
    if (minute >= 0)
        throw CalculationError({TMessageId::NotFiniteAtMinute, {std::to_string(minute), FormatGeneral(value)},
                                {std::move(quantity)}});
    throw CalculationError({TMessageId::NotFinite, {FormatGeneral(value)}, {std::move(quantity)}});
}

// The message is built only on failure: the loop checks three values a minute.
void RequireFinite(double value, TMessageId quantity, long long minute)
{
    if (!std::isfinite(value))
        ThrowNotFinite(value, {quantity}, minute);
}

} // namespace

void CalcChicagoRainModel(TExpressionObject &model, TRainfallPoints &points, int precision,
                          bool calcByShow)
{
    const double b = model.b;
    const double n = model.n;
    const double T = model.Storm_Time;
    const double r = model.Storm_Percent;

    double A = 0;
    try {
        A = RainCoefficient(model);
    } catch (const LogarithmTypeError &e) {
        throw CalculationError(e.message());
    }
    if (!std::isfinite(A))
        ThrowNotFinite(A, {TMessageId::QuantityRainCoefficient, {LogarithmName(model)}}, -1);

    if (std::isnan(T))
        throw CalculationError({TMessageId::StormDurationNotANumber});
    if (T > MaxStormMinutes)
        throw CalculationError({TMessageId::StormDurationTooLong, {FormatGeneral(T), FormatGeneral(MaxStormMinutes)}});

    const double truncated = std::trunc(T);
    // A negative T gives m = −1, so the loop adds nothing and the check after it throws
    // StormWithoutPoints. Example: T = 120.7 gives minutes 0..120, 121 points.
    const long long m = truncated < 0 ? -1 : static_cast<long long>(truncated);
    if (m >= 0) {
        points.reserve(points.size() + static_cast<std::size_t>(m) + 1);
        AdviseLargeBuffer(points.data(), points.capacity() * sizeof(TRainfallPoint));
    }

    // The peak minute. r = 0.4 and T = 120 put it at 48, so minute 30 is rising with x = 18/0.4 =
    // 45, and minute 60 is falling with x = 12/0.6 = 20.
    const double p = r * T;
    for (long long t = 0; t <= m; ++t) {
        const double minute = static_cast<double>(t);
        // An undecidable comparison (NaN) counts as rising.
        const bool falling = p < minute;
        const double x = falling ? std::fabs(minute - p) / (1 - r) : std::fabs(minute - p) / r;
        RequireFinite(x, TMessageId::QuantityTimeParameter, t);
        // At x = 0 this gives A·b/b^(1+n) = A/b^n, the peak intensity.
        double I = A * ((1 - n) * x + b) / std::pow(x + b, 1 + n);
        RequireFinite(I, TMessageId::QuantityIntensity, t);
        // With n > 1 the formula turns negative far from the peak: no storm rather than negative rain.
        if (I < 0)
            throw CalculationError({TMessageId::NegativeIntensityAtMinute,
                                    {std::to_string(t), FormatGeneral(I), FormatGeneral(n)}});
        if (calcByShow)
            I = RoundToPrecision(precision, I);
        // The first point's depth is its own intensity. It can only be falling when r·T is below
        // 0, and then the storm is refused.
        double S = I;
        if (points.empty()) {
            if (falling)
                throw CalculationError({TMessageId::FirstPointFalling});
        } else {
            // With calcByShow the depth sums the rounded intensities that are stored, not the
            // unrounded ones.
            S = points.back().Overall_Rainfall + I;
        }
        RequireFinite(S, TMessageId::QuantityCumulativeDepth, t);
        points.push_back({minute, I, S});
    }

    if (points.empty())
        throw CalculationError({TMessageId::StormWithoutPoints, {FormatGeneral(T)}});
    // H is stored before the T == 0 check, so T = 0 leaves its single point's depth in the model
    // while the average intensity keeps its old value.
    const double H = points.back().Overall_Rainfall;
    model.Strom_Overall_Rainfall = H;
    if (T == 0)
        throw CalculationError({TMessageId::AverageDividesByZero});
    const double i = H / T;
    RequireFinite(i, TMessageId::QuantityAverageIntensity, -1);
    model.Strom_Average_Rainfall_Intensity = i;
}

} // namespace hyetra
