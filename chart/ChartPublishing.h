// How a computed hyetograph reaches the chart: the series maxima, the axis maxima that keep
// the curve and the bars in their own halves, and the five label texts.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <vector>

#include "core/DesignStorm.h"
#include "core/Hyetograph.h"
#include "core/RainModel.h"
#include "core/TextOptions.h"
#include "export/CalcBook.h"
#include "chart/HyetographChart.h"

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

// Puts a hyetograph on the chart: `shown` as the selected curve and the bars, every storm of
// the set as a curve of its own named by its P (none for the one-minute hyetograph), drawn as
// steps in block mode, intensities in the text's unit. Returns the maxima the axes must fit,
// the largest of the set, intensity in that unit.
TSeriesMaxima PublishStorms(THyetographChart &chart, const TRainfallPoints &shown,
                            const std::vector<TDesignStorm> &storms, int selected, TStormMethod method,
                            double durationMin, const TTextOptions &text);

// "P=2年", the name of a storm of a set.
QString ReturnPeriodCaption(double P, char decimalSeparator);

// The texts of the five labels for the model's inputs and totals.
void WriteChartLabels(THyetographChart &chart, const TExpressionObject &model, const TTextOptions &options);

// The calculation book's chart picture: Trunc(dpi × 146.4 / 25.4) × 400 pixels, laid out at
// that size and printed at it at 96 dpi.
QSize CalcBookPictureSize(int dpi);

// The book's picture is drawn for print at this resolution or a little more: the scale of
// a layout of `size` pixels (printed at 96 dpi) that gives whole pixels of at least this dpi.
inline constexpr double CalcBookPictureDpi = 300;
double CalcBookPictureScale(QSize size);

// The book's chart: `chart` laid out at `size` (the book's layout pixels, CalcBookPictureSize),
// drawn at CalcBookPictureScale with its labels clear of the peaks, as PNG, printed at the
// layout's size at 96 dpi. Throws std::runtime_error when the picture cannot be encoded.
TBookPicture CalcBookChart(const THyetographChart &chart, QSize size);
// A picture drawn for the book at a layout of `layoutSize` pixels: PNG, printed at that size at 96 dpi.
TBookPicture BookPicture(const QImage &picture, QSize layoutSize);

// How far to move a block of labels so that none lies on a curve's peak. `labels`: their
// rectangles as placed; `plotArea`: the axis rectangle; `peaks`: the curves' points at half
// their maximum or more. No move when no label covers a peak point; else the first move that
// clears them all of: to the top, to the bottom of the plot area, across to its far side
// (away from the peaks), across and to the top, across and to the bottom; when none clears
// them, the one that covers the fewest.
QPoint LabelShiftClearOfPeaks(const std::vector<QRect> &labels, const QRect &plotArea,
                              const std::vector<QPointF> &peaks);

} // namespace hyetra
