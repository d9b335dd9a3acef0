// The new-model dialog with a formula in every published form: its table, pasting, refusals
// that name a row and a column, importing a formula CSV, and OK keeping the formula as it is.
#include "ui/FormulaTableEditor.h"
#include "ui/UnitAddNewRainModel.h"

#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "core/RainModelFile.h"
#include "tests/support/FakeDesktop.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace hyetra;
using hyetra::testing::FakeDesktop;

namespace {

// A southern city's per-P lines in q form (A in L/(s·hm²)), two zones.
const char *ZonedLines = "zone,P,A,b,n\n"
                         "城区,1,3580,16.2,0.62\n"
                         "城区,2,5210,18.5,0.66\n"
                         "城区,5,8470,21,0.71\n"
                         "城区,10,11900,24.3,0.75\n"
                         "郊区,1,4020,17.1,0.63\n"
                         "郊区,2,6150,19.8,0.68\n"
                         "郊区,10,14800,27.5,0.79\n";

// Two P intervals that meet at 10 years. Each of A, b and n has three coefficients, p1 to p3.
const char *Intervals = "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\n"
                        "1,10,10.2,3.1,0.5,8,0.9,0.2,0.66,0.01,0.1\n"
                        "10,100,9.8,3.4,7.5,8.4,0.7,6,0.67,0.008,5\n";

// One total formula split into two duration parts at 180 min. The parts differ in their log
// column, lg and ln.
const char *TotalInParts = "t_from,t_to,A1,C,b,n,log\n"
                           "5,180,9.5981,0.846,7,0.656,lg\n"
                           "180,1440,12.1,0.8,10,0.7,ln\n";

// One zone, two duration parts meeting at 120 min, and two P lines in each part.
const char *ZonedLinesInParts = "zone,t_from,t_to,P,A,b,n\n"
                                "北区,5,120,2,12.5,9.2,0.68\n"
                                "北区,5,120,5,15.1,10.4,0.7\n"
                                "北区,120,1440,2,18.3,14,0.76\n"
                                "北区,120,1440,5,22.9,15.2,0.78\n";

// One formula form to run through the dialog. csv is read with qForm saying whether its A is in q
// form.
struct FormCase {
    const char *name;
    const char *csv;
    bool qForm;
    const char *zone; // the model's zone
    double returnPeriod;
    int typeIndex; // 总公式, 单一重现期公式, 重现期区间公式
};

// Per-P lines, with or without parts, are the single-return-period type (1). The intervals' case
// uses P=10, the bound the two intervals share.
const std::vector<FormCase> FormCases{
    {"per-P lines in zones, q form", ZonedLines, true, "郊区", 2, 1},
    {"interval formulas", Intervals, false, "", 10, 2},
    {"total formula in duration parts", TotalInParts, false, "", 5, 0},
    {"per-P lines in zones and parts", ZonedLinesInParts, false, "北区", 5, 1},
};

std::vector<double> Fields(const TExpressionObject &m)
{
    // The model's scalar inputs as one vector, LG_LN included as a number, so before and after can
    // be compared in one expectation.
    return {m.a1, m.c, m.b, m.n, double(m.LG_LN), m.Storm_RepeatYear, m.Storm_Time, m.Storm_Percent};
}

class FormulaFormsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog writes the start-up model when it is made; the tests set theirs after.
        form = std::make_unique<TFormAddNewRainModel>(model, settings, desktop, '.', nullptr);
    }

    void UseFormula(const char *csv, bool qForm, const char *zone, double returnPeriod)
    {
        // The model is reset to the start-up one and the settings are cleared. The formula is then
        // read and applied at the given P and zone, so the model's fields are the formula's
        // values. The checks after Show find this state in the dialog.
        WriteStartUpModel(model);
        settings = {};
        settings.formula = ReadFormulaCsv(csv, qForm, "test");
        settings.zone = zone;
        model.Storm_RepeatYear = returnPeriod;
        ApplyFormulaToModel(model, settings);
    }

    void Show()
    {
        form->show();
        form->activateWindow();
        // Pending events are processed, so visibility and focus are settled before the tests check
        // them.
        QApplication::processEvents();
    }

    void ChooseType(int index)
    {
        form->ComboBox_FormulaType->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices. It is
        // emitted here so the handler a user's choice runs is run too.
        emit form->ComboBox_FormulaType->activated(index);
    }

    TFormulaTableModel &Table() const { return *form->FormulaTable->Model; }

    void SetCell(int row, const char *column, const QString &text)
    {
        // columnOf gives a negative index for a column the current table lacks. The assertion then
        // ends the helper.
        const int c = Table().columnOf(column);
        ASSERT_GE(c, 0) << column;
        // Rows are added through the editor's button until the row exists, as a user would add
        // them.
        while (Table().rowCount() <= row)
            form->FormulaTable->Button_AddRow->click();
        Table().setData(Table().index(row, c), text, Qt::EditRole);
    }

    void PasteWithKeys(const QString &text, int row, int column)
    {
        QApplication::clipboard()->setText(text);
        QTableView *view = form->FormulaTable->View;
        view->setCurrentIndex(Table().index(row, column));
        view->setFocus();
        // Ctrl+V goes through the view, so the paste shortcut itself is exercised rather than a
        // direct call.
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    }

    TExpressionObject model;
    TDesignStormSettings settings;
    FakeDesktop desktop;
    std::unique_ptr<TFormAddNewRainModel> form;
};

