// The hyetograph chart widget: series, axes, labels, hover and click, pictures.
#include "chart/HyetographChart.h"

#include <QContextMenuEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "export/ChartPicture.h"

namespace hyetra {
namespace {

// A start-up-like storm: 121 minutes, a sharp peak at minute 48, depth summed minute by minute.
TRainfallPoints StormPoints(int minutes = 120)
{
    TRainfallPoints points;
    double depth = 0;
    for (int k = 0; k <= minutes; ++k) {
        const double intensity = 0.5 + 2.5 / (1.0 + std::abs(k - 48) / 4.0);
        depth += intensity;
        points.push_back({double(k), intensity, depth});
    }
    return points;
}

double MaxIntensity(const TRainfallPoints &points)
{
    double m = 0;
    for (const auto &p : points)
        m = std::max(m, p.Rainfall_Intensity);
    return m;
}

// Converts to one pixel format so a grabbed widget and a chart picture can be compared pixel for
// pixel, whatever format each was produced in.
QImage Rgb(const QImage &image) { return image.convertToFormat(QImage::Format_RGB888); }

// A plain mouse move, as a mouse with no button held produces it.
void MoveMouse(QWidget *widget, QPointF pos)
{
    // The event is delivered synchronously to the widget and the real cursor never moves, so the
    // chart sees only the position given.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Offset of the first place in `picture` where `part` appears pixel for pixel, searched along
// row `top`; -1 when it does not.
int FindAlongRow(const QImage &picture, const QImage &part, int top)
{
    // Only the row `top` is searched, so the part must sit at exactly that height; x runs only
    // while the whole part still fits across the picture, and the first match from the left wins.
    const QImage a = Rgb(picture), b = Rgb(part);
    for (int x = 0; x + b.width() <= a.width(); ++x)
        if (a.copy(x, top, b.width(), b.height()) == b)
            return x;
    return -1;
}

// Each test starts from a fresh 579 x 455 chart holding the 121 start-up points, with every label
// shown; the tests' expected label tops and offsets are measured on this layout.
class ChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Point k has intensity 0.5 + 2.5 / (1 + |k - 48| / 4): 3.0 at minute 48 and 1.75 at
        // minute 52. Depth is summed before the point is stored, so point 0 already carries its
        // own minute, about 0.692.
        points = StormPoints();
        depth = points.back().Overall_Rainfall;
        chart.resize(579, 455);
        chart.setPoints(points);
        // Twice the peak intensity and twice the final depth leave the curve and the bars well
        // inside their axes.
        chart.setAxisMaxima(2 * MaxIntensity(points), 2 * depth);
        for (int k = 0; k < ChartLabelCount; ++k)
            chart.label(TChartLabel(k))->show();
    }

    // The replot after exposure lays out the axis rect, so the pixel positions that hover, click
    // and drag tests compute match what is on screen.
    void Show()
    {
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        chart.replotNow();
    }

    QCustomPlot *Plot() const { return chart.plot(); }
    // intensityPointPosition and barPosition are in chart coordinates, while mouse events go to
    // the plot widget, so each position is mapped into the plot first.
    QPoint PlotPos(QPointF chartPos) const { return Plot()->mapFrom(&chart, chartPos.toPoint()); }
    int AxisLeft() const { return Plot()->axisRect()->left(); }

    // Press, a single move and release, all in the label's own coordinates from a grip inside it;
    // the drag therefore moves the label by exactly `by`.
    void DragLabel(TChartLabel which, QPoint by, Qt::MouseButton button = Qt::LeftButton)
    {
        QLabel *l = chart.label(which);
        const QPoint grip(5, 5);
        QTest::mousePress(l, button, {}, grip);
        QTest::mouseMove(l, grip + by);
        QTest::mouseRelease(l, button, {}, grip + by);
    }

