#include "chart/HyetographChart.h"
#include "chart/ChartPublishing.h"
#include "chart/InterfaceFont.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace hyetra {

namespace {

const QColor IntensityColour(255, 128, 0);
const QColor OverallColour(0, 128, 255);
const QColor GridColour(255, 128, 128);
const QColor MarkColour(220, 0, 0);

// The bars take these in turn, starting with the series' own colour.
const QColor BarPalette[] = {
    QColor(0, 128, 255), QColor(230, 60, 60),  QColor(40, 170, 70),   QColor(250, 190, 0),
    QColor(140, 80, 200), QColor(0, 170, 170), QColor(240, 120, 180), QColor(130, 130, 20),
    QColor(110, 110, 110), QColor(200, 100, 30),
};
constexpr int BarPaletteSize = sizeof(BarPalette) / sizeof(BarPalette[0]);

// The curves of a return-period set, in the set's order; the first is the single curve's colour.
const QColor StormPalette[] = {
    IntensityColour,      QColor(200, 30, 30),  QColor(30, 140, 60), QColor(120, 60, 180),
    QColor(0, 150, 160),  QColor(160, 100, 20), QColor(220, 70, 160), QColor(90, 90, 90),
};
constexpr int StormPaletteSize = sizeof(StormPalette) / sizeof(StormPalette[0]);

constexpr int LabelStartOffset = 25;
constexpr int LabelStartTops[ChartLabelCount] = {95, 118, 140, 162, 184};
const char *const LabelDesignTexts[ChartLabelCount] = {
    "重现期   P=2年", "暴雨历时T=120min", "峰值比例R=0.4", "总降雨量H=0mm", "平均雨强i=0mm/min",
};

constexpr double UnsetAxisMaximum = 9999;
constexpr double BarWidthRatio = 0.3; // of the distance between neighbouring points

// Hover and click reach: a marker within this many pixels counts as under the mouse, and a
// bar is hit within a rectangle at least this wide and high around it, so that the thin bars
// of long storms can still be aimed at.
constexpr double MarkerReach = 4;
constexpr int BarHitMinimum = 5;

// Whole-number steps only: the time axis counts minutes.
class TWholeNumberTicker : public QCPAxisTicker {
protected:
    double getTickStep(const QCPRange &range) override
    {
        return std::max(1.0, std::floor(QCPAxisTicker::getTickStep(range)));
    }
};

// A curve's data in display units; as steps, one more point closes the last step at endTime.
QVector<QCPGraphData> CurveData(const TRainfallPoints &points, double factor, bool steps, double endTime)
{
    QVector<QCPGraphData> line;
    line.reserve(static_cast<qsizetype>(points.size()) + 1);
    for (const TRainfallPoint &p : points)
        line.append(QCPGraphData(p.Time, p.Rainfall_Intensity * factor));
    if (steps && !points.empty())
        line.append(QCPGraphData(std::max(endTime, points.back().Time), points.back().Rainfall_Intensity * factor));
    return line;
}

QCPScatterStyle PointMarker(const QColor &colour)
{
    return QCPScatterStyle(QCPScatterStyle::ssSquare, QPen(colour.darker(140), 1), colour, 5);
}

// Maps plot coordinates to pixels with one multiply-add; valid for linear axes, which are
// the only ones this chart has.
struct TLinearMap {
    double offset = 0, scale = 0;
    explicit TLinearMap(const QCPAxis *axis)
    {
        offset = axis->coordToPixel(0);
        scale = axis->coordToPixel(1) - offset;
    }
    double operator()(double coord) const { return offset + scale * coord; }
};

} // namespace

const QColor &StormColour(int index) { return StormPalette[index % StormPaletteSize]; }

// Bars that each take the next palette colour, with an embossed edge. QCPBars paints every
// bar with one brush, so the drawing is ours. Bars are snapped to whole pixels (at least one
// wide) so that thin bars stay crisp. When there are more bars than pixel columns, each column
// is drawn once, as its longest bar, which keeps a replot of a million bars in the
// milliseconds and looks the same as drawing them all.
class TPaletteBars : public QCPBars {
public:
    using QCPBars::QCPBars;

    // The bar's rectangle in plot-widget pixels; empty for a NaN value.
    QRect barPixelRect(double key, double value) const
    {
        const QCPAxis *keys = keyAxis();
        const QCPAxis *values = valueAxis();
        if (!keys || !values || std::isnan(value) || std::isnan(key))
            return {};
        const double centre = keys->coordToPixel(key);
        const double half = std::abs(keys->coordToPixel(key + width() / 2) - keys->coordToPixel(key - width() / 2)) / 2;
        int left = static_cast<int>(std::lround(centre - half));
        int right = static_cast<int>(std::lround(centre + half));
        if (right <= left)
            right = left + 1;
        const double base = values->coordToPixel(baseValue());
        const double end = values->coordToPixel(value);
        const int top = static_cast<int>(std::lround(std::min(base, end)));
        const int bottom = static_cast<int>(std::lround(std::max(base, end)));
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
    }

