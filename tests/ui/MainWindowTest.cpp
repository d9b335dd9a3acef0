/*
 * Drives the main window through the shared window fixture and checks what a person sees and what
 * is stored. It covers the start-up storm's table, chart labels and axis scales, the options file,
 * the series switches, menus, errors and column widths. Options written before the first Window()
 * call apply to the first drawing, and switch changes are written back to the same file. Tests
 * that change the interface language reset the window so Window() builds it again, and they
 * reinstall Chinese at the end because the other tests compare Chinese texts.
 */
#include "tests/ui/WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStyle>
#include <QTest>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "MakerSettings.h"
#include "core/Options.h"
#include "ui/DataGrid.h"
#include "chart/InterfaceFont.h"
#include "chart/InterfaceLanguage.h"
#include "ui/RainTableModel.h"
#include "update/HelpLinks.h"

using namespace hyetra;
using namespace hyetra::testing;

namespace {

QString LabelText(TFormHyetra &w, TChartLabel which) { return w.Chart1->label(which)->text(); }

// Returns what LoadOptions makes of the file on top of a default-constructed TOptions.
TOptions OptionsOnDisk(const QString &path)
{
    TOptions options;
    LoadOptions(path.toStdString(), options);
    return options;
}

// The pixels a cell of `view` needs to show `text` whole: the text, the style's margin on
// either side and the grid line.
int NeededWidth(const QTableView &view, const QString &text)
{
    // The margin is the style's focus-frame margin plus one, on each side, plus one pixel for a
    // shown grid line. With a metric of 2 and a text 50.3 px wide: 51 + 2·3 + 1 = 58.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return static_cast<int>(std::ceil(QFontMetricsF(view.font()).horizontalAdvance(text))) + 2 * margin +
           (view.showGrid() ? 1 : 0);
}

} // namespace

TEST_F(WindowTest, StartsWithTheStartUpHyetograph)
{
    TFormHyetra &w = Window();
    // The address only when the build names one; the unsaved mark's place at the end.
    EXPECT_TRUE(w.windowTitle().startsWith("Hyetra Ver2.02"));
    EXPECT_TRUE(w.windowTitle().endsWith("[*]"));
    // The fullwidth parenthesis that opens the address appears only when the build's WebUrl has a
    // first character.
    EXPECT_EQ(w.windowTitle().contains("（"), *maker::WebUrl != '\0');
    EXPECT_EQ(w.centralWidget()->size(), QSize(800, 480));

    // A 120-minute storm at one-minute steps gives rows for minutes 0 to 120, so 121 rows.
    ASSERT_EQ(w.GridModel->rowCount(), 121);
    EXPECT_EQ(w.GridModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "时间\n(min)");
    EXPECT_EQ(w.GridModel->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "降雨强度\n(mm/min)");
    EXPECT_EQ(w.GridModel->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "降雨总量\n(mm)");
    // The columns' own widths, or a heading's with its unit where a font needs a pixel more.
    const int widths[] = {40, 70, 70};
    // Each column gets the larger of its own width and its heading's size hint.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(w.GridData->columnWidth(column),
                  std::max(widths[column], w.GridData->horizontalHeader()->sectionSizeHint(column)))
            << column;
    EXPECT_EQ(w.GridData->verticalHeader()->defaultSectionSize(), 22);
    for (int row : {0, 7, 48, 120})
        EXPECT_EQ(w.GridModel->cellText(row, 0).toInt(), row);
    // The first time cell is written "00", though it reads as 0 like the others.
    EXPECT_EQ(w.GridModel->cellText(0, 0), "00");
    EXPECT_EQ(w.GridModel->cellText(120, 2), "60.6345");

    EXPECT_EQ(LabelText(w, Label_P), "重现期   P=2年");
    EXPECT_EQ(LabelText(w, Label_T), "降雨历时t=120min");
    EXPECT_EQ(LabelText(w, Label_r), "峰值比例r=0.4");
    EXPECT_EQ(LabelText(w, Label_Overall_Rainfall), "降雨总量H=60.6345mm");
    EXPECT_EQ(LabelText(w, Label_Average_Rainfall_Intensity), "平均雨强i=0.5053mm/min");
    for (int label = 0; label < ChartLabelCount; ++label)
        EXPECT_TRUE(w.Chart1->label(static_cast<TChartLabel>(label))->isVisible());

    EXPECT_EQ(w.Chart1->pointCount(), 121);
    EXPECT_TRUE(w.Chart1->overallVisible());
    EXPECT_TRUE(w.Chart1->intensityVisible());
    // With r = 0.4 of 120 minutes the peak falls at row 48. With both series shown, each axis
    // reaches twice its series' maximum.
    EXPECT_DOUBLE_EQ(w.Chart1->leftAxisMaximum(), 2 * w.RainfallPoints->at(48).Rainfall_Intensity);
    EXPECT_DOUBLE_EQ(w.Chart1->rightAxisMaximum(), 2 * w.RainModel.Strom_Overall_Rainfall);

    // The options file exists with all nine keys after the first start.
    QSettings ini(OptionsPath(), QSettings::IniFormat);
    // The first start writes the options file with all nine keys, the precision at its default of
    // 4.
    ini.beginGroup("OPTIONS");
    EXPECT_EQ(ini.childKeys().size(), 9);
    EXPECT_EQ(ini.value("Precision").toInt(), 4);
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(WindowTest, StoredOptionsApplyFromTheFirstDrawing)
{
    // The keys are written with CRLF endings as the program stores them. "true" for ShowLabel_P is
    // no integer, so that label keeps its default.
    WriteOptions("[OPTIONS]\r\nPrecision=6\r\nShowLabel_T=0\r\nShowLabel_P=true\r\nShowAxis_Overall=0\r\n");
    TFormHyetra &w = Window();
    EXPECT_EQ(w.GridModel->cellText(120, 2), "60.634473");
    EXPECT_EQ(w.GridModel->cellText(48, 1).section('.', 1).size(), 6);
    EXPECT_FALSE(w.Chart1->label(Label_T)->isVisible());
    EXPECT_TRUE(w.Chart1->label(Label_P)->isVisible()); // "true" is not an integer: default
    EXPECT_EQ(LabelText(w, Label_Overall_Rainfall), "降雨总量H=60.634473mm");
    EXPECT_FALSE(w.CheckBox_Overall_Rainfall->isChecked());
    EXPECT_FALSE(w.menu_Overall_Rainfall->isChecked());
    EXPECT_FALSE(w.Chart1->overallVisible());
    // With the depth series hidden, the intensity axis uses 1.1 times its maximum instead of
    // twice.
    EXPECT_DOUBLE_EQ(w.Chart1->leftAxisMaximum(), 1.1 * w.Max_Rainfall_Intensity);
    // The chart keeps unrounded values; only the table rounds.
    EXPECT_NE(w.RainfallPoints->at(48).Rainfall_Intensity,
              std::round(w.RainfallPoints->at(48).Rainfall_Intensity * 1e6) / 1e6);
}

