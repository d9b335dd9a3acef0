/*
 * Draws a P–i–t table and a fitted intensity formula on a QCustomPlot that fills the widget.
 * setFit, clear and setLogLog only store state (table, formula, separator, axis scale) and then
 * call draw, which clears every graph and rebuilds them from that state. For each return period it
 * adds a scatter graph of the table's points, named for the legend, and, when a formula is set, an
 * unnamed line in the same colour sampled across the table's durations. renderPicture and
 * FitBookPicture turn the current plot into the book's picture.
 */
#include "chart/FitChart.h"

#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "chart/ChartPublishing.h"
#include "chart/InterfaceFont.h"
#include "core/Numbers.h"

namespace hyetra {

namespace {

// Points drawn along each fitted curve.
constexpr int CurvePoints = 120;

} // namespace

TFitChart::TFitChart(QWidget *parent) : QWidget(parent), mPlot(new QCustomPlot(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mPlot);
    setMinimumSize(320, 240);
    for (QCPAxis *axis : {mPlot->xAxis, mPlot->yAxis}) {
        axis->setLabelFont(ChartSansFont(12, false));
        axis->setTickLabelFont(ChartSansFont(12, false));
        axis->setNumberFormat(QStringLiteral("g"));
        axis->setNumberPrecision(6);
    }
    mPlot->xAxis->setLabel(tr("历时 t (min)"));
    mPlot->yAxis->setLabel(tr("雨强 i (mm/min)"));
    mPlot->legend->setVisible(true);
    mPlot->legend->setFont(ChartSansFont(10, false));
    mPlot->legend->setBrush(QColor(255, 255, 255, 220));
    mPlot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

QColor TFitChart::PeriodColour(std::size_t k, std::size_t count)
{
    // Hues spread from 0 to 300 over the periods. count is taken as at least 2, so a single period
    // divides by 1 rather than 0. For example, the k = 2 of 5 periods gets hue 300 × 2 / 4 = 150.
    return QColor::fromHsv(static_cast<int>(300.0 * static_cast<double>(k) / static_cast<double>(std::max<std::size_t>(count, 2) - 1)),
                           220, 200);
}

void TFitChart::setFit(const TPitTable &table, const TFormulaIntensity &formula, char decimalSeparator)
{
    mTable = table;
    mFormula = formula;
    mDecimalSeparator = decimalSeparator;
    draw();
}

void TFitChart::clear()
{
    mTable.reset();
    mFormula = {};
    draw();
}

void TFitChart::setLogLog(bool logLog)
{
    mLogLog = logLog;
    for (QCPAxis *axis : {mPlot->xAxis, mPlot->yAxis}) {
        axis->setScaleType(logLog ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        axis->setTicker(logLog ? QSharedPointer<QCPAxisTicker>(new QCPAxisTickerLog)
                               : QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    }
    draw();
}

void TFitChart::draw()
{
    mPlot->clearGraphs();
    // With no table there is nothing to draw, but the emptied plot is still replotted so the old
    // graphs disappear.
    if (!mTable) {
        mPlot->replot();
        return;
    }
    const TPitTable &table = *mTable;
    // The curve spans the table's first to last duration; front and back need durationsMin to be
    // non-empty.
    const double tFirst = table.durationsMin.front();
    const double tLast = table.durationsMin.back();
    const std::size_t periods = table.returnPeriodsYears.size();
    for (std::size_t k = 0; k < periods; ++k) {
        const double period = table.returnPeriodsYears[k];
        const QColor colour = PeriodColour(k, periods);
        QCPGraph *points = mPlot->addGraph();
        points->setName(QStringLiteral("P=%1").arg(QString::fromStdString(FormatGeneral(period, mDecimalSeparator))));
        points->setPen(QPen(colour));
        points->setLineStyle(QCPGraph::lsNone);
        points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, colour, colour, 6));
        for (std::size_t j = 0; j < table.durationsMin.size(); ++j)
            points->addData(table.durationsMin[j], table.intensityMmPerMin[k][j]);
        // Without a formula only the table's points are drawn.
        if (!mFormula)
            continue;
        QCPGraph *line = mPlot->addGraph();
        line->setPen(QPen(colour, 1.5));
        // The points' graph carries the period's legend entry; its curve stays out, so each period
        // is listed once.
        line->removeFromLegend();
        for (int s = 0; s <= CurvePoints; ++s) {
            // f runs from 0 to 1 in CurvePoints + 1 samples. With tFirst 5 and tLast 120, f = 0.5
            // gives 5 × √24 ≈ 24.5 on log–log axes and 62.5 on linear ones.
            const double f = static_cast<double>(s) / CurvePoints;
            // Evenly spaced on the axis the curve is drawn on.
            const double t = mLogLog ? tFirst * std::pow(tLast / tFirst, f) : tFirst + (tLast - tFirst) * f;
            // A duration with no value adds no point, and the line joins the samples on either
            // side.
            if (const std::optional<double> i = mFormula(period, t))
                line->addData(t, *i);
        }
    }
    mPlot->rescaleAxes();
    mPlot->replot();
}

QImage TFitChart::renderPicture(QSize size, double scale) const
{
    // An empty size gives a null image rather than a render.
    if (size.isEmpty())
        return {};
    // The plot is laid out at size, drawn at scale times its pixels, and converted to RGB888,
    // which drops alpha.
    return mPlot->toPixmap(size.width(), size.height(), scale).toImage().convertToFormat(QImage::Format_RGB888);
}

TBookPicture FitBookPicture(const TFitChart &chart)
{
    const QSize size = CalcBookPictureSize(chart.logicalDpiX());
    return BookPicture(chart.renderPicture(size, CalcBookPictureScale(size)), size);
}

} // namespace hyetra
