#include "ui/UnitFormulaFit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

#include "core/FileIO.h"
#include "core/Numbers.h"
#include "tests/support/FakeDesktop.h"

using namespace hyetra;

namespace {

// Beijing's formula, i in mm/min, P = 1…100 a, to 15 digits.
std::string BeijingTable()
{
    const double durations[] = {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180};
    std::string text = "P";
    for (const double t : durations)
        text += "," + FormatGeneral(t);
    text += "\n";
    for (const double p : {1.0, 2.0, 3.0, 5.0, 10.0, 20.0, 30.0, 50.0, 100.0}) {
        text += FormatGeneral(p);
        for (const double t : durations)
            text += "," + FormatGeneral(2001 / 167.0 * (1 + 0.811 * std::log10(p)) / std::pow(t + 8, 0.711));
        text += "\n";
    }
    return text;
}

class FormulaFitDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFileWhole(Path("table.csv"), BeijingTable());
        WriteFileWhole(Path("bad.csv"), "P,5,10,15\n2,2,1.5,1.2\n3,2.2,x,1.3\n5,2.5,1.9,1.5\n");
    }
    std::string Path(const char *name) const { return folder.filePath(name).toStdString(); }
    template <typename T> T *Child(const char *name) const
    {
        auto *child = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    QTemporaryDir folder;
    hyetra::testing::FakeDesktop desktop;
    TFormFormulaFit dialog{desktop, TLanguage::Chinese, '.'};
};

TEST_F(FormulaFitDialog, FitsTheTableAndShowsTheFormsSideBySide)
{
    dialog.OpenTable(QString::fromStdString(Path("table.csv")));
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    EXPECT_TRUE(Child<QPlainTextEdit>("Memo_Formulas")->toPlainText().contains("i = 11.982(1 + 0.811·lgP)/(t + 8)^0.711"));
    auto *grid = Child<QTableWidget>("Grid_Errors");
    ASSERT_EQ(grid->rowCount(), 11);
    ASSERT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "单一重现期公式\nX (mm/min)");
    EXPECT_EQ(grid->item(4, 0)->text(), "10");
    EXPECT_EQ(grid->item(9, 0)->text(), "平均");
    EXPECT_EQ(grid->item(9, 1)->text(), "0.0000");
    EXPECT_EQ(grid->item(10, 1)->text(), "满足");
    EXPECT_EQ(grid->item(10, 6)->text(), "满足");

    auto *use = Child<QPushButton>("Button_UseModel");
    ASSERT_TRUE(use->isEnabled());
    use->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.ChosenFormula().has_value());
    EXPECT_NEAR(dialog.ChosenFormula()->a1MmPerMin, 2001 / 167.0, 1e-6);
    EXPECT_NEAR(dialog.ChosenFormula()->n, 0.711, 1e-7);
}

TEST_F(FormulaFitDialog, SavesTheCompilationReportWhereTheUserChooses)
{
    auto *save = Child<QPushButton>("Button_SaveReport");
    EXPECT_FALSE(save->isEnabled());
    dialog.OpenTable(QString::fromStdString(Path("table.csv")));
    ASSERT_TRUE(save->isEnabled());

    // Cancelled: nothing written. Chosen without an extension: it gets .docx.
    desktop.fileAnswers = {TFileDialogResult{}, TFileDialogResult{QString::fromStdString(Path("report")), 1}};
    save->click();
    save->click();
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    ASSERT_EQ(desktop.fileDialogs.size(), 2);
    EXPECT_EQ(desktop.fileDialogs[1].fileName, QStringLiteral("table编制报告.docx"));
    EXPECT_EQ(desktop.fileDialogs[1].filters.front().mask, QStringLiteral("*.docx"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("report"))));
    const std::string bytes = ReadFileWhole(Path("report.docx"), 1 << 24);
    EXPECT_EQ(bytes.substr(0, 2), "PK");
    EXPECT_NE(bytes.find("word/document.xml"), std::string::npos);

    // A folder that is not there: the error box, nothing written.
    desktop.fileAnswers = {TFileDialogResult{QString::fromStdString(Path("missing/report.docx")), 1}};
    save->click();
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages.front().caption, QStringLiteral("错误"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("missing"))));
}

TEST_F(FormulaFitDialog, RefusalsNameTheCellOrFieldAndKeepWhatIsShown)
{
    dialog.OpenTable(QString::fromStdString(Path("table.csv")));
    const QString shown = Child<QPlainTextEdit>("Memo_Formulas")->toPlainText();

    dialog.OpenTable(QString::fromStdString(Path("bad.csv")));
    Child<QLineEdit>("Edit_PRange")->setText("20, 2");
    Child<QPushButton>("Button_Fit")->click();
    Child<QLineEdit>("Edit_PRange")->setText("2, 20");
    Child<QLineEdit>("Edit_Intervals")->setText("1, 10, 5");
    Child<QPushButton>("Button_Fit")->click();
    Child<QLineEdit>("Edit_Intervals")->setText("1, 3, 100");
    Child<QPushButton>("Button_Fit")->click();

    ASSERT_EQ(desktop.messages.size(), 4);
    for (const auto &message : desktop.messages) {
        EXPECT_EQ(message.kind, "error");
        EXPECT_EQ(message.caption, "错误");
    }
    EXPECT_EQ(desktop.messages[0].text.toStdString(), Path("bad.csv") + " 第3行第3列：'x' is not a valid floating point value");
    EXPECT_EQ(desktop.messages[1].text, "重现期范围：'20, 2'不是两个重现期 A, B（0 < A ≤ B）");
    EXPECT_EQ(desktop.messages[2].text, "区间分界点：重现期范围的边界'5'无效：必须是大于0且递增的数");
    EXPECT_EQ(desktop.messages[3].text, "重现期范围[1, 3)内只有2个重现期，至少需要3个");
    EXPECT_EQ(Child<QPlainTextEdit>("Memo_Formulas")->toPlainText(), shown);
}

} // namespace