    TRainfallPoints points;
    double depth = 0;
    THyetographChart chart;
};

TEST_F(ChartTest, BothSeriesHoldThePointsAtTheirMinutes)
{
    ASSERT_EQ(chart.pointCount(), 121);
    // The bars are the first plottable and the intensity curve the first graph; other tests rely
    // on this same order.
    auto *bars = qobject_cast<QCPBars *>(Plot()->plottable(0));
    QCPGraph *line = Plot()->graph(0);
    ASSERT_NE(bars, nullptr);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(bars->data()->size(), 121);
    for (int k : {0, 48, 120}) {
        EXPECT_EQ(line->data()->at(k)->key, k);
        EXPECT_EQ(line->data()->at(k)->value, points[k].Rainfall_Intensity);
        EXPECT_EQ(bars->data()->at(k)->key, k);
        EXPECT_EQ(bars->data()->at(k)->value, points[k].Overall_Rainfall);
    }
    // The curve against the left axis, the bars against the inverted right axis.
    EXPECT_EQ(line->valueAxis(), Plot()->yAxis);
    EXPECT_EQ(bars->valueAxis(), Plot()->yAxis2);
    EXPECT_TRUE(Plot()->yAxis2->rangeReversed());
    EXPECT_FALSE(Plot()->yAxis->rangeReversed());

    // Clearing must empty the bar series, not only the chart's own count.
    chart.clearPoints();
    EXPECT_EQ(chart.pointCount(), 0);
    EXPECT_TRUE(bars->data()->isEmpty());
}

TEST_F(ChartTest, AxisMaximaAreTheCallersAndStayAcrossRefills)
{
    THyetographChart fresh;
    // A chart that was never given maxima reports 9999 on both axes, and the right axis is drawn
    // up to it.
    EXPECT_EQ(fresh.leftAxisMaximum(), 9999);
    EXPECT_EQ(fresh.rightAxisMaximum(), 9999);
    EXPECT_EQ(fresh.plot()->yAxis2->range().upper, 9999);

    const double left = 2 * MaxIntensity(points), right = 2 * depth;
    EXPECT_EQ(chart.leftAxisMaximum(), left);
    EXPECT_EQ(chart.rightAxisMaximum(), right);
    // Refilling with a shorter storm must not recompute the maxima; they stay the caller's until
    // setAxisMaxima is called again.
    chart.setPoints(StormPoints(60));
    chart.replotNow();
    EXPECT_EQ(chart.leftAxisMaximum(), left);
    EXPECT_EQ(chart.rightAxisMaximum(), right);
    EXPECT_EQ(Plot()->yAxis->range(), QCPRange(0, left));
    EXPECT_EQ(Plot()->yAxis2->range(), QCPRange(0, right));

    // An all-dry storm has maxima of 0: kept as asked, drawn over 0..1.
    chart.setAxisMaxima(0, 0);
    EXPECT_EQ(chart.rightAxisMaximum(), 0);
    EXPECT_EQ(Plot()->yAxis2->range(), QCPRange(0, 1));
}

TEST_F(ChartTest, SeriesVisibilityFollowsTheSwitches)
{
    const struct {
        bool overall, intensity;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto &c : cases) {
        chart.setSeriesVisible(c.overall, c.intensity);
        EXPECT_EQ(chart.overallVisible(), c.overall);
        EXPECT_EQ(chart.intensityVisible(), c.intensity);
        EXPECT_EQ(Plot()->plottable(0)->visible(), c.overall);
        EXPECT_EQ(Plot()->graph(0)->visible(), c.intensity);
    }
}

TEST_F(ChartTest, LabelsStartAnchoredToTheLeftAxis)
{
    chart.replotNow();
    // Label tops follow the label order, 23 pixels apart after the first and 22 after the rest,
    // each 25 pixels right of the left axis.
    const int tops[] = {95, 118, 140, 162, 184};
    for (int k = 0; k < ChartLabelCount; ++k) {
        QLabel *l = chart.label(TChartLabel(k));
        EXPECT_EQ(chart.labelOffset(TChartLabel(k)), 25);
        EXPECT_EQ(l->x(), AxisLeft() + 25);
        EXPECT_EQ(l->y(), tops[k]);
        EXPECT_EQ(l->toolTip(), QStringLiteral("按住拖动调整位置"));
        EXPECT_TRUE(l->font().bold());
        EXPECT_EQ(l->parentWidget(), Plot());
    }
}

TEST_F(ChartTest, DraggedLabelKeepsItsOffsetWhenTheAxisMoves)
{
    Show();
    QLabel *t = chart.label(Label_T);
    DragLabel(Label_T, QPoint(30, 12));
    // The start offset of 25 plus the 30-pixel drag gives 55, and Label_T's top of 118 plus 12
    // gives 130.
    EXPECT_EQ(chart.labelOffset(Label_T), 55);
    EXPECT_EQ(t->x(), AxisLeft() + 55);
    EXPECT_EQ(t->y(), 118 + 12);

    // After a resize only x is tied to the axis; y stays where the drag left it.
    chart.resize(800, 600);
    QApplication::processEvents();
    chart.replotNow();
    EXPECT_EQ(t->x(), AxisLeft() + 55);
    EXPECT_EQ(t->y(), 130);

    // Wider tick labels push the axis right; the label follows.
    const int before = AxisLeft();
    chart.setAxisMaxima(123456789.0, 2 * depth);
    chart.replotNow();
    // Without this check an axis that did not move would let the following expectation pass
    // trivially.
    ASSERT_GT(AxisLeft(), before);
    EXPECT_EQ(t->x(), AxisLeft() + 55);
    // The others were not moved.
    EXPECT_EQ(chart.label(Label_P)->x(), AxisLeft() + 25);
}

TEST_F(ChartTest, OnlyTheLeftButtonDragsALabel)
{
    Show();
    DragLabel(Label_P, QPoint(40, 40), Qt::RightButton);
    EXPECT_EQ(chart.labelOffset(Label_P), 25);
    EXPECT_EQ(chart.label(Label_P)->y(), 95);

    // A label may go anywhere, even past the chart's left edge.
    DragLabel(Label_P, QPoint(-AxisLeft() - 100, 0));
    // No clamping is applied: the offset becomes 25 minus the full distance dragged, even when
    // that is negative.
    EXPECT_EQ(chart.labelOffset(Label_P), 25 - AxisLeft() - 100);
}

TEST_F(ChartTest, DraggedLabelPassesOverLaterLabelsAndStaysOnTop)
{
    Show();
    QLabel *p = chart.label(Label_P);
    DragLabel(Label_P, QPoint(10, 118 - 95)); // onto 降雨历时, made after it
    chart.replotNow();
    const QRect dropped(Plot()->mapTo(&chart, p->pos()), p->size());
    // The dropped label's area in the picture equals the label's own image, so the label dragged
    // onto Label_T is painted above it.
    EXPECT_EQ(chart.grabPicture().copy(dropped), Rgb(p->grab().toImage()));
}

TEST_F(ChartTest, AtItsMinimumSizeTheTextsStayApartAndTheLabelsInsideThePlot)
{
    // The widest label texts of the start-up storm at 8 decimals.
    chart.setLabelText(Label_Overall_Rainfall, QStringLiteral("降雨总量H=60.63447340mm"));
    chart.setLabelText(Label_Average_Rainfall_Intensity, QStringLiteral("平均雨强i=0.50528728mm/min"));
    // Both widest texts are set before the resize, so the minimum size hint has to account for
    // them.
    chart.resize(chart.minimumSizeHint());
    chart.replotNow();

    const QRect plotArea = Plot()->axisRect()->rect();
    for (int k = 0; k < ChartLabelCount; ++k) {
        const QRect label = chart.label(TChartLabel(k))->geometry();
        EXPECT_TRUE(plotArea.contains(label)) << k;
        for (int other = k + 1; other < ChartLabelCount; ++other)
            EXPECT_FALSE(label.intersects(chart.label(TChartLabel(other))->geometry())) << k << " " << other;
    }

    // Along each axis the tick texts come in order of their values, none touching the next.
    for (QCPAxis *axis : {Plot()->xAxis, Plot()->yAxis, Plot()->yAxis2}) {
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> texts = axis->tickVectorLabels();
        const QFontMetrics metrics(axis->tickLabelFont());
        ASSERT_GE(ticks.size(), 3) << axis->label().toStdString();
        // On a vertical axis that is not reversed, a larger value sits at a smaller pixel y, so
        // the step is negated there; the reversed right axis and the x axis already grow in the
        // positive direction.
        const bool upwards = axis->orientation() == Qt::Vertical && !axis->rangeReversed();
        for (qsizetype i = 0; i + 1 < ticks.size(); ++i) {
            const double step = axis->coordToPixel(ticks[i + 1]) - axis->coordToPixel(ticks[i]);
            // Horizontal tick texts are centred on their ticks, so neighbours need half of each
            // text's width; vertical ones need one line height.
            const double room = axis->orientation() == Qt::Horizontal
                                    ? (metrics.horizontalAdvance(texts[i]) + metrics.horizontalAdvance(texts[i + 1])) / 2.0
                                    : metrics.height();
            EXPECT_GT(upwards ? -step : step, room) << axis->label().toStdString() << " " << texts[i].toStdString();
        }
    }
}

TEST_F(ChartTest, TheAxisTitlesShareOneFont)
{
    // The book's picture shows the intensity and the depth titles side by side: a serif face on
    // one of them reads as a mistake.
    const QFont left = Plot()->yAxis->labelFont();
    for (QCPAxis *axis : {Plot()->xAxis, Plot()->yAxis2}) {
        EXPECT_EQ(axis->labelFont().toString().toStdString(), left.toString().toStdString())
            << axis->label().toStdString();
        // The resolved family is compared as well as the requested font, because two different
        // requests can fall back to different faces.
        EXPECT_EQ(QFontInfo(axis->labelFont()).family().toStdString(), QFontInfo(left).family().toStdString())
            << axis->label().toStdString();
    }
}

TEST_F(ChartTest, HoverFindsTheCurvePointThenTheBarOrNothing)
{
    Show();
    QSignalSpy hovered(&chart, &THyetographChart::pointHovered);

    // One pixel off the point still counts as a hit, and a single move emits exactly one signal
    // carrying the point's index.
    MoveMouse(Plot(), PlotPos(chart.intensityPointPosition(40)) + QPoint(1, -1));
    ASSERT_EQ(hovered.count(), 1);
    EXPECT_EQ(hovered.takeFirst().at(0).toInt(), 40);
    EXPECT_EQ(chart.markedPoint(), 40);

    // Just above the end of bar 10, far from the curve.
    const QPoint barEnd = PlotPos(chart.barPosition(10));
    // The right axis is reversed, so a bar hangs down from the top; three pixels above its lower
    // end is still inside the bar.
    MoveMouse(Plot(), barEnd - QPoint(0, 3));
    EXPECT_EQ(hovered.takeFirst().at(0).toInt(), 10);

    // Half-way between minutes 100 and 101, between the bars' ends and the curve.
    const QPointF a = PlotPos(chart.intensityPointPosition(100)), b = PlotPos(chart.intensityPointPosition(101));
    // The x position lies midway between the two curve points, and the y position midway between
    // bar 100's end and the curve, so neither series is under the mouse.
    const QPoint empty(int((a.x() + b.x()) / 2), (PlotPos(chart.barPosition(100)).y() + int(a.y())) / 2);
    MoveMouse(Plot(), empty);
    EXPECT_EQ(hovered.takeFirst().at(0).toInt(), -1);
    EXPECT_EQ(chart.markedPoint(), -1);

    // Leaving the chart straight from a point, with no last move over empty chart.
    MoveMouse(Plot(), PlotPos(chart.intensityPointPosition(40)));
    hovered.clear();
    // A Leave sent to the chart must clear the mark and report -1 once, even though the last move
    // was over a point.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chart, &leave);
    ASSERT_EQ(hovered.count(), 1);
    EXPECT_EQ(hovered.takeFirst().at(0).toInt(), -1);
    EXPECT_EQ(chart.markedPoint(), -1);

    // A hidden curve is not hovered.
    chart.setSeriesVisible(true, false);
    chart.replotNow();
    MoveMouse(Plot(), PlotPos(chart.intensityPointPosition(40)));
    EXPECT_EQ(hovered.takeFirst().at(0).toInt(), -1);
}

TEST_F(ChartTest, HoverStaysCheapAndExactOnAMillionPoints)
{
    // The storm has 1,000,000 points, yet the peak stays at minute 48 with intensity 3.0, hence
    // the left maximum of 6; only the reported index is checked here, not the time taken.
    const TRainfallPoints many = StormPoints(999999);
    chart.setPoints(many);
    chart.setAxisMaxima(2 * 3.0, 2 * many.back().Overall_Rainfall);
    Show();
    QSignalSpy hovered(&chart, &THyetographChart::pointHovered);
    // Point 48 is the peak: alone above its neighbours however dense the data.
    MoveMouse(Plot(), PlotPos(chart.intensityPointPosition(48)));
    EXPECT_EQ(hovered.takeFirst().at(0).toInt(), 48);
}

TEST_F(ChartTest, LeftClickOnABarReportsIt)
{
    Show();
    QSignalSpy clicked(&chart, &THyetographChart::barClicked);
    // Bar 0 is under a pixel long; a click at its end still hits it.
    const QPoint bar0 = PlotPos(chart.barPosition(0));
    // Right clicks are ignored, so the count must still be zero before the left click.
    QTest::mouseClick(Plot(), Qt::RightButton, {}, bar0);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(Plot(), Qt::LeftButton, {}, bar0);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).toInt(), 0);

    // Ten pixels above the lower end of a hanging bar is inside the bar.
    const QPoint bar70 = PlotPos(chart.barPosition(70)) - QPoint(0, 10);
    QTest::mouseClick(Plot(), Qt::LeftButton, {}, bar70);
    EXPECT_EQ(clicked.takeFirst().at(0).toInt(), 70);

    // Below the bar's end is no bar.
    QTest::mouseClick(Plot(), Qt::LeftButton, {}, PlotPos(chart.barPosition(70)) + QPoint(0, 10));
    // The earlier takeFirst emptied the spy, so zero means this click reported nothing at all.
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(ChartTest, MarkedPointIsDrawnAndCleared)
{
    // First as the window's chart is at start, painted once and not replotted since, then after
    // a replot.
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    for (const bool replotted : {false, true}) {
        SCOPED_TRACE(replotted ? "replotted" : "first paint only");
        if (replotted)
            chart.replotNow();
        const QPoint marker = chart.intensityPointPosition(15).toPoint();
        // Looks for a strongly red pixel in a 13 x 13 square around the marked point; the marker
        // position and the grabbed picture both use chart coordinates.
        auto redNear = [&](const QImage &picture) {
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx) {
                    const QColor c = picture.pixelColor(marker + QPoint(dx, dy));
                    if (c.red() > 180 && c.green() < 60 && c.blue() < 60)
                        return true;
                }
            return false;
        };
        EXPECT_FALSE(redNear(chart.grabPicture()));
        chart.markPoint(15);
        EXPECT_EQ(chart.markedPoint(), 15);
        EXPECT_TRUE(redNear(chart.grabPicture()));
        chart.markPoint(-1);
        EXPECT_FALSE(redNear(chart.grabPicture()));
        // Indices run from 0 to 120, so 121 lies beyond the points and leaves no point marked.
        chart.markPoint(121); // beyond the points
        EXPECT_EQ(chart.markedPoint(), -1);
    }
}

