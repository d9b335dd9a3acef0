/*
 * Prepares the hyetograph chart for the screen and for the calculation book: it finds the largest
 * intensity and depth of a series, turns them into axis maxima, loads a storm set's curves and
 * captions, writes the label texts, sizes and renders the book picture and moves the labels away
 * from peak points. PublishStorms returns maxima for AxisMaxima, whose result the caller hands to
 * the chart's setAxisMaxima. CalcBookPictureSize sizes the chart, CalcBookPictureScale renders it
 * at book resolution and BookPicture encodes it with its size in points.
 */
#include "chart/ChartPublishing.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>


#include <stdexcept>

#include "core/LabelTexts.h"
#include "export/ChartPicture.h"
#include "core/Numbers.h"

namespace hyetra {

// Starts from the defaults of TSeriesMaxima; a NaN anywhere makes that maximum NaN, because after
// the last NaN no comparison against it succeeds.
TSeriesMaxima SeriesMaxima(const TRainfallPoints &points)
{
    TSeriesMaxima maxima;
    for (const TRainfallPoint &point : points) {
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
    // Both shown: twice the maxima, e.g. intensity 2.5 and depth 60 give axes of 5 and 120; one
    // shown gets 10 % headroom and the other axis keeps its current value; neither leaves both
    // unchanged.
    if (overallShown && intensityShown)
        return {2 * maxima.intensity, 2 * maxima.overall};
    if (overallShown)
        return {current.left, 1.1 * maxima.overall};
    if (intensityShown)
        return {1.1 * maxima.intensity, current.right};
    return current;
}

TSeriesMaxima PublishStorms(THyetographChart &chart, const TRainfallPoints &shown,
                            const std::vector<TDesignStorm> &storms, int selected, TStormMethod method,
                            double durationMin, const TTextOptions &text)
{
    std::vector<TRainfallPoints> curves;
    QStringList names;
    const TSeriesMaxima own = SeriesMaxima(shown);
    // The shown series' own maxima come first, so the result still covers it when the set is
    // empty; x is unused.
    TRainfallPoints largest{{0, own.intensity, own.overall}}; // one point per storm: its maxima
    for (const TDesignStorm &storm : storms) {
        curves.push_back(storm.Points());
        names << ReturnPeriodCaption(storm.returnPeriod, text.decimalSeparator);
        const TSeriesMaxima maxima = SeriesMaxima(curves.back());
        largest.push_back({0, maxima.intensity, maxima.overall});
    }
    chart.setIntensityUnit(text.intensityUnit);
    // Steps are drawn only for a non-empty set computed with the block method.
    chart.setIntensitySteps(!storms.empty() && method == TStormMethod::Block, durationMin);
    chart.setPoints(shown);
    chart.setStormCurves(curves, names, selected);
    TSeriesMaxima maxima = SeriesMaxima(largest);
    // Only the intensity is converted to the display unit; the depth stays as computed.
    maxima.intensity *= IntensityUnitFactor(text.intensityUnit);
    return maxima;
}

QString ReturnPeriodCaption(double P, char decimalSeparator)
{
    return QCoreApplication::translate("hyetra::ChartPublishing", "P=%1年").arg(QString::fromStdString(FormatGeneral(P, decimalSeparator)));
}

void WriteChartLabels(THyetographChart &chart, const TExpressionObject &model, const TTextOptions &options)
{
    const char decimalSeparator = options.decimalSeparator;
    const auto text = [](const std::string &utf8) { return QString::fromStdString(utf8); };
    chart.setLabelText(Label_P, text(LabelPText(model, decimalSeparator, options.language)));
    chart.setLabelText(Label_T, text(LabelTText(model, decimalSeparator, options.language)));
    chart.setLabelText(Label_r, text(LabelRText(model, decimalSeparator, options.language)));
    chart.setLabelText(Label_Overall_Rainfall, text(LabelOverallText(model, options)));
    chart.setLabelText(Label_Average_Rainfall_Intensity,
                       text(LabelAverageText(model, options)));
}

// 146.4 mm at the given dpi, truncated: at 96 dpi 553.32 becomes 553 pixels wide; the height is
// always 400.
QSize CalcBookPictureSize(int dpi) { return {static_cast<int>(std::trunc(dpi * 146.4 / 25.4)), 400}; }

// At least the book dpi over 96, raised so each side's scaled size reaches the next whole pixel
// and no side is cut short by truncation.
double CalcBookPictureScale(QSize size)
{
    double scale = CalcBookPictureDpi / 96;
    for (const int pixels : {size.width(), size.height()})
        if (pixels > 0)
            scale = std::max(scale, std::ceil(pixels * CalcBookPictureDpi / 96) / pixels);
    return scale;
}

TBookPicture CalcBookChart(const THyetographChart &chart, QSize size)
{
    return BookPicture(chart.renderPicture(size, CalcBookPictureScale(size), true), size);
}

TBookPicture BookPicture(const QImage &picture, QSize layoutSize)
{
    // A fixed filter is much quicker than Qt's search over filters; the quick compression keeps
    // the book about as small as the picture files' level 7 would.
    constexpr double PointsPerPixel = 72.0 / 96;
    // Converts pixels at 96 per inch to points: 553 pixels become 414.75 pt.
    return TBookPicture(PngBytes(picture, TPngCompression::Quick),
                        TPictureSize{layoutSize.width() * PointsPerPixel, layoutSize.height() * PointsPerPixel});
}

// Returns one shift for all labels together; covered counts each peak once if any label, grown by
// Margin, contains it. No shift when there are no labels or none cover a peak.
QPoint LabelShiftClearOfPeaks(const std::vector<QRect> &labels, const QRect &plotArea,
                              const std::vector<QPointF> &peaks)
{
    constexpr int Margin = 4; // pixels kept between a label and a peak point, and from the area's edges
    const auto covered = [&](QPoint shift) {
        int count = 0;
        for (const QPointF &peak : peaks)
            for (const QRect &label : labels)
                if (QRectF(label.translated(shift).adjusted(-Margin, -Margin, Margin, Margin)).contains(peak)) {
                    ++count;
                    break;
                }
        return count;
    };
    if (labels.empty() || covered({}) == 0)
        return {};
    QRect block;
    for (const QRect &label : labels)
        block = block.united(label);
    // Mean x of the peaks; peaks is not empty here, since covered found at least one.
    double peaksX = 0;
    for (const QPointF &peak : peaks)
        peaksX += peak.x() / static_cast<double>(peaks.size());
    const int toTop = plotArea.top() + Margin - block.top();
    const int toBottom = plotArea.bottom() - Margin - block.bottom();
    // Moves the block to the side away from the peaks: right edge when its centre is left of their
    // mean, else left edge.
    const int across = block.center().x() < peaksX ? plotArea.right() - Margin - block.right()
                                                   : plotArea.left() + Margin - block.left();
    // Tried in order; the first clear move wins, otherwise the fewest covered, with ties keeping
    // the earlier move.
    const QPoint moves[] = {{0, toTop}, {0, toBottom}, {across, 0}, {across, toTop}, {across, toBottom}};
    QPoint best = moves[0];
    int fewest = covered(best);
    for (const QPoint move : moves) {
        const int count = covered(move);
        if (count == 0)
            return move;
        if (count < fewest) {
            fewest = count;
            best = move;
        }
    }
    return best;
}


} // namespace hyetra
