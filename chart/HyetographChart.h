// The hyetograph chart: rainfall intensity as a curve rising from the bottom (left axis) and
// cumulative depth as bars hanging from the top (inverted right axis), sharing the time axis,
// with five draggable information labels that stay anchored to the left axis.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <QStringList>

#include <array>
#include <memory>
#include <vector>

#include "core/Hyetograph.h"
#include "core/IntensityUnit.h"

class QCustomPlot;
class QCPAxis;
class QCPGraph;
class QLabel;
class QMenu;

namespace hyetra {

class TPaletteBars;

enum TChartLabel {
    Label_P,
    Label_T,
    Label_r,
    Label_Overall_Rainfall,
    Label_Average_Rainfall_Intensity,
};
inline constexpr int ChartLabelCount = 5;

// The colour of a return period's curve, in the set's order; the first is the single curve's.
const QColor &StormColour(int index);

class THyetographChart : public QWidget {
    Q_OBJECT

public:
    explicit THyetographChart(QWidget *parent = nullptr);
    ~THyetographChart() override;

    // Point k goes to both series at x = Time. The points are expected in ascending Time,
    // as the hyetograph computation produces them; a hovered or marked index is a position
    // in this list.
    void setPoints(const TRainfallPoints &points);
    void clearPoints();
    int pointCount() const;

    // The intensity axis shows this unit: its title names it and the curves' values are
    // converted (the points stay in mm/min). Takes effect at the next setPoints.
    void setIntensityUnit(TIntensityUnit unit);
    // Steps: each intensity holds from its point's time to the next point's, the last one to
    // endTime, and the bars stand in the middle of their steps. Off: a line through the points.
    // Takes effect at the next setPoints.
    void setIntensitySteps(bool steps, double endTime = 0);
    bool intensitySteps() const { return mSteps; }
    // A return-period set: every storm's intensity (`curves`, the set's order), the one at
    // `selected` being the curve of setPoints, the others thinner and paler, each in a colour
    // of its own, and a legend naming every curve by `names`. Fewer than two curves: no other
    // curves and no legend. Call after setPoints.
    void setStormCurves(const std::vector<TRainfallPoints> &curves, const QStringList &names, int selected);
    // The curves drawn beside the selected one.
    int otherCurveCount() const { return static_cast<int>(mOtherCurves.size()); }

    void setSeriesVisible(bool overall, bool intensity);
    bool overallVisible() const;
    bool intensityVisible() const;

    // Both value axes start at 0; their maxima are the caller's (9999 until it sets them).
    void setAxisMaxima(double leftMax, double rightMax);
    double leftAxisMaximum() const;
    double rightAxisMaximum() const;
    void replotNow();

    QLabel *label(TChartLabel which) const;
    // Sets the text and fits the label to it (QLabel does not resize itself outside a layout).
    void setLabelText(TChartLabel which, const QString &text);
    // Horizontal distance of the label's left edge from the left axis line, in pixels.
    int labelOffset(TChartLabel which) const;

    // Shown on a right click anywhere on the chart; not owned.
    void setPopupMenu(QMenu *menu);

    // The chart as the screen shows it, at the widget's size, labels included.
    QImage grabPicture() const;
    // The chart laid out at `size`, labels at their offsets from the left axis of that layout
    // and at their own tops. The on-screen chart is left as it was. At a scale above 1 the
    // same layout is drawn with that many times the pixels (for print); with
    // labelsClearOfPeaks the labels move as LabelShiftClearOfPeaks says.
    QImage renderPicture(QSize size, double scale = 1, bool labelsClearOfPeaks = false) const;

    // Pixel centre of point k's marker on the curve, or of the free end of bar k
    // (widget coordinates); for tests and tools that aim at a point.
    QPointF intensityPointPosition(int index) const;
    QPointF barPosition(int index) const;
    // The point shown as hovered, or -1.
    int markedPoint() const;

    QCustomPlot *plot() const { return mPlot; }

    // The smallest size at which the axes' texts stay apart and the labels, at their start
    // places, stay inside the plot.
    QSize minimumSizeHint() const override;

public slots:
    // Shows point k as hovered in both series; -1 clears the mark.
    void markPoint(int index);

signals:
    // On every mouse move over the chart: the point under the mouse (the curve's marker
    // first, then a bar), or -1; -1 too when the mouse leaves the chart.
    void pointHovered(int index);
    // Left button pressed on bar k.
    void barClicked(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpAxes();
    void setUpSeries();
    void setUpLabels();
    void placeLabels();
    // The legend of a set's storms, in a row below the plot.
    void showLegend(bool shown);
    // A set's storms that do not fit one row of the legend at this plot width take more rows.
    void fitLegendColumns(int plotWidth) const;
    void queueReplot();
    // Gives the mark's layer a buffer of its own from the next replot on.
    void useMarkBuffer();
    void syncPlotGeometry() const;
    int intensityIndexAt(const QPointF &pos) const;
    int barIndexAt(const QPointF &pos) const;
    int hitIndexAt(const QPointF &pos) const;
    void invalidateHitIndex();
    void onPlotMouseMove(QMouseEvent *event);
    void onPlotMousePress(QMouseEvent *event);

    struct TColumnIndex;

    QCustomPlot *mPlot = nullptr;
    QCPGraph *mIntensity = nullptr;
    TPaletteBars *mOverall = nullptr;
    QCPGraph *mIntensityMark = nullptr;
    std::vector<QCPGraph *> mOtherCurves;
    double mIntensityFactor = 1; // display units per mm/min
    bool mSteps = false;
    double mStepsEnd = 0;
    int mPointCount = 0;
    std::array<QLabel *, ChartLabelCount> mLabels{};
    std::array<int, ChartLabelCount> mLabelOffsets{};
    QPoint mLabelDragStart; // where the button went down, in the pressed label's coordinates
    QMenu *mPopupMenu = nullptr;
    double mLeftMax = 9999;
    double mRightMax = 9999;
    int mMarkedIndex = -1;
    bool mReplotPending = false;
    mutable std::unique_ptr<TColumnIndex> mLineColumns, mBarColumns;
};

} // namespace hyetra