TEST_F(ChartTest, RightClickShowsThePopupMenu)
{
    Show();
    QMenu menu;
    menu.addAction(QStringLiteral("显示总降雨量数据"));
    chart.setPopupMenu(&menu);
    // A right click on a label opens the same menu as one on the plot; the menu is hidden after
    // each target so the next check starts from a closed menu.
    for (QWidget *target : {static_cast<QWidget *>(Plot()), static_cast<QWidget *>(chart.label(Label_r))}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), target->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(target, &event);
        EXPECT_TRUE(menu.isVisible());
        menu.hide();
    }
}

TEST_F(ChartTest, GrabbedPictureIsTheChartAsShownWithItsLabels)
{
    Show();
    DragLabel(Label_Overall_Rainfall, QPoint(120, 60));
    QLabel *h = chart.label(Label_Overall_Rainfall);
    const QImage picture = chart.grabPicture();
    EXPECT_EQ(picture.size(), chart.size());
    // The grab comes back in RGB888, which is why only the label's image needs converting before
    // comparison.
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    const QPoint at = Plot()->mapTo(&chart, h->pos());
    EXPECT_EQ(picture.copy(QRect(at, h->size())), Rgb(h->grab().toImage()));
    // A hidden label is not in the picture.
    h->hide();
    // Once the label is hidden, its area in the picture shows the chart behind it rather than the
    // label.
    EXPECT_NE(chart.grabPicture().copy(QRect(at, h->size())), Rgb(h->grab().toImage()));
}