TEST_F(WindowTest, SeriesSwitchesMirrorEachOtherScaleTheAxesAndAreStored)
{
    TFormHyetra &w = Window();
    const double maxI = w.Max_Rainfall_Intensity;
    const double maxH = w.Max_Overall_Rainfall;
    ASSERT_GT(maxI, 0);

    struct Step {
        const char *what;
        std::function<void()> act;
        bool overall, intensity;
        double left, right;
    };
    // Rule traced by the steps: with both series shown each axis is at twice its maximum, and a
    // series shown alone gets 1.1 times. A hidden series' axis keeps what it had, so step four
    // leaves 1.1·maxI and 2·maxH as step three set them.
    const std::vector<Step> steps = {
        {"untick 降雨强度", [&] { w.CheckBox_Rainfall_Intensity->click(); }, true, false, 2 * maxI, 1.1 * maxH},
        {"menu 显示降雨强度数据 again", [&] { w.menu_Rainfall_Intensity->trigger(); }, true, true, 2 * maxI, 2 * maxH},
        {"menu 显示总降雨量数据 off", [&] { w.menu_Overall_Rainfall->trigger(); }, false, true, 1.1 * maxI, 2 * maxH},
        {"both off keeps the maxima", [&] { w.CheckBox_Rainfall_Intensity->click(); }, false, false, 1.1 * maxI, 2 * maxH},
        {"tick 降雨总量", [&] { w.CheckBox_Overall_Rainfall->click(); }, true, false, 1.1 * maxI, 1.1 * maxH},
    };
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(w.CheckBox_Overall_Rainfall->isChecked(), step.overall) << step.what;
        EXPECT_EQ(w.menu_Overall_Rainfall->isChecked(), step.overall) << step.what;
        EXPECT_EQ(w.CheckBox_Rainfall_Intensity->isChecked(), step.intensity) << step.what;
        EXPECT_EQ(w.menu_Rainfall_Intensity->isChecked(), step.intensity) << step.what;
        EXPECT_EQ(w.Chart1->overallVisible(), step.overall) << step.what;
        EXPECT_EQ(w.Chart1->intensityVisible(), step.intensity) << step.what;
        EXPECT_DOUBLE_EQ(w.Chart1->leftAxisMaximum(), step.left) << step.what;
        EXPECT_DOUBLE_EQ(w.Chart1->rightAxisMaximum(), step.right) << step.what;
        // The options file is reread after every step, so each switch writes its state at once.
        const TOptions stored = OptionsOnDisk(OptionsPath());
        EXPECT_EQ(stored.ShowAxis_Overall, step.overall) << step.what;
        EXPECT_EQ(stored.ShowAxis_Intensity, step.intensity) << step.what;
    }
}