    QRect barPixelRect(int index) const
    {
        if (index < 0 || index >= data()->size())
            return {};
        const auto it = data()->at(index);
        return barPixelRect(it->key, it->value);
    }

protected:
    void draw(QCPPainter *painter) override
    {
        if (!keyAxis() || !valueAxis() || data()->isEmpty())
            return;
        if (keyAxis()->orientation() != Qt::Horizontal) {
            QCPBars::draw(painter);
            return;
        }
        QCPBarsDataContainer::const_iterator begin, end;
        getVisibleDataBounds(begin, end);
        if (begin == end)
            return;
        painter->setAntialiasing(false); // every rectangle lies on whole pixels
        const TLinearMap keyPixel(keyAxis());
        const double count = static_cast<double>(end - begin);
        const double span = std::abs(keyPixel((end - 1)->key) - keyPixel(begin->key));
        if (count > 1 && span / (count - 1) < 1.0)
            drawColumns(painter, begin, end);
        else
            drawEachBar(painter, begin, end);
    }

private:
    static const QColor &PaletteColour(qsizetype index) { return BarPalette[index % BarPaletteSize]; }

    void drawEachBar(QCPPainter *painter, QCPBarsDataContainer::const_iterator begin,
                     QCPBarsDataContainer::const_iterator end) const
    {
        const auto first = data()->constBegin();
        for (auto it = begin; it != end; ++it) {
            const QRect bar = barPixelRect(it->key, it->value);
            if (bar.isEmpty())
                continue;
            const QColor &colour = PaletteColour(it - first);
            painter->fillRect(bar, colour);
            if (bar.width() >= 4 && bar.height() >= 4) {
                // Embossed: lit from the top left.
                const QColor light = colour.lighter(160);
                const QColor dark = colour.darker(170);
                painter->fillRect(QRect(bar.left(), bar.top(), bar.width(), 1), light);
                painter->fillRect(QRect(bar.left(), bar.top(), 1, bar.height()), light);
                painter->fillRect(QRect(bar.left(), bar.bottom(), bar.width(), 1), dark);
                painter->fillRect(QRect(bar.right(), bar.top(), 1, bar.height()), dark);
            }
        }
    }

    // One pixel column per group of bars that share it, as long as the longest of them and in
    // the colour of the first.
    void drawColumns(QCPPainter *painter, QCPBarsDataContainer::const_iterator begin,
                     QCPBarsDataContainer::const_iterator end) const
    {
        const TLinearMap keyPixel(keyAxis());
        const TLinearMap valuePixel(valueAxis());
        const double base = valuePixel(baseValue());
        const auto first = data()->constBegin();
        int column = std::numeric_limits<int>::min();
        double extreme = base;
        qsizetype colourIndex = 0;
        auto flush = [&] {
            if (column == std::numeric_limits<int>::min())
                return;
            const int a = static_cast<int>(std::lround(std::min(base, extreme)));
            const int b = static_cast<int>(std::lround(std::max(base, extreme)));
            if (b > a)
                painter->fillRect(QRect(column, a, 1, b - a), PaletteColour(colourIndex));
        };
        for (auto it = begin; it != end; ++it) {
            if (std::isnan(it->value))
                continue;
            const int c = static_cast<int>(std::floor(keyPixel(it->key)));
            const double y = valuePixel(it->value);
            if (c != column) {
                flush();
                column = c;
                extreme = y;
                colourIndex = it - first;
            } else if (std::abs(y - base) > std::abs(extreme - base)) {
                extreme = y;
            }
        }
        flush();
    }
};

// The look of a hovered or marked point: a frame around the curve's marker and around the
// bar. It lives on a layer of its own so that moving the mark repaints only that layer.
class TPointMark : public QCPAbstractItem {
public:
    TPointMark(QCustomPlot *plot, const QCPGraph *line, const TPaletteBars *bars)
        : QCPAbstractItem(plot), mLine(line), mBars(bars)
    {
        setSelectable(false);
    }

    int index = -1;
    bool steps = false; // the curve holds each value up to the next point: frame the whole step

    double selectTest(const QPointF &, bool, QVariant *) const override { return -1; }

protected:
    void draw(QCPPainter *painter) override
    {
        if (index < 0)
            return;
        painter->setBrush(Qt::NoBrush);
        if (mBars->visible() && index < mBars->data()->size()) {
            const QRect bar = mBars->barPixelRect(index);
            if (!bar.isNull()) {
                painter->setAntialiasing(false);
                painter->setPen(QPen(MarkColour, 2));
                painter->drawRect(bar.adjusted(-2, -2, 1, 1));
            }
        }
        if (mLine->visible() && index < mLine->data()->size()) {
            const auto it = mLine->data()->at(index);
            const QPointF centre(mLine->keyAxis()->coordToPixel(it->key),
                                 mLine->valueAxis()->coordToPixel(it->value));
            if (std::isfinite(centre.x()) && std::isfinite(centre.y())) {
                painter->setAntialiasing(true);
                painter->setPen(QPen(MarkColour, 2));
                if (steps && index + 1 < mLine->data()->size()) {
                    const double stepEnd = mLine->keyAxis()->coordToPixel(mLine->data()->at(index + 1)->key);
                    painter->drawRect(QRectF(centre.x(), centre.y() - 5, stepEnd - centre.x(), 10));
                } else {
                    painter->drawRect(QRectF(centre.x() - 5, centre.y() - 5, 10, 10));
                }
            }
        }
    }

private:
    const QCPGraph *mLine;
    const TPaletteBars *mBars;
};