TEST_F(FormulaFormsDialogTest, EveryFormGoesThroughTheDialogAndTheModelFileAndBackUnchanged)
{
    for (const FormCase &c : FormCases) {
        SCOPED_TRACE(c.name);
        UseFormula(c.csv, c.qForm, c.zone, c.returnPeriod);
        // A copy of the formula, to compare after OK and again after the file round trip.
        const TStormFormula formula = *settings.formula;
        Show();
        EXPECT_EQ(form->ComboBox_FormulaType->currentIndex(), c.typeIndex);
        EXPECT_EQ(form->CheckBox_Zones->isChecked(), formula.hasZones);
        EXPECT_EQ(form->CheckBox_Parts->isChecked(), formula.hasDurations);
        EXPECT_EQ(form->ComboBox_FormulaForm->currentIndex(), c.qForm ? 1 : 0);
        EXPECT_TRUE(form->FormulaTable->isVisible());
        EXPECT_FALSE(form->Edit_a1->isVisible());
        EXPECT_EQ(Table().table().columns, FormulaTableOf(formula).columns);

        // OK keeps the formula in its own form: it is never replaced by a total formula at P.
        const TExpressionObject before = model;
        form->ButtonOK->click();
        ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        ASSERT_TRUE(settings.formula);
        EXPECT_EQ(*settings.formula, formula);
        EXPECT_EQ(settings.zone, c.zone);
        EXPECT_EQ(Fields(model), Fields(before));

        // Through the file and the dialog again.
        TExpressionObject opened;
        TDesignStormSettings openedSettings;
        // The model file text is written and parsed back with the same settings, so the second
        // pass starts from what a saved file holds.
        ParseRainModelText(RainModelFileText(model, '.', settings), opened, '.', "test.txt", &openedSettings);
        model = opened;
        settings = openedSettings;
        Show();
        form->ButtonOK->click();
        EXPECT_TRUE(desktop.messages.isEmpty());
        ASSERT_TRUE(settings.formula);
        EXPECT_EQ(*settings.formula, formula);
        // The settings read from the file survive a second OK unchanged.
        EXPECT_EQ(settings, openedSettings);
        EXPECT_EQ(Fields(model), Fields(before));
    }
}

TEST_F(FormulaFormsDialogTest, TheTotalFormulaStaysTheEquationAndChoosingAFormShowsTheTable)
{
    Show();
    EXPECT_EQ(form->ComboBox_FormulaType->currentIndex(), 0);
    EXPECT_TRUE(form->Edit_a1->isVisible());
    EXPECT_FALSE(form->FormulaTable->isVisible());
    // The size with the equation shown. Going back to the equation must restore it exactly.
    const QSize equationSize = form->size();

    ChooseType(2);
    EXPECT_TRUE(form->FormulaTable->isVisible());
    EXPECT_FALSE(form->Edit_a1->isVisible());
    // The table makes the dialog wider.
    EXPECT_GT(form->width(), equationSize.width());
    EXPECT_EQ(Table().table().columns, FormulaColumns(TFormulaForm::Intervals, false, false));
    form->CheckBox_Zones->click();
    form->CheckBox_Parts->click();
    // The zones and parts check boxes add the zone and duration columns to the interval table.
    EXPECT_EQ(Table().table().columns, FormulaColumns(TFormulaForm::Intervals, true, true));

    // Back to the total formula: the equation again, and OK stores no formula.
    form->CheckBox_Zones->click();
    form->CheckBox_Parts->click();
    ChooseType(0);
    EXPECT_TRUE(form->Edit_a1->isVisible());
    EXPECT_EQ(form->size(), equationSize);
    form->ButtonOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(settings.formula);
}

