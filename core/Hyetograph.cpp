#include "core/Hyetograph.h"

#include <cmath>
#include <string>

#include "core/Numbers.h"

namespace hyetra {

namespace {

void RequireFinite(double value, const std::string &what, long long minute)
{
    if (std::isfinite(value))
        return;
    std::string message = what;
    if (minute >= 0)
        message += "（第" + std::to_string(minute) + "分钟）";
    message += "不是有限数值：" + FormatGeneral(value);
    throw CalculationError(message);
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
    } catch (const std::domain_error &e) {
        throw CalculationError(e.what());
    }
    RequireFinite(A, std::string("雨力A = A1(1 + C·") + LogarithmName(model) + ")", -1);

    if (std::isnan(T))
        throw CalculationError("降雨历时T不是数值");
    if (T > MaxStormMinutes)
        throw CalculationError("降雨历时T=" + FormatGeneral(T) + "分钟过长，最多" +
                               FormatGeneral(MaxStormMinutes) + "分钟");

    const double truncated = std::trunc(T);
    const long long m = truncated < 0 ? -1 : static_cast<long long>(truncated);
    if (m >= 0)
        points.reserve(points.size() + static_cast<std::size_t>(m) + 1);

    const double p = r * T;
    for (long long t = 0; t <= m; ++t) {
        const double minute = static_cast<double>(t);
        // An undecidable comparison (NaN) counts as rising.
        const bool falling = p < minute;
        const double x = falling ? std::fabs(minute - p) / (1 - r) : std::fabs(minute - p) / r;
        RequireFinite(x, "时间参数x", t);
        double I = A * ((1 - n) * x + b) / std::pow(x + b, 1 + n);
        RequireFinite(I, "降雨强度i", t);
        if (calcByShow)
            I = RoundToPrecision(precision, I);
        double S = I;
        if (points.empty()) {
            if (falling)
                throw CalculationError("第一个点位于退水段（r·T < 0），没有前一点可以累加");
        } else {
            S = points.back().Overall_Rainfall + I;
        }
        RequireFinite(S, "累计降雨量", t);
        points.push_back({minute, I, S});
    }

    if (points.empty())
        throw CalculationError("降雨历时T=" + FormatGeneral(T) + "，没有生成任何时刻的数据");
    const double H = points.back().Overall_Rainfall;
    model.Strom_Overall_Rainfall = H;
    if (T == 0)
        throw CalculationError("降雨历时T=0，计算平均雨强i = H/T时除以零");
    const double i = H / T;
    RequireFinite(i, "平均雨强i = H/T", -1);
    model.Strom_Average_Rainfall_Intensity = i;
}

} // namespace hyetra