TEST_F(ChartTest, RenderedPictureLaysTheChartOutAtItsOwnSize)
{
    Show();
    DragLabel(Label_T, QPoint(30, 0));
    const QSize screenSize = chart.size();
    const QPoint labelPos = chart.label(Label_T)->pos();

    // Rendering at another size must leave the widget's size, the label's offset and position, and
    // the plot's viewport exactly as they were.
    const QImage book = chart.renderPicture(QSize(553, 400));
    EXPECT_EQ(book.size(), QSize(553, 400));
    EXPECT_EQ(chart.size(), screenSize);
    EXPECT_EQ(chart.labelOffset(Label_T), 55);
    EXPECT_EQ(chart.label(Label_T)->pos(), labelPos);
    EXPECT_EQ(Plot()->viewport(), Plot()->rect());

    // The same chart shown at 553 x 400 looks the same, labels included.
    THyetographChart small;
    small.resize(553, 400);
    small.setPoints(points);
    small.setAxisMaxima(2 * MaxIntensity(points), 2 * depth);
    small.label(Label_T)->show();
    small.replotNow();
    const int smallAxisLeft = small.plot()->axisRect()->left();
    const QImage label = Rgb(chart.label(Label_T)->grab().toImage());
    // In the rendered picture the label sits 55 pixels right of the axis that a chart really sized
    // 553 x 400 lays out, so offsets are kept relative to the axis and not as absolute pixels.
    EXPECT_EQ(FindAlongRow(book, label, 118), smallAxisLeft + 55);

    // And the on-screen chart is drawn as before.
    chart.replotNow();
    EXPECT_EQ(chart.label(Label_T)->x(), AxisLeft() + 55);
}