TEST_F(FormulaFormsDialogTest, SpreadsheetCellsPasteAtTheCursorAndAHeaderReplacesTheTable)
{
    Show();
    ChooseType(1);
    // Three rows copied from a spreadsheet, pasted at the first cell: the table grows to hold them.
    PasteWithKeys(QStringLiteral("1\t10.5\t8\t0.65\r\n2\t12.8\t8.6\t0.67\r\n5\t15.9\t9.3\t0.69\r\n"), 0, 0);
    ASSERT_EQ(Table().rowCount(), 3);
    // Row 2, column 1 is the third row's A.
    EXPECT_EQ(Table().index(2, 1).data().toString(), QStringLiteral("15.9"));
    // A column pasted into column b of the second and third rows.
    PasteWithKeys(QStringLiteral("8.7\n9.4\n"), 1, Table().columnOf("b"));
    EXPECT_EQ(Table().index(1, 2).data().toString(), QStringLiteral("8.7"));
    EXPECT_EQ(Table().index(2, 2).data().toString(), QStringLiteral("9.4"));
    EXPECT_EQ(Table().rowCount(), 3);

    form->EditRepeatYear->setText(QStringLiteral("2,5"));
    form->ButtonOK->click();
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    ASSERT_TRUE(settings.formula);
    ASSERT_EQ(settings.formula->parts.size(), 1u);
    const std::vector<TReturnPeriodLine> expected{{1, 10.5, 8, 0.65}, {2, 12.8, 8.7, 0.67}, {5, 15.9, 9.4, 0.69}};
    EXPECT_EQ(settings.formula->parts[0].lines, expected);
    // P=2's line gives A = 12.8.
    EXPECT_EQ(model.a1, 12.8); // the model holds the line of its own P
    EXPECT_EQ(settings.returnPeriods, (std::vector<double>{2, 5}));

    // With its header, a whole table: the chooser follows it (total formula with zones).
    Show();
    // The pasted text starts with a header, so the table is replaced whole even though the cursor
    // is in column 2. The type and check boxes follow the header.
    PasteWithKeys(QStringLiteral("zone\tA1\tC\tb\tn\tlog\n东区\t9.6\t0.85\t7\t0.66\tlg\n西区\t10.1\t0.8\t7.5\t0.67\tln\n"),
                  0, 2);
    EXPECT_EQ(form->ComboBox_FormulaType->currentIndex(), 0);
    EXPECT_TRUE(form->CheckBox_Zones->isChecked());
    EXPECT_FALSE(form->CheckBox_Parts->isChecked());
    EXPECT_EQ(Table().rowCount(), 2);
    form->EditRepeatYear->setText(QStringLiteral("2"));
    form->ButtonOK->click();
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    ASSERT_TRUE(settings.formula);
    EXPECT_EQ(FormulaZones(*settings.formula), (std::vector<std::string>{"东区", "西区"}));
    // The second zone's ln gives lgLn 1.
    EXPECT_EQ(settings.formula->parts[1].total.lgLn, 1);
}