namespace {
TPointMark *MarkOf(QCustomPlot *plot)
{
    return plot->itemCount() > 0 ? static_cast<TPointMark *>(plot->item(0)) : nullptr;
}
} // namespace

THyetographChart::THyetographChart(QWidget *parent) : QWidget(parent)
{
    mPlot = new QCustomPlot(this);
    // The plot queues a replot of its own when made. The chart is replotted when it is laid out
    // or shown, or asked for a picture, so that one would only draw it a second time before its
    // first paint.
    QCoreApplication::removePostedEvents(mPlot, QEvent::MetaCall);
    mPlot->setGeometry(rect());
    mPlot->setBackground(Qt::white);
    mPlot->setInteractions({}); // no zooming, panning or selecting, by mouse or wheel
    mPlot->setMouseTracking(true);
    mPlot->setAntialiasedElements(QCP::aePlottables | QCP::aeScatters | QCP::aeItems);
    mPlot->setNotAntialiasedElements(QCP::aeAxes | QCP::aeGrid | QCP::aeSubGrid);
    mPlot->legend->setVisible(false);
    mPlot->setContextMenuPolicy(Qt::CustomContextMenu);

    setUpAxes();
    setUpSeries();
    setUpLabels();

    mPlot->installEventFilter(this);
    connect(mPlot, &QCustomPlot::beforeReplot, this, [this] { fitLegendColumns(mPlot->viewport().width()); });
    connect(mPlot, &QCustomPlot::afterReplot, this, [this] {
        mReplotPending = false;
        invalidateHitIndex(); // the layout may have changed
        placeLabels();
    });
    connect(mPlot, &QCustomPlot::mouseMove, this, &THyetographChart::onPlotMouseMove);
    connect(mPlot, &QCustomPlot::mousePress, this, &THyetographChart::onPlotMousePress);
    connect(mPlot, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (mPopupMenu)
            mPopupMenu->popup(mPlot->mapToGlobal(pos));
    });
    queueReplot();
}

THyetographChart::~THyetographChart() = default;

void THyetographChart::setUpAxes()
{
    const QFont titleFont = ChartSansFont(12, false);
    const QFont tickFont = ChartSansFont(12, false);
    const QPen gridPen(GridColour, 1, Qt::DotLine);

    QCPAxis *bottom = mPlot->xAxis;
    bottom->setLabel(tr("降雨历时(min)"));
    bottom->setTicker(QSharedPointer<QCPAxisTicker>(new TWholeNumberTicker));
    bottom->setNumberFormat(QStringLiteral("f"));
    bottom->setNumberPrecision(0);
    bottom->setBasePen(QPen(QColor(192, 192, 192), 1));
    bottom->grid()->setPen(gridPen);
    bottom->grid()->setZeroLinePen(Qt::NoPen);

    QCPAxis *left = mPlot->yAxis;
    left->setLabel(tr("降雨强度(%1)").arg(QStringLiteral("mm/min")));
    left->setNumberFormat(QStringLiteral("f"));
    left->setNumberPrecision(3);
    left->grid()->setPen(gridPen);
    left->grid()->setZeroLinePen(Qt::NoPen);
    left->setRange(0, UnsetAxisMaximum);

    QCPAxis *right = mPlot->yAxis2;
    right->setVisible(true);
    right->setTickLabels(true);
    right->setLabel(tr("降雨总量(mm)"));
    // Depths as numbers are written: 25, 12.5, never 25.000.
    right->setNumberFormat(QStringLiteral("g"));
    right->setNumberPrecision(6);
    right->setRangeReversed(true); // 0 at the top: the bars hang down
    right->grid()->setVisible(false);
    right->setRange(0, UnsetAxisMaximum);

    // The top axis only closes the frame.
    QCPAxis *top = mPlot->xAxis2;
    top->setVisible(true);
    top->setTicks(false);
    top->setTickLabels(false);
    top->setBasePen(QPen(QColor(128, 128, 128), 1));
    top->grid()->setVisible(false);

    for (QCPAxis *axis : {bottom, left, right}) {
        axis->setLabelFont(titleFont);
        axis->setTickLabelFont(tickFont);
    }
    left->setBasePen(QPen(QColor(128, 128, 128), 1));
    right->setBasePen(QPen(QColor(128, 128, 128), 1));
}