// A failed computation shows nothing of the storm before: the table and the chart are empty,
// the inputs' labels are rewritten and the totals' labels hidden.
TEST_F(WindowTest, ComputationErrorClearsTableAndChartAndRewritesLabels)
{
    TFormHyetra &w = Window();
    // A zero duration makes the computation fail, with one error message.
    w.RainModel.Storm_Time = 0;
    w.RefreshRainModel();

    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].kind, "error");
    EXPECT_EQ(desktop.messages[0].caption, "错误");
    EXPECT_TRUE(desktop.messages[0].text.startsWith("出错："));
    EXPECT_EQ(w.GridModel->rowCount(), 0);
    EXPECT_EQ(w.Chart1->pointCount(), 0);
    EXPECT_TRUE(w.RainfallPoints->empty());
    // The duration label is redrawn with the new t and stays visible, while the two total labels,
    // which have no value, are hidden.
    EXPECT_EQ(LabelText(w, Label_T), "降雨历时t=0min");
    EXPECT_TRUE(w.Chart1->label(Label_T)->isVisible());
    EXPECT_FALSE(w.Chart1->label(Label_Overall_Rainfall)->isVisible());
    EXPECT_FALSE(w.Chart1->label(Label_Average_Rainfall_Intensity)->isVisible());
}

TEST_F(WindowTest, ChartAndTableSelectEachOther)
{
    TFormHyetra &w = Window();
    // Hovering point 40 selects and highlights row 40, scrolls it to the top of the view and marks
    // the chart point.
    w.Chart1MouseMove(40);
    EXPECT_EQ(w.GridData->currentIndex().row(), 40);
    EXPECT_EQ(w.GridData->highlightedRow(), 40);
    EXPECT_EQ(w.GridData->rowAt(0), 40); // scrolled to the top of the view
    EXPECT_EQ(w.Chart1->markedPoint(), 40);

    // The last row cannot reach the top, so the view stops with row 120 as its bottom row.
    w.Chart1MouseMove(120); // near the end the table shows its last rows
    EXPECT_EQ(w.GridData->currentIndex().row(), 120);
    EXPECT_LT(w.GridData->rowAt(0), 120);
    EXPECT_EQ(w.GridData->rowAt(w.GridData->viewport()->height() - 1), 120);

    // -1 means the mouse is over no point; only the highlight clears.
    w.Chart1MouseMove(-1);
    EXPECT_EQ(w.GridData->highlightedRow(), -1);

    w.Series_Overall_RainfallClick(0);
    EXPECT_EQ(w.GridData->currentIndex().row(), 0);
    EXPECT_EQ(w.Chart1->markedPoint(), 0);

    // Selecting a table row marks the same point on the chart.
    w.GridData->setCurrentIndex(w.GridModel->index(15, 2));
    EXPECT_EQ(w.Chart1->markedPoint(), 15);
}

TEST_F(WindowTest, HoverFrameGoesWhenTheMouseLeavesTheChartOrAnotherRowIsClicked)
{
    TFormHyetra &w = Window();
    // Replotting first gives the point positions used for the mouse moves.
    w.Chart1->replotNow();
    QWidget *plot = w.Chart1->plot();
    const struct {
        const char *what;
        std::function<void()> then;
        int marked;
    } cases[] = {
        {"straight onto the menu bar", [&] { QTest::mouseMove(w.menuBar(), QPoint(5, 5)); }, -1},
        {"row 37 clicked", [&] { w.GridData->setCurrentIndex(w.GridModel->index(37, 1)); }, 37},
    };
    for (const auto &c : cases) {
        // The point's position is in the chart widget's coordinates, so it is mapped into the plot
        // widget before the move.
        QTest::mouseMove(plot, plot->mapFrom(w.Chart1, w.Chart1->intensityPointPosition(30).toPoint()));
        ASSERT_EQ(w.GridData->highlightedRow(), 30) << c.what;
        c.then();
        // Leaving for the menu bar clears both the highlight and the mark (-1). Clicking row 37
        // clears the highlight but marks 37.
        EXPECT_EQ(w.GridData->highlightedRow(), -1) << c.what;
        EXPECT_EQ(w.Chart1->markedPoint(), c.marked) << c.what;
    }
}