TEST(ChartPictureUnshown, PicturesWorkForAChartThatWasNeverShown)
{
    THyetographChart chart;
    chart.resize(579, 455);
    chart.setPoints(StormPoints());
    chart.setAxisMaxima(6, 300);
    chart.setLabelText(Label_P, QStringLiteral("重现期   P=2年"));
    chart.label(Label_P)->show();
    const QImage label = Rgb(chart.label(Label_P)->grab().toImage());

    const QImage screen = chart.grabPicture();
    EXPECT_EQ(screen.size(), QSize(579, 455));
    EXPECT_EQ(FindAlongRow(screen, label, 95), chart.plot()->axisRect()->left() + 25);

    const QImage book = chart.renderPicture(QSize(553, 400));
    EXPECT_EQ(book.size(), QSize(553, 400));
    // Any match right of 25 pixels shows the label was found in the render; a result of -1 would
    // fail.
    EXPECT_GT(FindAlongRow(book, label, 95), 25);
    // Producing either picture must not show the widget.
    EXPECT_FALSE(chart.isVisible());
}

TEST(ChartPictureUnshown, ASetsLegendTakesMoreRowsRatherThanCutTheNames)
{
    THyetographChart chart;
    chart.setPoints(StormPoints());
    chart.setAxisMaxima(6, 300);
    QStringList names;
    for (const char *period : {"1", "2", "3", "5", "10", "20", "30", "50", "100"})
        names << QStringLiteral("P=%1年").arg(QLatin1String(period));
    // Nine copies of the same storm, one per return-period name.
    chart.setStormCurves(std::vector<TRainfallPoints>(static_cast<std::size_t>(names.size()), StormPoints()), names, 0);
    const QCPLegend *legend = chart.plot()->legend;
    // The row count, and whether every name has the room it needs.
    const auto laidOut = [&](int width) {
        chart.resize(width, 400);
        chart.replotNow();
        bool whole = true;
        int rows = 0;
        for (int k = 0; k < legend->itemCount(); ++k)
            if (const QCPAbstractLegendItem *item = legend->item(k)) {
                whole = whole && item->outerRect().width() >= item->minimumOuterSizeHint().width();
                // A row is counted only by comparing each item's top with the first item's, so the
                // result is 1 or 2 and never more.
                rows = std::max(rows, static_cast<int>(item->outerRect().top() != legend->item(0)->outerRect().top()) + 1);
            }
        return std::pair{rows, whole};
    };
    EXPECT_EQ(laidOut(1400), std::pair(1, true)); // a wide chart keeps one row
    EXPECT_EQ(laidOut(553), std::pair(2, true));  // the book's width
    // Widening the chart again must return the legend to a single row, so the layout is not stuck
    // at the narrow result.
    EXPECT_EQ(laidOut(1400), std::pair(1, true));
}

TEST_F(ChartTest, SavedPicturesDecodeToTheGrabbedPixels)
{
    Show();
    const QImage picture = chart.grabPicture();
    QTemporaryDir dir;
    for (const char *name : {"chart.bmp", "chart.png"}) {
        const std::string path = dir.filePath(name).toStdString();
        ASSERT_TRUE(WriteChartPicture(picture, path));
        // The saved file is decoded and converted back to RGB888, and must match the grab exactly
        // for both BMP and PNG.
        EXPECT_EQ(Rgb(QImage(QString::fromStdString(path))), picture) << name;
    }
}

} // namespace
} // namespace hyetra
