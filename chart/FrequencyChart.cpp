/*
 * Draws one duration's rainfall sample on a probability axis. Every horizontal position goes
 * through ProbabilityAxisPosition: the paper's rulings set once in the constructor, the fitted
 * curve, the sample's points and the return-period marks. This keeps the bottom and top axes on
 * one scale. setSample rebuilds the curve graph, the points graph, the top ticker and all ranges;
 * setDuration derives the sample, curve and marks from a record's analysis and passes them to
 * setSample. FrequencyBookPictures builds a fresh, unshown chart for each duration and renders it
 * at the book's picture size.
 */
#include "chart/FrequencyChart.h"

#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "chart/ChartPublishing.h"
#include "chart/HyetographChart.h"
#include "chart/InterfaceFont.h"
#include "core/Numbers.h"
#include "core/PearsonIII.h"

namespace hyetra {

namespace {

const QColor GridColour(255, 128, 128);

// The probability paper's usual rulings (exceedance, %).
constexpr double PaperRulingsPercent[] = {0.01, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 30, 40, 50,
                                          60, 70, 80, 90, 95, 98, 99, 99.5, 99.8, 99.9, 99.95, 99.99};

// Points along the fitted curve, evenly spaced on the axis.
constexpr int CurveSamples = 200;

QString PercentText(double percent)
{
    return QString::fromStdString(FormatGeneral(percent));
}

QString DistributionCaption(TDistribution distribution)
{
    // The three enumerators each get a caption; any other value gives an empty one.
    switch (distribution) {
    case TDistribution::PearsonIII: return TFrequencyChart::tr("P-Ⅲ型曲线");
    case TDistribution::Gumbel: return TFrequencyChart::tr("耿贝尔曲线");
    case TDistribution::Exponential: return TFrequencyChart::tr("指数曲线");
    }
    return {};
}

} // namespace

double ProbabilityAxisPosition(double exceedance)
{
    // Φ(P, 0) is the normal variate exceeded with P; its negative puts rare events on the left.
    return -PearsonFrequencyFactor(exceedance, 0);
}

TFrequencyChart::TFrequencyChart(QWidget *parent) : QWidget(parent), mPlot(new QCustomPlot(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mPlot);
    setMinimumSize(320, 240);

    const QPen gridPen(GridColour, 1, Qt::DotLine);
    for (QCPAxis *axis : {mPlot->xAxis, mPlot->yAxis, mPlot->xAxis2}) {
        axis->setLabelFont(ChartSansFont(12, false));
        axis->setTickLabelFont(ChartSansFont(11, false));
        axis->grid()->setPen(gridPen);
        axis->grid()->setSubGridVisible(false);
    }
    // The top axis's ticks sit at return periods, not at the rulings, so only the bottom axis
    // draws vertical grid lines.
    mPlot->xAxis2->grid()->setVisible(false);
    // The 50 % ruling is a ruling like the others, not a zero line.
    mPlot->xAxis->grid()->setZeroLinePen(Qt::NoPen);
    mPlot->xAxis2->setVisible(true);
    mPlot->xAxis->setLabel(tr("频率P(%)"));
    mPlot->xAxis2->setLabel(tr("重现期T(年)"));
    mPlot->yAxis->setLabel(tr("雨量H(mm)"));
    mPlot->yAxis->setNumberFormat(QStringLiteral("g"));
    mPlot->yAxis->setNumberPrecision(6);

    auto rulings = QSharedPointer<QCPAxisTickerText>::create();
    for (const double percent : PaperRulingsPercent)
        rulings->addTick(ProbabilityAxisPosition(percent / 100), PercentText(percent));
    mPlot->xAxis->setTicker(rulings);
    mPlot->xAxis->setTickLabelRotation(-60);

    mPlot->legend->setVisible(true);
    mPlot->legend->setFont(ChartSansFont(10, false));
    mPlot->legend->setBrush(QColor(255, 255, 255, 220));
    mPlot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
}

void TFrequencyChart::setSample(const std::vector<double> &depthsMm, const TFrequencyCurve &curve, int durationMin,
                                const std::vector<TReturnPeriodMark> &marks)
{
    mPlot->clearGraphs();
    // One exceedance per depth, by rank, with the smallest first because the depths come largest
    // first.
    const std::vector<double> exceedance = EmpiricalExceedance(depthsMm.size());
    // The axis spans at least 0.1 %–99.9 % and widens to take in the outermost points. For n =
    // 1999, the first point at 1/2000 = 0.0005 pulls the low end down to 0.0005. An empty sample
    // keeps the defaults.
    mLowestExceedance = exceedance.empty() ? 0.001 : std::min(0.001, exceedance.front());
    mHighestExceedance = exceedance.empty() ? 0.999 : std::max(0.999, exceedance.back());
    const double left = ProbabilityAxisPosition(mLowestExceedance);
    const double right = ProbabilityAxisPosition(mHighestExceedance);

    QCPGraph *line = mPlot->addGraph();
    line->setName(DistributionCaption(curve.distribution));
    line->setPen(QPen(StormColour(0), 2));
    // Both bounds start at 0, so the depth axis always includes 0.
    double low = 0, high = 0;
    for (int k = 0; k <= CurveSamples; ++k) {
        const double x = left + (right - left) * k / CurveSamples;
        // Back from the axis to the probability: x is the normal quantile of P, so P = Φ(x).
        const double p = 0.5 * std::erfc(-x / std::sqrt(2.0));
        // Clamping keeps p away from 0 and 1, where a quantile can be infinite; any depth that is
        // still not finite is skipped. At x = 0, p is 0.5.
        const double depth = curve.Quantile(std::clamp(p, 1e-12, 1 - 1e-12));
        if (!std::isfinite(depth))
            continue;
        line->addData(x, depth);
        low = std::min(low, depth);
        high = std::max(high, depth);
    }

    QCPGraph *points = mPlot->addGraph();
    // Named with the duration, e.g. 经验频率点（60 min）.
    points->setName(tr("经验频率点（%1 min）").arg(durationMin));
    points->setLineStyle(QCPGraph::lsNone);
    points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black, 1.5), QBrush(Qt::white), 7));
    for (std::size_t m = 0; m < depthsMm.size(); ++m) {
        // depthsMm and exceedance have the same length, so point m sits at the exceedance of rank
        // m.
        points->addData(ProbabilityAxisPosition(exceedance[m]), depthsMm[m]);
        low = std::min(low, depthsMm[m]);
        high = std::max(high, depthsMm[m]);
    }

    auto periods = QSharedPointer<QCPAxisTickerText>::create();
    for (const TReturnPeriodMark &mark : marks)
        if (mark.exceedance > 0 && mark.exceedance < 1)
            periods->addTick(ProbabilityAxisPosition(mark.exceedance), QString::fromStdString(FormatGeneral(mark.returnPeriod)));
    mPlot->xAxis2->setTicker(periods);

    // Both x axes get the same range, so the return-period ticks line up with the percentages
    // below.
    mPlot->xAxis->setRange(left, right);
    mPlot->xAxis2->setRange(left, right);
    // There is a 10 % margin above the largest value: a high of 80 mm gives 0–88. With nothing
    // above 0 the axis shows 0–1.
    mPlot->yAxis->setRange(std::min(0.0, low), high > 0 ? 1.1 * high : 1);
    mPlot->replot();
}

