// The window with design-storm settings: a set of return periods, steps, block storms and the
// intensity unit.
#include "tests/ui/WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <qcustomplot.h>

#include "ui/DataGrid.h"
#include "ui/RainTableModel.h"

using namespace hyetra;
using namespace hyetra::testing;

namespace {

// The text of one of the chart's labels, selected by which.
QString LabelText(TFormHyetra &w, TChartLabel which) { return w.Chart1->label(which)->text(); }

// Triggers the action the way a menu click would; the action is looked up by its object name.
void Trigger(TFormHyetra &w, const char *action) { w.findChild<QAction *>(action)->trigger(); }

class DesignStormWindowTest : public WindowTest {
protected:
    // The start-up model (T = 120) as a set of four storms in 5-minute blocks.
    TFormHyetra &SetWindow()
    {
        // Settings are written straight into the window, then RefreshRainModel recomputes the
        // storms and redraws from them.
        TFormHyetra &w = Window();
        w.DesignStorm.stepMin = 5;
        w.DesignStorm.method = TStormMethod::Block;
        w.DesignStorm.returnPeriods = {2, 5, 10, 50};
        w.RefreshRainModel();
        return w;
    }
};

TEST_F(DesignStormWindowTest, TheSelectorSwitchesTableLabelsAndBars)
{
    TFormHyetra &w = SetWindow();
    // Computing the set must raise no message box.
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_TRUE(w.PanelStormSet->isVisible());
    ASSERT_EQ(w.ComboBox_ReturnPeriod->count(), 4);
    EXPECT_EQ(w.ComboBox_ReturnPeriod->itemText(3), "P=50年");

    // Each storm: its P, 24 blocks whose last ends the storm, and H = D(T) for P = 2.
    const struct {
        int index;
        const char *labelP;
    } cases[] = {{0, "重现期   P=2年"}, {2, "重现期   P=10年"}, {3, "重现期   P=50年"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.labelP);
        w.ComboBox_ReturnPeriod->setCurrentIndex(c.index);
        // Choosing a storm in the selector also moves the summary table to its row.
        EXPECT_EQ(w.GridStormSummary->currentRow(), c.index);
        EXPECT_EQ(LabelText(w, Label_P), c.labelP);
        // 120 minutes in 5-minute blocks: 24 rows, row k showing minute 5 × k, so row 3 shows
        // "15".
        ASSERT_EQ(w.GridModel->rowCount(), 24);
        EXPECT_EQ(w.GridModel->cellText(3, 0), "15");
        // The cumulative depth in the last row is the storm's total H, which both the label and
        // the summary must show.
        const QString H = w.GridModel->cellText(23, 2);
        EXPECT_EQ(LabelText(w, Label_Overall_Rainfall), "降雨总量H=" + H + "mm");
        EXPECT_EQ(w.GridStormSummary->item(c.index, 1)->text(), H);
        EXPECT_EQ(w.Chart1->pointCount(), 24);
        // The three other return periods are drawn as extra curves beside the selected storm's
        // bars.
        EXPECT_EQ(w.Chart1->otherCurveCount(), 3);
    }
    w.ComboBox_ReturnPeriod->setCurrentIndex(0);
    // The same total as the SWMM export's 5-minute block case for P = 2.
    EXPECT_EQ(w.GridModel->cellText(23, 2), "60.2284");
    // The model keeps its own P's totals whatever is shown.
    w.ComboBox_ReturnPeriod->setCurrentIndex(3);
    EXPECT_EQ(w.RainModel.Storm_RepeatYear, 2);
    EXPECT_NEAR(w.RainModel.Strom_Overall_Rainfall, 60.2284, 5e-5);

    // A summary row picks its storm too; a refresh keeps the P shown.
    w.GridStormSummary->setCurrentCell(1, 2);
    EXPECT_EQ(w.ComboBox_ReturnPeriod->currentIndex(), 1);
    w.RefreshRainModel();
    EXPECT_EQ(LabelText(w, Label_P), "重现期   P=5年");
}

TEST_F(DesignStormWindowTest, TheSummaryShowsEveryPWhole)
{
    TFormHyetra &w = SetWindow();
    // Lets pending layout events run so the table's geometry is final before it is measured.
    QApplication::processEvents();
    ASSERT_EQ(w.GridStormSummary->rowCount(), 4);
    double previousDepth = 0;
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(w.GridStormSummary->item(row, 0)->text(), QString::number(w.DesignStorm.returnPeriods[row]));
        const double depth = w.GridStormSummary->item(row, 1)->text().toDouble();
        EXPECT_GT(depth, previousDepth) << row; // a rarer storm is deeper
        previousDepth = depth;
        // Average below peak, both intensities in mm/min.
        EXPECT_LT(w.GridStormSummary->item(row, 2)->text().toDouble(), w.GridStormSummary->item(row, 3)->text().toDouble());
        // Average intensity is the depth over T = 120 minutes, in mm/min.
        EXPECT_NEAR(w.GridStormSummary->item(row, 2)->text().toDouble(), depth / 120, 1e-4);
    }
    // Every row and every column in view, without scrolling.
    const QRect view = w.GridStormSummary->viewport()->rect();
    // The bottom-right cell, row 3 and column 3; if it lies inside the viewport, no scrolling is
    // needed to see the table.
    const QRect lastCell = w.GridStormSummary->visualRect(w.GridStormSummary->model()->index(3, 3));
    EXPECT_TRUE(view.contains(lastCell)) << lastCell.right() << " " << view.right();
}