void THyetographChart::setUpSeries()
{
    // Bars first, so that the curve is drawn over them.
    mOverall = new TPaletteBars(mPlot->xAxis, mPlot->yAxis2);
    mOverall->setName(tr("降雨总量"));
    mOverall->setPen(QPen(OverallColour));
    mOverall->setBrush(OverallColour);
    mOverall->setWidthType(QCPBars::wtPlotCoords);
    mOverall->setWidth(BarWidthRatio);
    mOverall->setSelectable(QCP::stNone);

    mIntensity = mPlot->addGraph(mPlot->xAxis, mPlot->yAxis);
    mIntensity->setName(tr("降雨强度"));
    mIntensity->setPen(QPen(IntensityColour, 2));
    mIntensity->setLineStyle(QCPGraph::lsLine);
    mIntensity->setScatterStyle(PointMarker(IntensityColour));
    mIntensity->setAdaptiveSampling(true); // long storms: one vertical stroke per pixel column
    mIntensity->setSelectable(QCP::stNone);

    // Nothing is drawn on the plot's overlay layer (no selection rectangle); buffered, as the plot
    // makes it, it cost a paint buffer of the chart's size, filled and drawn over at every paint.
    mPlot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    mPlot->addLayer(QStringLiteral("mark"), mPlot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    // The layer gets a buffer of its own (useMarkBuffer) at the first mark or the first replot
    // after the first paint, which thus draws into one buffer instead of three.
    QCPLayer *markLayer = mPlot->layer(QStringLiteral("mark"));
    auto *mark = new TPointMark(mPlot, mIntensity, mOverall);
    mark->setLayer(markLayer);

    // The other storms of a set lie under the bars and the selected curve.
    mPlot->addLayer(QStringLiteral("otherCurves"), mPlot->layer(QStringLiteral("main")), QCustomPlot::limBelow);
    mPlot->legend->setFont(ChartSansFont(10, false));
    mPlot->legend->setBrush(QColor(255, 255, 255, 220));
    mPlot->legend->setBorderPen(Qt::NoPen);
    mPlot->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst); // one row of storms
    // Shown below the plot (showLegend), never over the bars or the curves.
    mPlot->axisRect()->insetLayout()->take(mPlot->legend);
}

void THyetographChart::setUpLabels()
{
    const QFont font = ChartSansFont(12, true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    for (int k = 0; k < ChartLabelCount; ++k) {
        auto *label = new QLabel(QString::fromUtf8(LabelDesignTexts[k]), mPlot);
        label->setFont(font);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        label->setToolTip(tr("按住拖动调整位置"));
        label->setCursor(Qt::SizeAllCursor);
        label->adjustSize();
        label->move(LabelStartOffset, LabelStartTops[k]);
        label->hide();
        label->installEventFilter(this);
        mLabels[k] = label;
        mLabelOffsets[k] = LabelStartOffset;
    }
}

void THyetographChart::placeLabels()
{
    const int axisLeft = mPlot->axisRect()->left();
    for (int k = 0; k < ChartLabelCount; ++k) {
        QLabel *label = mLabels[k];
        label->adjustSize();
        label->move(axisLeft + mLabelOffsets[k], label->y());
    }
}

void THyetographChart::queueReplot()
{
    invalidateHitIndex();
    if (mReplotPending)
        return;
    mReplotPending = true;
    // Any replot before this one clears the flag and makes it needless: at start the window's
    // first layout replots the chart at its size before it is painted.
    QTimer::singleShot(0, this, [this] {
        if (!mReplotPending)
            return;
        useMarkBuffer();
        mPlot->replot();
    });
}

void THyetographChart::useMarkBuffer()
{
    // Buffered, a moving mark redraws only itself. Set before a replot for new points (long
    // storms, say), so that the first hover does not replot them all.
    mPlot->layer(QStringLiteral("mark"))->setMode(QCPLayer::lmBuffered);
}

void THyetographChart::syncPlotGeometry() const
{
    // A chart that was never shown gets no resize events; pictures and replots still need
    // the plot laid out at the chart's size.
    if (mPlot->geometry() != rect())
        mPlot->setGeometry(rect());
    if (mPlot->viewport() != mPlot->rect())
        mPlot->setViewport(mPlot->rect());
}

void THyetographChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mPlot->setGeometry(rect());
}

// Found by looking: at this size the 8-decimal labels end some 20 pixels short of the right
// axis and the curve still shows below them.
QSize THyetographChart::minimumSizeHint() const { return {380, 320}; }

void THyetographChart::leaveEvent(QEvent *event)
{
    // A fast mouse leaves without a last move over empty chart: nothing is hovered now.
    QWidget::leaveEvent(event);
    markPoint(-1);
    emit pointHovered(-1);
}

void THyetographChart::setPoints(const TRainfallPoints &points)
{
    const qsizetype n = static_cast<qsizetype>(points.size());
    const QVector<QCPGraphData> line = CurveData(points, mIntensityFactor, mSteps, mStepsEnd);
    QVector<QCPBarsData> bars(n);
    for (qsizetype k = 0; k < n; ++k) {
        const TRainfallPoint &p = points[static_cast<std::size_t>(k)];
        // A step's bar stands in the middle of the step.
        const double key = mSteps ? (p.Time + line[k + 1].key) / 2 : p.Time;
        bars[k] = QCPBarsData(key, p.Overall_Rainfall);
    }
    mIntensity->data()->set(line, true);
    mOverall->data()->set(bars, true);
    mPointCount = static_cast<int>(n);

    if (n > 0) {
        const double first = points.front().Time;
        const double last = mSteps ? line.back().key : points.back().Time;
        const double intervals = static_cast<double>(mSteps ? n : n - 1);
        const double slot = (intervals > 0 && last > first) ? (last - first) / intervals : 1.0;
        mOverall->setWidth(BarWidthRatio * slot);
        // Steps fill the storm exactly; points get half a slot of room on either side so that
        // the end bars are whole.
        if (mSteps)
            mPlot->xAxis->setRange(first, last);
        else
            mPlot->xAxis->setRange(first - slot / 2, last + slot / 2);
    }
    markPoint(-1);
    queueReplot();
}