TEST_F(WindowTest, ValueColumnsFitTheirWidestNumbers)
{
    // The interface font has digits of different widths, so equal-length numbers differ in width
    // and each cell is measured.
    UseInterfaceFont(); // its digits differ in width: numbers of one length do too
    WriteOptions("[OPTIONS]\r\nPrecision=8\r\n");
    TFormHyetra &w = Window();
    for (const int precision : {8, 12, 4}) {
        // The first pass uses the 8 decimals read from the file. Later passes change the option
        // and refresh.
        if (precision != w.Options.Precision) {
            w.Options.Precision = precision;
            w.RefreshRainModel();
        }
        for (int column = 0; column < 3; ++column) {
            int widest = 0;
            for (int row = 0; row < w.GridModel->rowCount(); ++row)
                widest = std::max(widest, NeededWidth(*w.GridData, w.GridModel->cellText(row, column)));
            EXPECT_GE(w.GridData->columnWidth(column), widest) << precision << " decimals, column " << column;
        }
    }
    // Back at 4 decimals the columns are as narrow as before.
    EXPECT_EQ(w.GridData->columnWidth(1), 70);
    // At 4 decimals the value columns shrink back to their own 70 pixels.
    EXPECT_EQ(w.GridData->columnWidth(2), 70);
}

TEST_F(WindowTest, AtItsMinimumSizeChartTableAndCaptionsStayLegible)
{
    TFormHyetra &w = Window();
    const QSize startSize = w.size();
    for (const QSize asked : {startSize, QSize(300, 200)}) {
        w.resize(asked);
        QApplication::processEvents();
        const QSize size = w.size();
        // A request below the minimum size is raised to it; the start size is kept as asked.
        EXPECT_EQ(size, asked.expandedTo(w.minimumSize()));
        EXPECT_GE(w.Chart1->width(), w.Chart1->minimumSizeHint().width()) << size.width();
        EXPECT_GE(w.Chart1->height(), w.Chart1->minimumSizeHint().height()) << size.height();
        // The table shows its first five rows at least.
        EXPECT_GE(w.GridData->rowAt(w.GridData->viewport()->height() - 1), 4) << size.height();
        // The check boxes' captions end as far from the window's edge as the buttons start
        // from the panel's.
        for (const QCheckBox *box : {w.CheckBox_Overall_Rainfall, w.CheckBox_Rainfall_Intensity}) {
            EXPECT_GE(box->width(), box->sizeHint().width());
            // The check box's right edge in window coordinates, plus the button's left offset,
            // must not pass the window's width, so the right margin is at least the button's
            // margin.
            EXPECT_LE(box->mapTo(&w, QPoint(box->width(), 0)).x() + w.ButtonNewRainModel->x(), size.width())
                << box->text().toStdString() << " at " << size.width();
        }
    }
    // The window can still be made smaller than it starts.
    EXPECT_LT(w.minimumSize().width(), startSize.width());
}