TEST_F(FormulaFormsDialogTest, RowsAreAddedAndRemoved)
{
    Show();
    ChooseType(1);
    for (int row = 0; row < 3; ++row)
        SetCell(row, "P", QString::number(row + 1));
    ASSERT_EQ(Table().rowCount(), 3);
    form->FormulaTable->View->setCurrentIndex(Table().index(1, 0));
    // With the selection cleared, Remove acts on the current row, row 1 (P=2).
    form->FormulaTable->View->selectionModel()->clearSelection();
    form->FormulaTable->Button_RemoveRow->click();
    ASSERT_EQ(Table().rowCount(), 2);
    EXPECT_EQ(Table().index(0, 0).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(Table().index(1, 0).data().toString(), QStringLiteral("3"));
    // A new row goes below the current one.
    form->FormulaTable->View->setCurrentIndex(Table().index(0, 0));
    form->FormulaTable->Button_AddRow->click();
    ASSERT_EQ(Table().rowCount(), 3);
    EXPECT_EQ(Table().index(1, 0).data().toString(), QString());
    EXPECT_EQ(Table().index(2, 0).data().toString(), QStringLiteral("3"));
}

struct RefusedCell {
    const char *name;
    int typeIndex;
    const char *csv; // pasted with its header
    // The messages number rows from 1, so row 1 here reads 第2行.
    int row;         // 0-based, as the table holds it
    const char *column;
    const char *message;
};

TEST_F(FormulaFormsDialogTest, ARefusedCellIsNamedByRowAndColumnTakesTheCursorAndChangesNothing)
{
    const std::vector<RefusedCell> cases{
        {"not a number", 1, "P,A,b,n\n1,10.5,8,0.65\n2,12.8,abc,0.67\n", 1, "b", "第2行 b列："},
        {"an empty cell", 1, "P,A,b,n\n1,10.5,8,\n", 0, "n", "第1行 n列：[n]不能为空！"},
        {"two lines for one P", 1, "P,A,b,n\n2,10.5,8,0.65\n2,12.8,8.6,0.67\n", 1, "P", "第2行 P列：重现期P=2已有一行（第1行）"},
        {"P − p3 not positive", 2,
         "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\n1,10,10.2,3.1,1.5,8,0.9,0.2,0.66,0.01,0.1\n", 0,
         "A_p3", "第1行 A_p3列：P − p3 = 1 − 1.5 ≤ 0"},
        {"an empty zone", 1, "zone,P,A,b,n\n城区,2,10.5,8,0.65\n,5,12.8,8.6,0.67\n", 1, "zone", "第2行 zone列："},
    };
    // In the P − p3 case, the row's P_from 1 minus A_p3 1.5 is −0.5, which is not positive, so the
    // row is refused.
    for (const RefusedCell &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.messages.clear();
        // Each case starts from the zoned q-form lines, so the checks below can show that nothing
        // changed.
        UseFormula(ZonedLines, true, "城区", 2);
        const TDesignStormSettings settingsBefore = settings;
        const std::vector<double> modelBefore = Fields(model);
        Show();
        // Form index 0 is the non-q form, so the pasted A values are taken as written.
        form->ComboBox_FormulaForm->setCurrentIndex(0);
        // The pasted header replaces the table and sets the type that the assertion below checks.
        form->FormulaTable->pasteText(QString::fromUtf8(c.csv));
        ASSERT_EQ(form->ComboBox_FormulaType->currentIndex(), c.typeIndex);
        form->EditRepeatYear->setText(QStringLiteral("2"));
        form->ButtonOK->click();

        ASSERT_EQ(desktop.messages.size(), 1);
        EXPECT_EQ(desktop.messages[0].kind, QStringLiteral("information"));
        EXPECT_TRUE(desktop.messages[0].text.startsWith(QString::fromUtf8(c.message)))
            << desktop.messages[0].text.toStdString();
        EXPECT_TRUE(form->isVisible());
        // A refusal keeps the dialog open and unaccepted, moves the cursor to the named cell and
        // gives the view focus.
        EXPECT_NE(form->result(), QDialog::Accepted);
        const QModelIndex current = form->FormulaTable->View->currentIndex();
        EXPECT_EQ(current.row(), c.row);
        EXPECT_EQ(current.column(), Table().columnOf(c.column));
        EXPECT_EQ(form->focusWidget(), form->FormulaTable->View);
        EXPECT_EQ(settings, settingsBefore);
        EXPECT_EQ(Fields(model), modelBefore);
        // The dialog is hidden so the next case can show it again.
        form->hide();
    }
}

TEST_F(FormulaFormsDialogTest, APeriodOrADurationTheFormulaLacksIsRefusedAtItsField)
{
    struct Case {
        const char *periods;
        const char *duration;
        const char *field;
        const char *message;
    };
    const std::vector<Case> cases{
        {"2,3", "120", "EditRepeatYear", "P=3年在公式中没有一行"},
        {"2", "2000", "EditStormTime", "2000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        desktop.messages.clear();
        UseFormula(ZonedLinesInParts, false, "北区", 2);
        const TDesignStormSettings settingsBefore = settings;
        Show();
        form->EditRepeatYear->setText(QString::fromLatin1(c.periods));
        form->EditStormTime->setText(QString::fromLatin1(c.duration));
        form->ButtonOK->click();
        ASSERT_EQ(desktop.messages.size(), 1);
        EXPECT_TRUE(desktop.messages[0].text.contains(QString::fromUtf8(c.message)))
            << desktop.messages[0].text.toStdString();
        // Focus moves to the field that was refused.
        EXPECT_EQ(form->focusWidget(), form->findChild<QLineEdit *>(QString::fromLatin1(c.field)));
        EXPECT_EQ(settings, settingsBefore);
        form->hide();
    }
}

TEST_F(FormulaFormsDialogTest, SwitchingToTheQFormScalesTheTablesA)
{
    Show();
    ChooseType(2);
    form->FormulaTable->pasteText(QString::fromUtf8(Intervals));
    // Form 1 is the q form. 1703.4 / 10.2 = 167 and 517.7 / 3.1 = 167, so both A coefficients take
    // the same factor of 167.
    form->ComboBox_FormulaForm->setCurrentIndex(1);
    // A = p1 + p2·ln(P − p3): both coefficients take the factor, p3 (years) does not; b and n stay.
    EXPECT_EQ(Table().index(0, Table().columnOf("A_p1")).data().toString(), QStringLiteral("1703.4"));
    EXPECT_EQ(Table().index(0, Table().columnOf("A_p2")).data().toString(), QStringLiteral("517.7"));
    EXPECT_EQ(Table().index(0, Table().columnOf("A_p3")).data().toString(), QStringLiteral("0.5"));
    EXPECT_EQ(Table().index(0, Table().columnOf("b_p1")).data().toString(), QStringLiteral("8"));
    form->ComboBox_FormulaForm->setCurrentIndex(0);
    // Switching back restores the exact text 10.2.
    EXPECT_EQ(Table().index(0, Table().columnOf("A_p1")).data().toString(), QStringLiteral("10.2"));
}

TEST_F(FormulaFormsDialogTest, AFormulaCsvImportsIntoTheTableAndABadOneChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // CRLF line endings, to check that the import reads files saved on Windows.
    const QString good = write("city.csv", QByteArray(ZonedLinesInParts).replace("\n", "\r\n"));
    const QString bad = write("bad.csv", "P,A,b,n\n1,10,8,0.6\n2,12,x,0.6\n");

    Show();
    // One queued answer per import dialog, used in order.
    desktop.fileAnswers.append({good, 1});
    form->Button_ImportFormula->click();
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    EXPECT_EQ(desktop.fileDialogs.back().filters.front().mask, QStringLiteral("*.csv"));
    EXPECT_EQ(form->ComboBox_FormulaType->currentIndex(), 1);
    EXPECT_TRUE(form->CheckBox_Zones->isChecked());
    EXPECT_TRUE(form->CheckBox_Parts->isChecked());
    const TFormulaTable imported = Table().table();
    EXPECT_EQ(imported.rows.size(), 4u);

    desktop.fileAnswers.append({bad, 1});
    form->Button_ImportFormula->click();
    ASSERT_EQ(desktop.messages.size(), 1);
    // A file that cannot be read gives an error message, while a refused cell gives information.
    // The table keeps the earlier import.
    EXPECT_EQ(desktop.messages[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(desktop.messages[0].text.contains(QStringLiteral("bad.csv 第3行 b:"))) << desktop.messages[0].text.toStdString();
    EXPECT_EQ(Table().table().rows, imported.rows);
    EXPECT_EQ(form->ComboBox_FormulaType->currentIndex(), 1);

    form->EditRepeatYear->setText(QStringLiteral("2,5"));
    desktop.messages.clear();
    form->ButtonOK->click();
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    ASSERT_TRUE(settings.formula);
    // The expected formula is read from the same CSV with its plain newlines, in non-q form.
    EXPECT_EQ(*settings.formula, ReadFormulaCsv(ZonedLinesInParts, false, "x"));
}

} // namespace