TEST_F(DesignStormWindowTest, CurvesAreStepsInBlockModeAndLinesOtherwise)
{
    TFormHyetra &w = Window();
    const struct {
        double step;
        TStormMethod method;
        std::vector<double> periods;
        QCPGraph::LineStyle style;
        int others;
        bool legend;
    } cases[] = {
        {5, TStormMethod::Block, {2, 5, 10, 50}, QCPGraph::lsStepLeft, 3, true},
        {5, TStormMethod::Block, {}, QCPGraph::lsStepLeft, 0, false},
        {5, TStormMethod::Point, {2, 5}, QCPGraph::lsLine, 1, true},
        {1, TStormMethod::Point, {}, QCPGraph::lsLine, 0, false},
    };
    // The cases run one after another on the same window, each replacing the settings of the one
    // before.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.periods.size()) + (c.method == TStormMethod::Block ? " block" : " point"));
        w.DesignStorm.stepMin = c.step;
        w.DesignStorm.method = c.method;
        w.DesignStorm.returnPeriods = c.periods;
        w.RefreshRainModel();
        QCustomPlot *plot = w.Chart1->plot();
        EXPECT_EQ(plot->graph(0)->lineStyle(), c.style);
        EXPECT_EQ(w.Chart1->otherCurveCount(), c.others);
        EXPECT_EQ(plot->legend->visible(), c.legend);
        // The legend lists the selected storm and each other curve, and is hidden when there is
        // only one storm.
        EXPECT_EQ(plot->legend->itemCount(), c.legend ? c.others + 1 : 0);
        // The legend stands below the plot, clear of every bar and curve.
        w.Chart1->replotNow();
        if (c.legend) {
            EXPECT_FALSE(plot->legend->outerRect().intersects(plot->axisRect()->rect()));
            EXPECT_GT(plot->legend->outerRect().height(), 0);
        }
        // The storm-set panel appears only when more than one storm is computed.
        EXPECT_EQ(w.PanelStormSet->isVisible(), c.others > 0);
    }
    // Back at the defaults: the one-minute table.
    EXPECT_EQ(w.GridModel->rowCount(), 121);
    EXPECT_EQ(w.GridModel->cellText(120, 2), "60.6345");
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(DesignStormWindowTest, HoverAndClicksLinkRowsNotMinutes)
{
    TFormHyetra &w = SetWindow();
    w.Chart1->replotNow();
    // The argument is a point index, not a minute: point 9 is row 9, at minute 45.
    w.Chart1MouseMove(9);
    EXPECT_EQ(w.GridData->currentIndex().row(), 9);
    EXPECT_EQ(w.GridModel->cellText(9, 0), "45");
    EXPECT_EQ(w.Chart1->markedPoint(), 9);

    // Row 5 (minute 25) marks block 5.
    w.GridData->setCurrentIndex(w.GridModel->index(5, 1));
    EXPECT_EQ(w.Chart1->markedPoint(), 5);
    // Clicking the depth series' point 20 selects row 20 and marks the same point.
    w.Series_Overall_RainfallClick(20);
    EXPECT_EQ(w.GridData->currentIndex().row(), 20);
    EXPECT_EQ(w.Chart1->markedPoint(), 20);

    // The mouse over the middle of a step finds it, on the selected storm's curve.
    w.ComboBox_ReturnPeriod->setCurrentIndex(3);
    w.Chart1->replotNow();
    QWidget *plot = w.Chart1->plot();
    for (const int block : {0, 9, 23}) {
        // intensityPointPosition gives a point in the chart's coordinates; mapFrom turns it into
        // the plot widget's coordinates before the mouse is moved there.
        QTest::mouseMove(plot, plot->mapFrom(w.Chart1, w.Chart1->intensityPointPosition(block).toPoint()));
        EXPECT_EQ(w.GridData->highlightedRow(), block);
    }
}

