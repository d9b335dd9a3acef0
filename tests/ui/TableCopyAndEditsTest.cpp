// The data table as a person works with it: copying rows and the chart, cells typed over
// (marked, named in the status bar, kept per storm), and what happens when no program opens
// a saved file.
#include "tests/ui/WindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include "MakerSettings.h"
#include "ui/DataGrid.h"
#include "ui/RainTableModel.h"

using namespace hyetra;
using namespace hyetra::testing;

namespace {

void Trigger(TFormHyetra &w, const char *action) { w.findChild<QAction *>(action)->trigger(); }

QStringList ClipboardLines()
{
    QStringList lines = QApplication::clipboard()->text().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST_F(WindowTest, CopyTakesTheSelectedRowsOrAllWithTheHeader)
{
    TFormHyetra &w = Window();
    w.GridModel->setData(w.GridModel->index(3, 2), "12.5", Qt::EditRole);
    const QString header = "时间(min)\t降雨强度(mm/min)\t降雨总量(mm)";

    // Nothing selected: the whole table.
    w.GridData->clearSelection();
    QTest::keyClick(w.GridData, Qt::Key_C, Qt::ControlModifier);
    QStringList lines = ClipboardLines();
    ASSERT_EQ(lines.size(), 122);
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[1], "00\t" + w.GridModel->cellText(0, 1) + "\t" + w.GridModel->cellText(0, 2));

    // Cells of rows 2 to 4, any columns: those rows whole, the edit as shown.
    w.GridData->selectionModel()->select(QItemSelection(w.GridModel->index(2, 1), w.GridModel->index(4, 1)),
                                        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(w.GridData, Qt::Key_C, Qt::ControlModifier);
    lines = ClipboardLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[2], "03\t" + w.GridModel->cellText(3, 1) + "\t12.5");
    EXPECT_TRUE(lines[3].startsWith("04\t"));
    // The context menu copies the same, or everything.
    QApplication::clipboard()->clear();
    Trigger(w, "Menu_CopyRows");
    EXPECT_EQ(ClipboardLines().size(), 4);
    Trigger(w, "Menu_CopyAll");
    EXPECT_EQ(ClipboardLines().size(), 122);

    Trigger(w, "Menu_CopyPicture");
    EXPECT_EQ(QApplication::clipboard()->image().size(), w.Chart1->size());
    EXPECT_TRUE(desktop.messages.isEmpty());
}

// An edited cell is marked and says what was computed; the status bar counts the edits and
// names the exports that carry them; the storms of a set keep their own edits; recomputing
// drops them and says so.
TEST_F(WindowTest, EditedCellsAreMarkedNamedAndKeptPerStorm)
{
    TFormHyetra &w = Window();
    w.DesignStorm.returnPeriods = {2, 5};
    w.RefreshRainModel();
    auto *note = w.findChild<QLabel *>("LabelEditNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().isEmpty());

    const QModelIndex cell = w.GridModel->index(10, 1);
    const QString computed = w.GridModel->cellText(10, 1);
    EXPECT_FALSE(w.GridModel->data(cell, Qt::BackgroundRole).isValid());
    w.GridModel->setData(cell, "1.5", Qt::EditRole);
    EXPECT_TRUE(w.GridModel->data(cell, Qt::BackgroundRole).isValid());
    EXPECT_TRUE(w.GridModel->data(cell, Qt::ToolTipRole).toString().contains(computed));
    EXPECT_TRUE(note->text().startsWith("已手工修改 1 个单元格"));
    EXPECT_TRUE(note->text().contains("EXCEL"));

    // The other storm shows its own table; back again, the edit is still there.
    w.ComboBox_ReturnPeriod->setCurrentIndex(1);
    EXPECT_NE(w.GridModel->cellText(10, 1), "1.5");
    EXPECT_TRUE(note->text().startsWith("已手工修改 1 个单元格"));
    w.GridModel->setData(w.GridModel->index(0, 2), "0", Qt::EditRole);
    EXPECT_TRUE(note->text().startsWith("已手工修改 2 个单元格"));
    w.ComboBox_ReturnPeriod->setCurrentIndex(0);
    EXPECT_EQ(w.GridModel->cellText(10, 1), "1.5");

    // The CSV of the storm shown carries the edit.
    desktop.fileAnswers = {{Path("shown.csv"), 1}};
    Trigger(w, "MenuSaveDataToExcel");
    EXPECT_TRUE(ReadFile(Path("shown.csv")).contains(",1.5,"));

    // Typing the computed text back is no edit.
    w.GridModel->setData(cell, computed, Qt::EditRole);
    EXPECT_FALSE(w.GridModel->data(cell, Qt::BackgroundRole).isValid());
    EXPECT_TRUE(note->text().startsWith("已手工修改 1 个单元格"));

    w.RefreshRainModel();
    EXPECT_TRUE(note->text().isEmpty());
    EXPECT_EQ(w.statusBar()->currentMessage(), "重新计算后，手工修改的 1 个单元格已恢复为计算值。");
    w.ComboBox_ReturnPeriod->setCurrentIndex(1);
    EXPECT_NE(w.GridModel->cellText(0, 2), "0");
}

// Opening a saved file, the manual or an address with no program for it says so and names it.
TEST_F(WindowTest, NoProgramToOpenAFileIsSaidNotSilent)
{
    TFormHyetra &w = Window();
    desktop.openSucceeds = false;
    desktop.fileAnswers = {{Path("data.csv"), 1}};
    Trigger(w, "MenuSaveDataToExcel");
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_TRUE(desktop.messages[0].text.contains(Path("data.csv")));
    EXPECT_TRUE(QFile::exists(Path("data.csv")));

    // No manual beside the program: its expected name is given.
    desktop.messages.clear();
    Trigger(w, "Menu_help1");
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_TRUE(desktop.messages[0].text.contains(Path("app/软件说明书*.pdf")));
    QDir().mkpath(Path("app"));
    QFile(Path("app/软件说明书.pdf")).open(QIODevice::WriteOnly);
    Trigger(w, "Menu_help1");
    ASSERT_EQ(desktop.messages.size(), 2);
    EXPECT_TRUE(desktop.messages[1].text.contains(Path("app/软件说明书.pdf")));
}

TEST_F(WindowTest, AnUpdateCheckWithoutAnAddressSaysItIsNotConfigured)
{
    if (*maker::UpdateBaseUrl)
        GTEST_SKIP() << "this build names an update service";
    TFormHyetra &w = Window();
    Trigger(w, "Menu_Update");
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].text, "这个版本没有配置检查更新的地址。");
    EXPECT_TRUE(w.isEnabled());
}