void TFrequencyChart::setDuration(const TRecordSamples &samples, const TFrequencyAnalysis &analysis,
                                  std::size_t durationIndex)
{
    const std::vector<double> sample = DurationSample(samples, durationIndex);
    std::vector<TReturnPeriodMark> marks;
    for (const double years : analysis.returnPeriods)
        marks.push_back({years, ExceedanceOfReturnPeriod(samples, sample.size(), years)});
    setSample(sample, ChosenCurve(analysis, durationIndex), analysis.durationsMin[durationIndex], marks);
}

int TFrequencyChart::pointCount() const
{
    // The sample's points are the second graph, added after the curve; before any sample there is
    // no such graph and the count is 0.
    return mPlot->graphCount() > 1 ? mPlot->graph(1)->dataCount() : 0;
}

QImage TFrequencyChart::renderPicture(QSize size, double scale) const
{
    // An empty size gives a null image rather than a render.
    if (size.isEmpty())
        return {};
    return mPlot->toPixmap(size.width(), size.height(), scale).toImage().convertToFormat(QImage::Format_RGB888);
}

TBookPicture FrequencyBookPicture(const TFrequencyChart &chart)
{
    // The size follows the widget's logical dpi, and the print scale follows from that size.
    const QSize size = CalcBookPictureSize(chart.logicalDpiX());
    return BookPicture(chart.renderPicture(size, CalcBookPictureScale(size)), size);
}

std::vector<TBookPicture> FrequencyBookPictures(const TRecordSamples &samples, const TFrequencyAnalysis &analysis)
{
    std::vector<TBookPicture> pictures;
    for (std::size_t d = 0; d < analysis.durationsMin.size(); ++d) {
        // Each duration gets a chart of its own that is never shown; the pictures keep the
        // analysis's duration order.
        TFrequencyChart chart;
        chart.setDuration(samples, analysis, d);
        pictures.push_back(FrequencyBookPicture(chart));
    }
    return pictures;
}

} // namespace hyetra