TEST_F(DesignStormWindowTest, FractionalStepsShowTheirTimes)
{
    TFormHyetra &w = Window();
    w.DesignStorm.stepMin = 2.5;
    w.RefreshRainModel();
    // 120 minutes in 2.5-minute steps is 48 steps, plus the row at 0: 49 rows.
    ASSERT_EQ(w.GridModel->rowCount(), 49);
    EXPECT_EQ(w.GridModel->cellText(0, 0), "00");
    EXPECT_EQ(w.GridModel->cellText(1, 0), "2.5");
    // Whole minutes are padded to two digits, while a fractional time like 2.5 is written as it
    // is.
    EXPECT_EQ(w.GridModel->cellText(2, 0), "05");
    EXPECT_EQ(w.GridModel->cellText(48, 0), "120");
}

TEST_F(DesignStormWindowTest, TheIntensityUnitConvertsTableLabelsAndAxis)
{
    const struct {
        const char *stored;
        const char *header;
        double factor;
        const char *unit;
    } cases[] = {
        {"mm/min", "降雨强度\n(mm/min)", 1, "mm/min"},
        {"mm/h", "降雨强度\n(mm/h)", 60, "mm/h"},
        {"L/s/hm2", "降雨强度\n(L/(s·hm²))", 167, "L/(s·hm²)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Destroys the previous window so that the next Window() reads the options file just
        // written.
        window.reset();
        WriteOptions(QByteArray("[OPTIONS]\r\nIntensityUnit=") + c.stored + "\r\n");
        TFormHyetra &w = Window();
        // Every heading names its unit; depths and times keep theirs whatever the intensity's.
        EXPECT_EQ(w.GridModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "时间\n(min)");
        EXPECT_EQ(w.GridModel->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), c.header);
        EXPECT_EQ(w.GridModel->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "降雨总量\n(mm)");
        const double peak = w.RainfallPoints->at(48).Rainfall_Intensity;
        // The shown intensity is the model's value in mm/min times the unit's factor.
        EXPECT_NEAR(w.GridModel->cellText(48, 1).toDouble(), peak * c.factor, 5e-5);
        EXPECT_EQ(w.GridModel->cellText(120, 2), "60.6345"); // depths stay in mm
        EXPECT_TRUE(LabelText(w, Label_Average_Rainfall_Intensity).endsWith(c.unit));
        EXPECT_EQ(w.Chart1->plot()->yAxis->label(), QString("降雨强度(%1)").arg(c.unit));
        EXPECT_DOUBLE_EQ(w.Chart1->plot()->graph(0)->data()->at(48)->value, peak * c.factor);
        // The left axis is scaled to twice the peak intensity, in the shown unit.
        EXPECT_DOUBLE_EQ(w.Chart1->leftAxisMaximum(), 2 * peak * c.factor);
    }
}

TEST_F(DesignStormWindowTest, RainModelFilesKeepTheSettings)
{
    TFormHyetra &w = SetWindow();
    // Settings away from their defaults, so the round trip proves they are written and read back.
    w.DesignStorm.qForm = true;
    w.DesignStorm.aq = 1602.88;
    desktop.fileAnswers = {{Path("set.txt"), 1}};
    Trigger(w, "Menu_SaveAs1");
    // A copy taken before the window is destroyed, to compare with what the new window reads back.
    const TDesignStormSettings saved = w.DesignStorm;

    window.reset();
    TFormHyetra &opened = Window();
    // A fresh window starts without the storm set, so the panel appears only after the file is
    // opened.
    EXPECT_FALSE(opened.PanelStormSet->isVisible());
    desktop.fileAnswers = {{Path("set.txt"), 1}};
    Trigger(opened, "Menu_Open1");
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_EQ(opened.DesignStorm, saved);
    EXPECT_EQ(opened.ComboBox_ReturnPeriod->count(), 4);
    // The opened window shows the same P = 2 total as before it was saved.
    EXPECT_EQ(opened.GridModel->cellText(23, 2), "60.2284");
}

} // namespace