TEST_F(WindowTest, EditedCellsShowUntilTheNextRefresh)
{
    TFormHyetra &w = Window();
    // The time column is read-only; the value columns accept text.
    EXPECT_FALSE(w.GridModel->flags(w.GridModel->index(3, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(w.GridModel->setData(w.GridModel->index(3, 1), "typed", Qt::EditRole));
    EXPECT_EQ(w.GridModel->cellText(3, 1), "typed");
    // Both cellText and CellText return the typed text until a refresh rebuilds the cells from the
    // model.
    EXPECT_EQ(w.GridModel->CellText(3, 1), "typed");
    w.RefreshRainModel();
    EXPECT_NE(w.GridModel->cellText(3, 1), "typed");
}

TEST_F(WindowTest, LongStormsPublishWithoutFormattingEveryCell)
{
    TFormHyetra &w = Window();
    w.RainModel.Storm_Time = 1000000;
    w.RefreshRainModel();
    // A million-minute storm gives 1,000,001 rows. The time column is still wide enough for its
    // last value.
    EXPECT_EQ(w.GridModel->rowCount(), 1000001);
    EXPECT_EQ(w.GridModel->cellText(1000000, 0), "1000000");
    EXPECT_GE(w.GridData->columnWidth(0), NeededWidth(*w.GridData, "1000000"));
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(WindowTest, MenusCarryTheirCaptionsAndShortcuts)
{
    TFormHyetra &w = Window();
    QStringList titles;
    for (QAction *action : w.menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"文件(&F)", "功能(&T)", "帮助(&H)"}));
    EXPECT_EQ(w.Menu_Save1->shortcut(), QKeySequence("Ctrl+S"));
    const struct {
        const char *action;
        QKeySequence keys;
    } shortcuts[] = {{"Menu_NewRainModel", QKeySequence("Ctrl+N")},
                     {"Menu_Open1", QKeySequence("Ctrl+O")},
                     {"Menu_help1", QKeySequence(Qt::Key_F1)}};
    for (const auto &c : shortcuts)
        EXPECT_EQ(w.findChild<QAction *>(c.action)->shortcut(), c.keys) << c.action;
    const auto *picturePng = w.findChild<QAction *>("PNG1");
    ASSERT_NE(picturePng, nullptr);
    EXPECT_EQ(picturePng->text(), "保存图片(PNG格式)...");
    for (const char *name : {"Menu_NewRainModel", "Menu_Open1", "Menu_SaveAs1", "Menu_Exit", "Menu_outputResult",
                             "BMP2", "JPG2", "PNG2", "MenuSaveDataToExcel1", "MenuSaveDataToWord1",
                             "Menu_FormulaFit", "Menu_Options", "Menu_help1", "Menu_Update", "Menu_AddQQ", "Menu_About",
                             "MenuSaveDataToExcel", "MenuSaveDataToWord", "BMP1", "JPG1"}) {
        const auto *action = w.findChild<QAction *>(name);
        ASSERT_NE(action, nullptr) << name;
        // A build without a user group hides its item.
        EXPECT_EQ(action->isEnabled(), QString(name) != "Menu_AddQQ" || HasUserGroup()) << name;
    }

    // In either language no two menus answer the same Alt key.
    for (const TLanguage language : {TLanguage::Chinese, TLanguage::English}) {
        InstallInterfaceLanguage(language);
        window.reset();
        QSet<QChar> keys;
        for (QAction *action : Window().menuBar()->actions()) {
            // Each top-level menu must carry an ampersand. The character after it, uppercased, is
            // its Alt key, "F" for "文件(&F)", and must not repeat.
            const qsizetype amp = action->text().indexOf('&');
            ASSERT_GE(amp, 0) << action->text().toStdString();
            const QChar key = action->text().at(amp + 1).toUpper();
            EXPECT_FALSE(keys.contains(key)) << action->text().toStdString();
            keys.insert(key);
        }
    }
    // Chinese is restored and the window rebuilt, so the fixture ends with the language the other
    // tests expect.
    InstallInterfaceLanguage(TLanguage::Chinese);
    window.reset();
}

// The depth axis writes its ticks as numbers are written: 25 and 12.5, never 25.000.
TEST_F(WindowTest, DepthTicksCarryNoTrailingZeros)
{
    // Both a 120-minute storm and a one-minute storm are drawn, so tick spacings of whole numbers
    // and of fractions are both seen.
    TFormHyetra &w = Window();
    for (const double T : {120.0, 1.0}) {
        w.RainModel.Storm_Time = T;
        w.RefreshRainModel();
        w.Chart1->replotNow();
        const QVector<QString> labels = w.Chart1->plot()->yAxis2->tickVectorLabels();
        ASSERT_GT(labels.size(), 2) << T;
        for (const QString &label : labels)
            EXPECT_FALSE(label.contains('.') && label.endsWith('0')) << label.toStdString();
    }
    // A one-minute storm's few millimetres get ticks between whole numbers, with their decimals.
    const QVector<QString> small = w.Chart1->plot()->yAxis2->tickVectorLabels();
    // After the loop the chart shows the one-minute storm, whose small depths need at least one
    // tick with decimals.
    EXPECT_TRUE(std::any_of(small.begin(), small.end(), [](const QString &label) { return label.contains('.'); }))
        << QStringList(small.toList()).join(' ').toStdString();
}
