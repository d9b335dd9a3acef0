/*
 * Turns a computed hyetograph into chart settings: the largest intensity and depth, the axis
 * maxima, the five label texts, and the calculation book's picture size. SeriesMaxima feeds
 * AxisMaxima, which keeps an axis at its current value when its series is hidden.
 */
#include "ui/ChartPublishing.h"

#include <cmath>

#include "core/LabelTexts.h"

namespace hyetra {

TSeriesMaxima SeriesMaxima(const TRainfallPoints &points)
{
    TSeriesMaxima maxima;
    for (const TRainfallPoint &point : points) {
        // Comparisons with NaN are false, so the explicit test lets a NaN become the maximum, and
        // no later number can replace it. An empty series gives zeros.
        if (point.Rainfall_Intensity > maxima.intensity || std::isnan(point.Rainfall_Intensity))
            maxima.intensity = point.Rainfall_Intensity;
        if (point.Overall_Rainfall > maxima.overall || std::isnan(point.Overall_Rainfall))
            maxima.overall = point.Overall_Rainfall;
    }
    return maxima;
}

TAxisMaxima AxisMaxima(const TSeriesMaxima &maxima, bool overallShown, bool intensityShown,
                       TAxisMaxima current)
{
    if (overallShown && intensityShown)
        return {2 * maxima.intensity, 2 * maxima.overall};
    if (overallShown)
        return {current.left, 1.1 * maxima.overall};
    if (intensityShown)
        return {1.1 * maxima.intensity, current.right};
    return current;
}

void WriteChartLabels(THyetographChart &chart, const TExpressionObject &model, const TTextOptions &options)
{
    const char decimalSeparator = options.decimalSeparator;
    const auto text = [](const std::string &utf8) { return QString::fromStdString(utf8); };
    chart.setLabelText(Label_P, text(LabelPText(model, decimalSeparator)));
    chart.setLabelText(Label_T, text(LabelTText(model, decimalSeparator)));
    chart.setLabelText(Label_r, text(LabelRText(model, decimalSeparator)));
    chart.setLabelText(Label_Overall_Rainfall, text(LabelOverallText(model, options)));
    chart.setLabelText(Label_Average_Rainfall_Intensity,
                       text(LabelAverageText(model, options)));
}

// Converts 146.4 mm to pixels at the given resolution: at 96 dpi, 96 × 146.4 / 25.4 = 553.3,
// truncated to 553 wide, always 400 high.
QSize CalcBookPictureSize(int dpi) { return {static_cast<int>(std::trunc(dpi * 146.4 / 25.4)), 400}; }


} // namespace hyetra