void THyetographChart::setIntensityUnit(TIntensityUnit unit)
{
    mIntensityFactor = IntensityUnitFactor(unit);
    mPlot->yAxis->setLabel(tr("降雨强度(%1)").arg(QString::fromUtf8(IntensityUnitText(unit))));
    // mm/h and L/(s·hm²) are some 60 and 167 times larger: fewer decimals say as much.
    mPlot->yAxis->setNumberPrecision(unit == TIntensityUnit::MmPerMin ? 3 : 1);
    queueReplot();
}

void THyetographChart::setIntensitySteps(bool steps, double endTime)
{
    mSteps = steps;
    mStepsEnd = endTime;
    if (TPointMark *mark = MarkOf(mPlot))
        mark->steps = steps;
    for (QCPGraph *curve : mOtherCurves)
        curve->setLineStyle(steps ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
    mIntensity->setLineStyle(steps ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
    mIntensity->setScatterStyle(steps ? QCPScatterStyle() : PointMarker(mIntensity->pen().color()));
}

void THyetographChart::setStormCurves(const std::vector<TRainfallPoints> &curves, const QStringList &names,
                                      int selected)
{
    for (QCPGraph *curve : mOtherCurves)
        mPlot->removeGraph(curve);
    mOtherCurves.clear();
    mPlot->legend->clearItems();
    const bool set = curves.size() > 1;
    const QColor own = set ? StormColour(selected) : IntensityColour;
    mIntensity->setPen(QPen(own, 2));
    mIntensity->setScatterStyle(mSteps ? QCPScatterStyle() : PointMarker(own));
    mIntensity->setName(set ? names.value(selected) : tr("降雨强度"));
    if (set) {
        for (int k = 0; k < static_cast<int>(curves.size()); ++k) {
            if (k == selected) {
                mIntensity->addToLegend();
                continue;
            }
            QCPGraph *curve = mPlot->addGraph(mPlot->xAxis, mPlot->yAxis);
            curve->setLayer(QStringLiteral("otherCurves"));
            QColor pale = StormColour(k);
            pale.setAlpha(170);
            curve->setPen(QPen(pale, 1.2));
            curve->setLineStyle(mSteps ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
            curve->setAdaptiveSampling(true);
            curve->setSelectable(QCP::stNone);
            curve->setName(names.value(k));
            curve->setVisible(mIntensity->visible());
            curve->data()->set(CurveData(curves[static_cast<std::size_t>(k)], mIntensityFactor, mSteps, mStepsEnd), true);
            mOtherCurves.push_back(curve);
        }
    }
    // addGraph put each curve into the legend on its own; the legend lists them in the set's order.
    mPlot->legend->clearItems();
    if (set) {
        for (int k = 0, other = 0; k < static_cast<int>(curves.size()); ++k)
            (k == selected ? mIntensity : mOtherCurves[static_cast<std::size_t>(other++)])->addToLegend();
    }
    showLegend(set && mIntensity->visible());
    queueReplot();
}

void THyetographChart::showLegend(bool shown)
{
    // A row of its own below the plot while shown; without it the plot keeps its whole height.
    QCPLayoutGrid *layout = mPlot->plotLayout();
    const bool placed = layout->hasElement(1, 0) && layout->element(1, 0) == mPlot->legend;
    if (shown && !placed) {
        layout->addElement(1, 0, mPlot->legend);
        layout->setRowStretchFactor(1, 0.001);
    } else if (!shown && placed) {
        layout->take(mPlot->legend);
        layout->simplify();
    }
    mPlot->legend->setVisible(shown);
}

void THyetographChart::fitLegendColumns(int plotWidth) const
{
    QCPLegend *legend = mPlot->legend;
    // In the legend's order; cells left empty by a wrap hold no item.
    std::vector<int> widths;
    for (int k = 0; k < legend->itemCount(); ++k)
        if (const QCPAbstractLegendItem *item = legend->item(k))
            widths.push_back(item->minimumOuterSizeHint().width());
    const int count = static_cast<int>(widths.size());
    if (count == 0)
        return;
    const QMargins around = mPlot->plotLayout()->margins() + legend->margins();
    const int room = plotWidth - around.left() - around.right();
    // Filled row by row: column c holds the items c, c + columns, ...
    const auto rowWidth = [&](int columns) {
        int width = (columns - 1) * legend->columnSpacing();
        for (int c = 0; c < columns; ++c) {
            int widest = 0;
            for (int k = c; k < count; k += columns)
                widest = std::max(widest, widths[static_cast<std::size_t>(k)]);
            width += widest;
        }
        return width;
    };
    int columns = count;
    while (columns > 1 && rowWidth(columns) > room)
        --columns;
    const int wrap = columns == count ? 0 : columns; // 0: one row, as the legend is laid out by default
    if (legend->wrap() != wrap) {
        legend->setWrap(wrap);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    }
}

void THyetographChart::clearPoints()
{
    mIntensity->data()->clear();
    mOverall->data()->clear();
    mPointCount = 0;
    markPoint(-1);
    queueReplot();
}

int THyetographChart::pointCount() const { return mPointCount; }

void THyetographChart::setSeriesVisible(bool overall, bool intensity)
{
    mOverall->setVisible(overall);
    mIntensity->setVisible(intensity);
    for (QCPGraph *curve : mOtherCurves)
        curve->setVisible(intensity);
    showLegend(intensity && !mOtherCurves.empty());
    queueReplot();
}

bool THyetographChart::overallVisible() const { return mOverall->visible(); }
bool THyetographChart::intensityVisible() const { return mIntensity->visible(); }

void THyetographChart::setAxisMaxima(double leftMax, double rightMax)
{
    // A maximum the axis cannot show (0 for an all-dry storm, NaN) leaves it at 0..1.
    auto apply = [](QCPAxis *axis, double maximum) {
        if (QCPRange::validRange(0, maximum))
            axis->setRange(0, maximum);
        else
            axis->setRange(0, 1);
    };
    apply(mPlot->yAxis, leftMax);
    apply(mPlot->yAxis2, rightMax);
    mLeftMax = leftMax;
    mRightMax = rightMax;
    queueReplot();
}

double THyetographChart::leftAxisMaximum() const { return mLeftMax; }
double THyetographChart::rightAxisMaximum() const { return mRightMax; }

void THyetographChart::replotNow()
{
    syncPlotGeometry();
    useMarkBuffer();
    mPlot->replot(QCustomPlot::rpImmediateRefresh);
}

QLabel *THyetographChart::label(TChartLabel which) const { return mLabels.at(which); }

void THyetographChart::setLabelText(TChartLabel which, const QString &text)
{
    QLabel *l = mLabels.at(which);
    l->setText(text);
    l->adjustSize();
}

int THyetographChart::labelOffset(TChartLabel which) const { return mLabelOffsets.at(which); }

void THyetographChart::setPopupMenu(QMenu *menu) { mPopupMenu = menu; }

bool THyetographChart::eventFilter(QObject *watched, QEvent *event)
{
    // Its window, since rendering a widget that is not shown pretends its children are.
    if (watched == mPlot && event->type() == QEvent::Resize && !window()->isVisible()) {
        // A chart in no shown window only makes pictures, which lay the plot out themselves: the
        // plot's own answer to a resize, an immediate replot, would draw what nobody sees (the
        // first picture's labels send the resize). Replotted when next shown, if ever.
        mPlot->setViewport(mPlot->rect());
        queueReplot();
        return true;
    }
    const auto found = std::find(mLabels.begin(), mLabels.end(), watched);
    if (found == mLabels.end())
        return QWidget::eventFilter(watched, event);
    QLabel *label = *found;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Any button; the press stays with the label so no bar behind it is clicked.
        const auto *press = static_cast<QMouseEvent *>(event);
        mLabelDragStart = press->position().toPoint();
        // A dragged label passes over the others, and stays above them where it is dropped.
        if (press->button() == Qt::LeftButton)
            label->raise();
        return true;
    }
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (move->buttons() & Qt::LeftButton) {
            const QPoint to = label->pos() + move->position().toPoint() - mLabelDragStart;
            label->move(to);
            mLabelOffsets[static_cast<std::size_t>(found - mLabels.begin())] = to.x() - mPlot->axisRect()->left();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true; // a drag or a double click on a label is not a click on the chart
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void THyetographChart::markPoint(int index)
{
    if (index < -1 || index >= pointCount())
        index = -1;
    if (index == mMarkedIndex)
        return;
    mMarkedIndex = index;
    if (TPointMark *mark = MarkOf(mPlot))
        mark->index = index;
    if (mReplotPending)
        return; // the coming replot draws the mark
    // The first mark on a chart not replotted since its first paint replots it once, to make
    // the buffers.
    useMarkBuffer();
    mPlot->layer(QStringLiteral("mark"))->replot();
}

int THyetographChart::markedPoint() const { return mMarkedIndex; }

// The points of one series grouped by the pixel column of the plot they fall in, each column
// sorted by value. Built once per layout (on the first hit test after a replot) in
// O(n log(n / width)); a hit test then looks at the few columns within reach of the mouse
// and binary-searches each, so hovering stays O(log n) even for a million points, and still
// finds the one point under the mouse among the thousands that share its column.
struct THyetographChart::TColumnIndex {
    bool valid = false;
    int left = 0;                // pixel x of column 0
    std::vector<int> start;      // column c holds order[start[c] .. start[c + 1])
    std::vector<int> order;      // point indices
    std::vector<double> values;  // values[i] belongs to order[i]

    template <typename Container>
    void build(const Container &data, const QCPAxis *keys, const QRect &area)
    {
        valid = true;
        left = area.left();
        const int width = std::max(area.width(), 0);
        start.assign(static_cast<std::size_t>(width) + 1, 0);
        order.clear();
        values.clear();
        if (width == 0 || data.isEmpty())
            return;
        const QCPRange range = keys->range();
        const auto first = data.constBegin();
        const auto from = data.findBegin(range.lower, false), to = data.findEnd(range.upper, false);
        std::vector<int> columnOf;
        columnOf.reserve(static_cast<std::size_t>(to - from));
        std::vector<int> count(static_cast<std::size_t>(width) + 1, 0);
        for (auto it = from; it != to; ++it) {
            const double x = keys->coordToPixel(it->key);
            const int c = std::isnan(it->value) || !std::isfinite(x) ? -1 : static_cast<int>(std::floor(x)) - left;
            columnOf.push_back(c >= 0 && c < width ? c : -1);
            if (columnOf.back() >= 0)
                ++count[static_cast<std::size_t>(c) + 1];
        }
        for (int c = 0; c < width; ++c)
            count[static_cast<std::size_t>(c) + 1] += count[static_cast<std::size_t>(c)];
        start = count;
        order.resize(static_cast<std::size_t>(start.back()));
        std::vector<int> next(start.begin(), start.end() - 1);
        const int offset = static_cast<int>(from - first);
        for (std::size_t i = 0; i < columnOf.size(); ++i)
            if (columnOf[i] >= 0)
                order[static_cast<std::size_t>(next[static_cast<std::size_t>(columnOf[i])]++)] = offset + static_cast<int>(i);
        for (int c = 0; c < width; ++c)
            std::sort(order.begin() + start[static_cast<std::size_t>(c)], order.begin() + start[static_cast<std::size_t>(c) + 1],
                      [&](int a, int b) { return (first + a)->value < (first + b)->value; });
        values.resize(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            values[i] = (first + order[i])->value;
    }

    // Columns [from, to] clipped to the plot.
    void columns(double pixelFrom, double pixelTo, int &from, int &to) const
    {
        const int width = static_cast<int>(start.size()) - 1;
        from = std::max(0, static_cast<int>(std::floor(pixelFrom)) - left);
        to = std::min(width - 1, static_cast<int>(std::floor(pixelTo)) - left);
    }
    std::size_t begin(int c) const { return static_cast<std::size_t>(start[static_cast<std::size_t>(c)]); }
    std::size_t end(int c) const { return static_cast<std::size_t>(start[static_cast<std::size_t>(c) + 1]); }
};

void THyetographChart::invalidateHitIndex()
{
    if (mLineColumns)
        mLineColumns->valid = false;
    if (mBarColumns)
        mBarColumns->valid = false;
}

int THyetographChart::intensityIndexAt(const QPointF &pos) const
{
    if (!mIntensity->visible() || mIntensity->data()->isEmpty())
        return -1;
    const QCPAxis *keys = mPlot->xAxis;
    const QCPAxis *values = mPlot->yAxis;
    const auto &data = *mIntensity->data();
    if (mSteps) {
        // The step under the mouse, when its level is within reach.
        const double key = keys->pixelToCoord(pos.x());
        const auto after = std::upper_bound(data.constBegin(), data.constEnd(), key,
                                            [](double k, const QCPGraphData &point) { return k < point.key; });
        const int k = static_cast<int>(after - data.constBegin()) - 1;
        if (k < 0 || k >= mPointCount)
            return -1;
        return std::abs(values->coordToPixel((data.constBegin() + k)->value) - pos.y()) <= MarkerReach ? k : -1;
    }
    if (!mLineColumns)
        mLineColumns = std::make_unique<TColumnIndex>();
    if (!mLineColumns->valid)
        mLineColumns->build(data, keys, mPlot->axisRect()->rect());
    const TColumnIndex &index = *mLineColumns;

    const double target = values->pixelToCoord(pos.y());
    int from = 0, to = -1;
    index.columns(pos.x() - MarkerReach, pos.x() + MarkerReach, from, to);
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    auto consider = [&](std::size_t i) {
        const int k = index.order[i];
        const auto it = data.constBegin() + k;
        const double dx = keys->coordToPixel(it->key) - pos.x();
        const double dy = values->coordToPixel(it->value) - pos.y();
        if (std::abs(dx) <= MarkerReach && std::abs(dy) <= MarkerReach) {
            const double distance = dx * dx + dy * dy;
            if (distance < bestDistance || (distance == bestDistance && k < best)) {
                bestDistance = distance;
                best = k;
            }
        }
    };
    for (int c = from; c <= to; ++c) {
        const std::size_t b = index.begin(c), e = index.end(c);
        if (b == e)
            continue;
        // The values nearest the mouse's value in this column, on either side.
        const auto at = std::lower_bound(index.values.begin() + static_cast<std::ptrdiff_t>(b),
                                         index.values.begin() + static_cast<std::ptrdiff_t>(e), target);
        const std::size_t i = static_cast<std::size_t>(at - index.values.begin());
        if (i < e)
            consider(i);
        if (i > b)
            consider(i - 1);
    }
    return best;
}

int THyetographChart::barIndexAt(const QPointF &pos) const
{
    if (!mOverall->visible() || mOverall->data()->isEmpty())
        return -1;
    const QCPAxis *keys = mPlot->xAxis;
    const auto &data = *mOverall->data();
    if (!mBarColumns)
        mBarColumns = std::make_unique<TColumnIndex>();
    if (!mBarColumns->valid)
        mBarColumns->build(data, keys, mPlot->axisRect()->rect());
    const TColumnIndex &index = *mBarColumns;

    const double halfBar = std::abs(keys->coordToPixel(mOverall->width()) - keys->coordToPixel(0)) / 2;
    const double reach = std::max(halfBar, BarHitMinimum / 2.0) + 1;
    int from = 0, to = -1;
    index.columns(pos.x() - reach, pos.x() + reach, from, to);
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    auto consider = [&](std::size_t i) {
        const int k = index.order[i];
        const auto it = data.constBegin() + k;
        QRect hit = mOverall->barPixelRect(it->key, it->value);
        if (hit.isNull())
            return;
        if (hit.width() < BarHitMinimum) {
            const int grow = BarHitMinimum - hit.width();
            hit.adjust(-grow / 2, 0, grow - grow / 2, 0);
        }
        if (hit.height() < BarHitMinimum) {
            const int grow = BarHitMinimum - hit.height();
            hit.adjust(0, -grow / 2, 0, grow - grow / 2);
        }
        if (!hit.contains(pos.toPoint()))
            return;
        const double distance = std::abs(hit.center().x() - pos.x());
        if (distance < bestDistance || (distance == bestDistance && k < best)) {
            bestDistance = distance;
            best = k;
        }
    };
    for (int c = from; c <= to; ++c) {
        // A column's longest bars are its first and last by value: if neither reaches the
        // mouse, no shorter one does.
        const std::size_t b = index.begin(c), e = index.end(c);
        if (b == e)
            continue;
        consider(b);
        if (e - 1 > b)
            consider(e - 1);
    }
    return best;
}

int THyetographChart::hitIndexAt(const QPointF &pos) const
{
    const int onCurve = intensityIndexAt(pos);
    return onCurve != -1 ? onCurve : barIndexAt(pos);
}

void THyetographChart::onPlotMouseMove(QMouseEvent *event)
{
    const int index = hitIndexAt(event->position());
    markPoint(index);
    emit pointHovered(index);
}

void THyetographChart::onPlotMousePress(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = barIndexAt(event->position());
    if (index != -1)
        emit barClicked(index);
}

QPointF THyetographChart::intensityPointPosition(int index) const
{
    if (index < 0 || index >= pointCount())
        return {};
    const auto it = mIntensity->data()->at(index);
    // A step is aimed at in its middle.
    const double key = mSteps ? (it->key + mIntensity->data()->at(index + 1)->key) / 2 : it->key;
    return mPlot->mapTo(this, QPointF(mPlot->xAxis->coordToPixel(key), mPlot->yAxis->coordToPixel(it->value)));
}

QPointF THyetographChart::barPosition(int index) const
{
    const QRect bar = mOverall->barPixelRect(index);
    if (bar.isNull())
        return {};
    // The free end: the bars hang from the top, so that is the bottom edge.
    const bool hangs = mPlot->yAxis2->rangeReversed();
    return mPlot->mapTo(this, QPointF(bar.center().x(), hangs ? bar.bottom() : bar.top()));
}

QImage THyetographChart::grabPicture() const
{
    syncPlotGeometry();
    if (mReplotPending || !isVisible())
        mPlot->replot(QCustomPlot::rpImmediateRefresh);
    return const_cast<THyetographChart *>(this)->grab().toImage().convertToFormat(QImage::Format_RGB888);
}

QImage THyetographChart::renderPicture(QSize size, double scale, bool labelsClearOfPeaks) const
{
    if (size.isEmpty())
        return {};
    syncPlotGeometry();
    const QRect screen = mPlot->viewport();

    // Lay the plot out at the picture's size to learn where its left axis lands.
    auto layOut = [this](const QRect &viewport) {
        mPlot->setViewport(viewport);
        fitLegendColumns(viewport.width());
        QCPLayoutElement *layout = mPlot->plotLayout();
        layout->update(QCPLayoutElement::upPreparation);
        layout->update(QCPLayoutElement::upMargins);
        layout->update(QCPLayoutElement::upLayout);
    };
    layOut(QRect(QPoint(0, 0), size));
    const int axisLeft = mPlot->axisRect()->left();
    std::vector<QRect> labelRects(ChartLabelCount);
    for (int k = 0; k < ChartLabelCount; ++k) {
        mLabels[k]->adjustSize();
        labelRects[k] = QRect(QPoint(axisLeft + mLabelOffsets[k], mLabels[k]->y()), mLabels[k]->size());
    }
    QPoint shift;
    if (labelsClearOfPeaks) {
        std::vector<QRect> shown;
        for (int k = 0; k < ChartLabelCount; ++k)
            if (!mLabels[k]->isHidden())
                shown.push_back(labelRects[k]);
        std::vector<QPointF> peaks;
        for (int g = 0; g < mPlot->graphCount(); ++g) {
            const QCPGraph *graph = mPlot->graph(g);
            if (graph == mIntensityMark || !graph->visible() || graph->data()->isEmpty())
                continue;
            double top = -std::numeric_limits<double>::infinity();
            for (const QCPGraphData &point : *graph->data())
                top = std::max(top, point.value);
            for (const QCPGraphData &point : *graph->data())
                if (point.value >= top / 2)
                    peaks.emplace_back(graph->keyAxis()->coordToPixel(point.key),
                                       graph->valueAxis()->coordToPixel(point.value));
        }
        shift = LabelShiftClearOfPeaks(shown, mPlot->axisRect()->rect(), peaks);
    }
    QPixmap pixmap = mPlot->toPixmap(size.width(), size.height(), scale);
    {
        QPainter painter(&pixmap);
        painter.scale(scale, scale);
        for (int k = 0; k < ChartLabelCount; ++k) {
            QLabel *label = mLabels[k];
            if (label->isHidden())
                continue;
            label->render(&painter, labelRects[k].topLeft() + shift, QRegion(), QWidget::DrawWindowBackground);
        }
    }
    layOut(screen);
    return pixmap.toImage().convertToFormat(QImage::Format_RGB888);
}

} // namespace hyetra
