/*
 * Draws intensity against duration as one QCustomPlot curve per return period. The constructor
 * fixes fonts, a dotted grid and a top-right legend. setRows rebuilds the curves from table rows.
 * setLogLog switches both axes between linear and logarithmic scales. Both calls end in rescale,
 * which scans every point for the axis ranges and replots. renderPicture and
 * IntensityDurationBookPicture draw the current plot into an image for the book.
 */
#include "chart/IntensityDurationChart.h"

#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "chart/ChartPublishing.h"
#include "chart/HyetographChart.h"
#include "chart/InterfaceFont.h"

namespace hyetra {

namespace {

const QColor GridColour(255, 128, 128);

// The decade bounds around [low, high], for a log axis that shows whole decades.
QCPRange DecadesAround(double low, double high)
{
    // Rounds outward to powers of ten: low 3 and high 250 give log10 values 0.48 and 2.40, floored
    // to 0 and ceiled to 3, so the range is [1, 1000]; an exact power such as 10 stays itself.
    return {std::pow(10.0, std::floor(std::log10(low))), std::pow(10.0, std::ceil(std::log10(high)))};
}

} // namespace

// mPlot is made a child of this widget, so Qt's parent ownership deletes it with the chart.
TIntensityDurationChart::TIntensityDurationChart(QWidget *parent) : QWidget(parent), mPlot(new QCustomPlot(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mPlot);
    setMinimumSize(320, 240);

    const QPen gridPen(GridColour, 1, Qt::DotLine);
    for (QCPAxis *axis : {mPlot->xAxis, mPlot->yAxis}) {
        axis->setLabelFont(ChartSansFont(12, false));
        axis->setTickLabelFont(ChartSansFont(12, false));
        axis->grid()->setPen(gridPen);
        axis->grid()->setSubGridVisible(false);
        // Format "g" with precision 6 prints ticks such as 1000 or 0.01 without trailing zeros, up
        // to six significant digits.
        axis->setNumberFormat(QStringLiteral("g"));
        axis->setNumberPrecision(6);
    }
    mPlot->xAxis->setLabel(tr("降雨历时t(min)"));
    mPlot->legend->setVisible(true);
    mPlot->legend->setFont(ChartSansFont(10, false));
    mPlot->legend->setBrush(QColor(255, 255, 255, 220));
    // Inset 0 is where QCustomPlot places the legend inside the axis rect.
    mPlot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

void TIntensityDurationChart::setRows(const std::vector<TIntensityTableRow> &rows, const TTextOptions &text)
{
    // Clearing first makes the first new curve index 0, so colours restart from StormColour(0) on
    // every call.
    mPlot->clearGraphs();
    const double factor = IntensityUnitFactor(text.intensityUnit);
    QCPGraph *graph = nullptr;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const TIntensityTableRow &row = rows[k];
        // A new curve starts whenever P differs from the row before, so rows must arrive grouped:
        // P 2,2,5,5 gives two curves, but 2,5,2 gives three, with two legend entries for P=2.
        if (k == 0 || row.returnPeriod != rows[k - 1].returnPeriod) {
            graph = mPlot->addGraph();
            const int index = mPlot->graphCount() - 1;
            graph->setName(ReturnPeriodCaption(row.returnPeriod, text.decimalSeparator));
            graph->setPen(QPen(StormColour(index), 2));
            graph->setAdaptiveSampling(true);
        }
        // Only intensity is converted to the chosen unit; durations stay in minutes.
        graph->addData(row.durationMin, row.intensity * factor);
    }
    mPlot->yAxis->setLabel(tr("降雨强度i(%1)").arg(QString::fromUtf8(IntensityUnitText(text.intensityUnit))));
    rescale();
}

int TIntensityDurationChart::curveCount() const { return mPlot->graphCount(); }

void TIntensityDurationChart::setLogLog(bool logLog)
{
    mLogLog = logLog;
    for (QCPAxis *axis : {mPlot->xAxis, mPlot->yAxis}) {
        axis->setScaleType(logLog ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        axis->setTicker(logLog ? QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog)
                               : QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
        axis->grid()->setSubGridVisible(logLog);
    }
    rescale();
}

void TIntensityDurationChart::rescale()
{
    double tLow = 0, tHigh = 0, iLow = 0, iHigh = 0;
    bool any = false;
    for (int g = 0; g < mPlot->graphCount(); ++g)
        for (const QCPGraphData &point : *mPlot->graph(g)->data()) {
            // The first point seeds all four bounds through `any`, so the initial zeros never
            // enter a min or max.
            tLow = any ? std::min(tLow, point.key) : point.key;
            tHigh = any ? std::max(tHigh, point.key) : point.key;
            iLow = any ? std::min(iLow, point.value) : point.value;
            iHigh = any ? std::max(iHigh, point.value) : point.value;
            any = true;
        }
    // With no points the axes keep whatever range they had and the plot is only redrawn.
    if (!any) {
        mPlot->replot();
        return;
    }
    // Decade ranges are used only when the smallest intensity is positive, because log10 needs
    // positive input. Otherwise the linear ranges below are set.
    if (mLogLog && iLow > 0) {
        mPlot->xAxis->setRange(DecadesAround(tLow, tHigh));
        mPlot->yAxis->setRange(DecadesAround(iLow, iHigh));
    } else {
        mPlot->xAxis->setRange(0, tHigh);
        // Ten per cent headroom above the largest intensity: 200 gives a y range of 0 to 220.
        mPlot->yAxis->setRange(0, 1.1 * iHigh);
    }
    mPlot->replot();
}

QImage TIntensityDurationChart::renderPicture(QSize size, double scale) const
{
    // An empty size returns a null QImage without drawing.
    if (size.isEmpty())
        return {};
    // The plot is laid out at the given width and height, with scale multiplying its pixels, and
    // converted to RGB888, which drops the alpha channel.
    return mPlot->toPixmap(size.width(), size.height(), scale).toImage().convertToFormat(QImage::Format_RGB888);
}

TBookPicture IntensityDurationBookPicture(const TIntensityDurationChart &chart)
{
    const QSize size = CalcBookPictureSize(chart.logicalDpiX());
    // The size comes from the chart's logical horizontal DPI, and the scale is derived from that
    // size.
    return BookPicture(chart.renderPicture(size, CalcBookPictureScale(size)), size);
}

} // namespace hyetra
