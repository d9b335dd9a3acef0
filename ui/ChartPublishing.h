// How a computed hyetograph reaches the chart: the series maxima, the axis maxima that keep
// the curve and the bars in their own halves, and the five label texts.
#pragma once

#include <QSize>

#include "core/Hyetograph.h"
#include "core/RainModel.h"
#include "core/TextOptions.h"
#include "ui/HyetographChart.h"

namespace hyetra {

struct TSeriesMaxima {
    double intensity = 0;
    double overall = 0;
};

// The largest intensity and depth; a value that is not a number becomes the maximum.
TSeriesMaxima SeriesMaxima(const TRainfallPoints &points);

struct TAxisMaxima {
    double left;
    double right;
};

// Both series shown: twice each maximum; one shown: 1.1 times its own, the other axis kept;
// none shown: both kept.
TAxisMaxima AxisMaxima(const TSeriesMaxima &maxima, bool overallShown, bool intensityShown,
                       TAxisMaxima current);

// The texts of the five labels for the model's inputs and totals.
void WriteChartLabels(THyetographChart &chart, const TExpressionObject &model, const TTextOptions &options);

// The calculation book's chart picture: Trunc(dpi × 146.4 / 25.4) × 400 pixels.
QSize CalcBookPictureSize(int dpi);

} // namespace hyetra
