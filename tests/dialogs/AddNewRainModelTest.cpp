/*
 * Drives the add-new-rain-model dialog through its widgets and checks what OK, Cancel and the
 * close box leave in the model and the design-storm settings. A FakeDesktop records message boxes
 * as kind, text and caption instead of showing them. Building the dialog writes the start-up model
 * into the model, and each showing refills the edits from it, so Open also resets the model
 * between cases. A failed OK must show one message, keep the dialog open, store no field at all
 * and, for empty or out-of-range values, move focus to the field at fault. A second group checks
 * step, method, formula form and return-period lists.
 */
#include "ui/UnitAddNewRainModel.h"

#include "tests/support/FakeDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace hyetra;
using hyetra::testing::FakeDesktop;

namespace {

// These are the exact texts the dialog shows for a text that parses as no number and for a peak
// ratio outside the open interval 0 to 1.
const QString NotANumber = QStringLiteral("输入的数据有错误，只能输入数字，请重新检查");
const QString OutOfRange = QStringLiteral("峰值比例只能取值(0~1)之间，不包括0和1");

// The model's fields in one comparable row, for "nothing was stored" checks.
std::vector<double> Fields(const TExpressionObject &m)
{
    // LG_LN is converted to double so that all ten fields fit one vector. Vector equality is
    // exact, so any change to any field fails a "nothing stored" check.
    return {m.a1, m.c, m.b, m.n, double(m.LG_LN), m.Storm_RepeatYear, m.Storm_Time, m.Storm_Percent,
            m.Strom_Average_Rainfall_Intensity, m.Strom_Overall_Rainfall};
}

class AddNewRainModelTest : public ::testing::Test {
protected:
    // Each call replaces the previous dialog through the unique_ptr and rewrites the start-up
    // model. separator is the locale decimal separator that the dialog shows and reads.
    // processEvents lets showing and activation take effect before the keys and focus checks that
    // follow.
    void Open(char separator = '.')
    {
        form = std::make_unique<TFormAddNewRainModel>(model, desktop, separator, nullptr);
        form->show();
        form->activateWindow();
        QApplication::processEvents();
    }

    // Looks a field up by its object name and records a failure naming the field if none exists.
    QLineEdit *Edit(const char *name) const
    {
        auto *edit = form->findChild<QLineEdit *>(QString::fromLatin1(name));
        EXPECT_NE(edit, nullptr) << name;
        return edit;
    }

    // Expects exactly one message, so callers must clear desktop.messages first. The message must
    // be an information box with the dialog's caption, and the dialog must still be visible and
    // not Accepted.
    void ExpectStillOpenWith(const QString &message)
    {
        ASSERT_EQ(desktop.messages.size(), 1);
        EXPECT_EQ(desktop.messages[0].kind, QStringLiteral("information"));
        EXPECT_EQ(desktop.messages[0].text, message);
        EXPECT_EQ(desktop.messages[0].caption, QStringLiteral("提示"));
        EXPECT_TRUE(form->isVisible());
        EXPECT_NE(form->result(), QDialog::Accepted);
    }

    TExpressionObject model;
    FakeDesktop desktop;
    std::unique_ptr<TFormAddNewRainModel> form;
};

TEST_F(AddNewRainModelTest, CreationWritesTheStartUpModelAndShowingFillsTheEdits)
{
    // Every field is set to 5 first, so each expected value below proves that construction
    // overwrote it, including the two stored totals, which become 0.
    model.a1 = model.c = model.b = model.n = 5;
    model.LG_LN = 1;
    model.Storm_RepeatYear = model.Storm_Time = model.Storm_Percent = 5;
    model.Strom_Average_Rainfall_Intensity = model.Strom_Overall_Rainfall = 5;
    Open();

    EXPECT_EQ(Fields(model), (std::vector<double>{9.5981, 0.846, 7, 0.656, 0, 2, 120, 0.4, 0, 0}));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("添加新曲线"));
    EXPECT_EQ(form->Edit_a1->text(), QStringLiteral("9.5981"));
    EXPECT_EQ(form->Edit_c->text(), QStringLiteral("0.846"));
    EXPECT_EQ(form->Edit_b->text(), QStringLiteral("7"));
    EXPECT_EQ(form->Edit_n->text(), QStringLiteral("0.656"));
    EXPECT_EQ(form->ComboBox_LgLn->currentIndex(), 0);
    EXPECT_EQ(form->EditRepeatYear->text(), QStringLiteral("2"));
    EXPECT_EQ(form->EditStormTime->text(), QStringLiteral("120"));
    EXPECT_EQ(form->EditStormPercent->text(), QStringLiteral("0.4"));
}

TEST_F(AddNewRainModelTest, EveryShowingReplacesTypedTextsByTheModel)
{
    Open();
    form->Edit_a1->setText(QStringLiteral("typed"));
    form->EditStormPercent->setText(QStringLiteral("0.9"));
    // Cancel discards the typed texts. The next show must not bring them back.
    form->ButtonCancle->click();

    // As after opening a rain model file.
    model.a1 = 12.25;
    model.LG_LN = 1;
    model.Storm_Time = 1440;
    model.Storm_Percent = 0.375;
    form->show();
    EXPECT_EQ(form->Edit_a1->text(), QStringLiteral("12.25"));
    EXPECT_EQ(form->ComboBox_LgLn->currentIndex(), 1);
    EXPECT_EQ(form->EditStormTime->text(), QStringLiteral("1440"));
    EXPECT_EQ(form->EditStormPercent->text(), QStringLiteral("0.375"));
    // Hidden again so that the next show() is a real showing that refills the edits; show() on a
    // visible widget does nothing.
    form->hide();

    // The list offers only lg and ln; anything else shows as lg, which OK then stores.
    model.LG_LN = 7;
    form->show();
    EXPECT_EQ(form->ComboBox_LgLn->currentIndex(), 0);
    form->ButtonOK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(model.LG_LN, 0);
}

// Case k empties field k and every field after it, so the message must be the earliest one's.
struct EmptyCase {
    const char *field;
    const char *message;
};

TEST_F(AddNewRainModelTest, TheFirstEmptyFieldIsReportedAndTakesTheFocus)
{
    // The order is the order in which the dialog checks the fields, with EditStep last.
    const std::vector<EmptyCase> cases{
        {"Edit_a1", "[A1]不能为空！"},        {"Edit_c", "[c]不能为空！"},
        {"Edit_b", "[b]不能为空！"},          {"Edit_n", "[n]不能为空！"},
        {"EditRepeatYear", "重现期不能为空！"}, {"EditStormTime", "降雨历时不能为空！"},
        {"EditStormPercent", "峰值比例不能为空！"}, {"EditStep", "时段不能为空！"},
    };
    // Both an empty text and one of spaces and tabs only count as empty, so the dialog trims
    // before it checks.
    for (const QString &blank : {QString(), QStringLiteral("  \t ")}) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            SCOPED_TRACE(std::string(cases[k].field) + (blank.isEmpty() ? " empty" : " blanks only"));
            desktop.messages.clear();
            Open();
            const auto before = Fields(model);
            // Blanking field k and every later one means that a dialog reporting any later field
            // first would fail the message check.
            for (std::size_t j = k; j < cases.size(); ++j)
                Edit(cases[j].field)->setText(blank);
            // Focus starts on OK, so the focus check proves that the dialog moved focus to the
            // empty field.
            form->ButtonOK->setFocus();
            form->ButtonOK->click();

            ExpectStillOpenWith(QString::fromUtf8(cases[k].message));
            EXPECT_EQ(form->focusWidget(), Edit(cases[k].field));
            EXPECT_EQ(Fields(model), before);
        }
    }
}

TEST_F(AddNewRainModelTest, PeakRatioMustLieStrictlyBetweenZeroAndOne)
{
    // "0" with one decimal, "1" in both forms, 1.5 and "00" are all refused as out of range. "00"
    // therefore parses as 0 rather than failing as a number.
    for (const char *text : {"0", "0.0", "1", "1.0", "1.5", "00"}) {
        SCOPED_TRACE(text);
        desktop.messages.clear();
        Open();
        form->EditStormPercent->setText(QString::fromLatin1(text));
        // A valid a1 beside a bad ratio checks that one failed field blocks storing every field.
        form->Edit_a1->setText(QStringLiteral("50")); // must not be stored either
        form->ButtonOK->setFocus();
        form->ButtonOK->click();
        ExpectStillOpenWith(OutOfRange);
        EXPECT_EQ(form->focusWidget(), form->EditStormPercent);
        EXPECT_EQ(model.a1, 9.5981);
    }
    // Values just inside both bounds pass exactly, and ".5" shows that a missing leading zero
    // parses.
    for (const auto &[text, value] : {std::pair{"0.0001", 0.0001}, std::pair{"0.9999", 0.9999}, std::pair{".5", 0.5}}) {
        SCOPED_TRACE(text);
        desktop.messages.clear();
        Open();
        form->EditStormPercent->setText(QString::fromLatin1(text));
        form->ButtonOK->click();
        EXPECT_TRUE(desktop.messages.isEmpty());
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(model.Storm_Percent, value);
    }
}

// Texts the key filter lets through but that are no number, in any field: nothing is stored,
// not even the valid values typed into the other fields, and the focus stays where it was.
TEST_F(AddNewRainModelTest, ATextThatIsNoNumberStoresNothing)
{
    // Each text passes the key filter or reaches the field through setText. The texts are a comma
    // decimal under a point separator, an inner space, an unfinished exponent, two points, a lone
    // point and full-width digits, and each must fail to parse.
    const std::vector<std::pair<const char *, const char *>> cases{
        {"Edit_a1", "abc"},           {"Edit_c", "0,846"},       {"Edit_b", "7 .0"},
        {"Edit_n", "1e"},             {"EditRepeatYear", "1.2.3"}, {"EditRepeatYear", "."},
        {"EditStormTime", "１２０"},  {"EditStormPercent", "."},  {"EditStormPercent", "1.2.3"},
    };
    for (const auto &[field, text] : cases) {
        SCOPED_TRACE(std::string(field) + " = " + text);
        desktop.messages.clear();
        Open();
        // Every field first gets a valid value, so the field overwritten at 376 is the only bad
        // one.
        form->Edit_a1->setText(QStringLiteral("1"));
        form->Edit_c->setText(QStringLiteral("2"));
        form->ComboBox_LgLn->setCurrentIndex(1);
        form->Edit_b->setText(QStringLiteral("3"));
        form->Edit_n->setText(QStringLiteral("4"));
        form->EditRepeatYear->setText(QStringLiteral("5"));
        form->EditStormTime->setText(QStringLiteral("6"));
        form->EditStormPercent->setText(QStringLiteral("0.7"));
        Edit(field)->setText(QString::fromUtf8(text));
        const auto before = Fields(model);
        // Unlike empty and range failures, a not-a-number failure leaves focus where it was, which
        // here is Edit_c.
        form->Edit_c->setFocus();
        form->ButtonOK->click();

        ExpectStillOpenWith(NotANumber);
        EXPECT_EQ(Fields(model), before);
        EXPECT_EQ(form->focusWidget(), form->Edit_c);
    }
}

TEST_F(AddNewRainModelTest, OkStoresAllEightValuesAtTheEdgesOfTheirRanges)
{
    // A negative c with lnP and a P below one year, b = 0 and T = 0 (the computation's to report).
    Open();
    // Neither total has an edit in the dialog, so values set after Open must come through OK
    // unchanged as the last two fields.
    model.Strom_Average_Rainfall_Intensity = 1.5;
    model.Strom_Overall_Rainfall = 180;
    // The surrounding spaces are trimmed, so this text stores 12.5.
    form->Edit_a1->setText(QStringLiteral(" 12.5 "));
    form->Edit_c->setText(QStringLiteral("-0.75"));
    form->ComboBox_LgLn->setCurrentIndex(1);
    form->Edit_b->setText(QStringLiteral("0"));
    form->Edit_n->setText(QStringLiteral("0.5"));
    form->EditRepeatYear->setText(QStringLiteral("0.5"));
    form->EditStormTime->setText(QStringLiteral("0"));
    form->EditStormPercent->setText(QStringLiteral("0.25"));
    form->ButtonOK->click();

    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    // LG_LN is 1 because the lg/ln list was set to index 1. b = 0 and T = 0 are stored without
    // complaint.
    EXPECT_EQ(Fields(model), (std::vector<double>{12.5, -0.75, 0, 0.5, 1, 0.5, 0, 0.25, 1.5, 180}));
}

TEST_F(AddNewRainModelTest, ValuesOutsideTheFormulasRangeKeepTheDialogOpenAtTheirField)
{
    const struct {
        const char *field;
        const char *text;
        const char *message;
    } cases[] = {
        {"EditRepeatYear", "2,0,5", "重现期P=0：必须大于0"},
        {"EditRepeatYear", "2,5,2", "重现期P=2出现了两次"},
        {"Edit_a1", "-12.5", "A1=-12.5：必须大于0"},
        {"Edit_b", "-3", "b=-3：不能小于0"},
        {"Edit_n", "0", "n=0：必须大于0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Open();
        // Messages are cleared after Open, so only the message from this OK is counted.
        desktop.messages.clear();
        const auto before = Fields(model);
        Edit(c.field)->setText(QString::fromUtf8(c.text));
        form->ButtonOK->click();
        ExpectStillOpenWith(QString::fromUtf8(c.message));
        EXPECT_EQ(form->focusWidget(), Edit(c.field));
        EXPECT_EQ(Fields(model), before);
        // Cancel closes the dialog before the next Open replaces it.
        form->ButtonCancle->click();
    }
}

TEST_F(AddNewRainModelTest, CancelAndTheCloseBoxLeaveTheModel)
{
    Open();
    const auto before = Fields(model);
    form->Edit_a1->setText(QStringLiteral("20"));
    form->EditStormPercent->setText(QStringLiteral("0.5"));
    form->ButtonCancle->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Fields(model), before);

    // After Cancel, showing again refills a1 from the unchanged model, not from the typed 20.
    form->show();
    EXPECT_EQ(form->Edit_a1->text(), QStringLiteral("9.5981"));
    form->EditStormPercent->setText(QStringLiteral("0.5"));
    // The close box reports Rejected like Cancel and shows no message.
    form->close();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(Fields(model), before);
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(AddNewRainModelTest, StormSettingsTakeOnlyDigitsAndTheDecimalPoint)
{
    Open();
    struct Case {
        QLineEdit *edit;
        const char *typed;
        const char *result;
    };
    // The storm settings keep digits and the decimal point and drop other keys. The return-period
    // list also keeps the comma and the space as separators. Storm time drops the point as well
    // ("1.2x0" becomes "120"). Edit_a1 has no such filter and keeps every key.
    for (const Case &c : {Case{form->EditRepeatYear, "a-2, 1.5", "2, 1.5"}, // a list of return periods
                          Case{form->EditStormTime, "1.2x0", "120"},
                          Case{form->EditStormPercent, "+0.3e", "0.3"},
                          Case{form->Edit_a1, "a-, 1.5", "a-, 1.5"}}) {
        SCOPED_TRACE(c.edit->objectName().toStdString());
        c.edit->clear();
        QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.result));
    }

    // Backspace is not filtered, so it still deletes the last character.
    QTest::keyClick(form->EditRepeatYear, Qt::Key_Backspace);
    EXPECT_EQ(form->EditRepeatYear->text(), QStringLiteral("2, 1."));

    // Pasting is held to the same characters; Ctrl+V itself is not swallowed.
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A paste containing any refused character is dropped whole rather than filtered, so "2a"
    // leaves the field empty instead of giving "2".
    clipboard->setText(QStringLiteral("2a"));
    form->EditStormPercent->clear();
    form->EditStormPercent->paste();
    EXPECT_EQ(form->EditStormPercent->text(), QString());
    clipboard->setText(QStringLiteral("0.45"));
    QTest::keyClick(form->EditStormPercent, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->EditStormPercent->text(), QStringLiteral("0.45"));
    // "90.5" is refused in storm time because that field takes no decimal point.
    clipboard->setText(QStringLiteral("90.5"));
    form->EditStormTime->clear();
    form->EditStormTime->paste();
    EXPECT_EQ(form->EditStormTime->text(), QString());
}

TEST_F(AddNewRainModelTest, TheLocaleDecimalSeparatorIsShownTypedAndRead)
{
    // With ',' as the separator, the start-up values are shown with a comma, and a typed '.' is
    // dropped ("0.,25" becomes "0,25").
    Open(',');
    EXPECT_EQ(form->Edit_a1->text(), QStringLiteral("9,5981"));
    EXPECT_EQ(form->EditStormPercent->text(), QStringLiteral("0,4"));

    form->EditStormPercent->clear();
    QTest::keyClicks(form->EditStormPercent, QStringLiteral("0.,25"));
    EXPECT_EQ(form->EditStormPercent->text(), QStringLiteral("0,25"));
    // setText bypasses the key filter, so a point reaches b and fails to parse under the comma
    // separator.
    form->Edit_b->setText(QStringLiteral("7.5"));
    form->ButtonOK->click();
    ExpectStillOpenWith(NotANumber);

    // The dialog stayed open, so the same form is fixed and OK is pressed again.
    desktop.messages.clear();
    form->Edit_b->setText(QStringLiteral("7,5"));
    form->ButtonOK->click();
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_EQ(model.b, 7.5);
    // Both values read with the comma separator are stored after the second OK.
    EXPECT_EQ(model.Storm_Percent, 0.25);
}

} // namespace

namespace {

// The design-storm fields: what OK stores for each input, in the locale's separators.
TEST(AddNewRainModelSettingsTest, OkStoresStepMethodFormAndReturnPeriods)
{
    // Method index 0, 1 and 2 map to Point, Block and End, and form index 1 is the q form. In the
    // q form the model gets A1 = Aq/167, and the settings keep the typed Aq with their fourth
    // member true. A single return period is stored only as Storm_RepeatYear and leaves the
    // settings list empty. The third case shows that full-width semicolons, spaces and full-width
    // commas all separate periods. With ',' as the decimal separator, "1;2,5" reads as 1 and 2.5.
    const struct {
        char separator;
        const char *periods;
        const char *step;
        int method;
        int form;
        const char *first;
        double P;
        std::vector<double> list;
        double a1;
        TDesignStormSettings settings;
    } cases[] = {
        {'.', "2,5,10,50", "5", 1, 0, "9.5981", 2, {2, 5, 10, 50}, 9.5981,
         {5, TStormMethod::Block, {2, 5, 10, 50}, false, 0}},
        {'.', "5", "1", 0, 1, "1602.88", 5, {}, 1602.88 / 167, {1, TStormMethod::Point, {}, true, 1602.88}},
        {'.', " 3；5 10，20 ", "2.5", 0, 0, "9.5981", 3, {3, 5, 10, 20}, 9.5981,
         {2.5, TStormMethod::Point, {3, 5, 10, 20}, false, 0}},
        {',', "1;2,5", "120", 1, 0, "9,5981", 1, {1, 2.5}, 9.5981, {120, TStormMethod::Block, {1, 2.5}, false, 0}},
        {'.', "2", "1", 2, 0, "9.5981", 2, {}, 9.5981, {1, TStormMethod::End, {}, false, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.periods);
        TExpressionObject model;
        TDesignStormSettings settings;
        FakeDesktop desktop;
        TFormAddNewRainModel form(model, settings, desktop, c.separator);
        form.show();
        form.EditRepeatYear->setText(QString::fromUtf8(c.periods));
        form.EditStep->setText(QString::fromLatin1(c.step));
        form.ComboBox_Method->setCurrentIndex(c.method);
        form.ComboBox_FormulaForm->setCurrentIndex(c.form);
        form.Edit_a1->setText(QString::fromLatin1(c.first));
        form.ButtonOK->click();
        EXPECT_TRUE(desktop.messages.isEmpty());
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(model.Storm_RepeatYear, c.P);
        EXPECT_DOUBLE_EQ(model.a1, c.a1);
        EXPECT_EQ(settings, c.settings);

        // Shown again, the dialog gives back what was typed.
        form.show();
        EXPECT_EQ(form.Edit_a1->text(), QString::fromLatin1(c.first));
        EXPECT_EQ(form.EditStep->text(), QString::fromLatin1(c.step));
        EXPECT_EQ(form.ComboBox_Method->currentIndex(), c.method);
        EXPECT_EQ(form.ComboBox_FormulaForm->currentIndex(), c.form);
        // The shown list must parse back to the stored periods, or to the single P when the list
        // is empty.
        EXPECT_EQ(ParseReturnPeriods(form.EditRepeatYear->text().toStdString(), c.separator),
                  std::vector<double>(c.list.empty() ? std::vector<double>{c.P} : c.list));
    }
}

TEST(AddNewRainModelSettingsTest, BadStepsAndListsAreReportedAndStoreNothing)
{
    // The start-up storm time is 120, so a step of 150 breaks the rule while steps of 1 and 5 keep
    // it.
    const QString stepRule = QStringLiteral("时段必须大于0，且不超过降雨历时");
    const struct {
        const char *periods;
        const char *step;
        int method;
        QString message;
        // focusOnStep is true only for step-rule failures, which move focus to EditStep.
        // Not-a-number failures leave it on Edit_c.
        bool focusOnStep;
    } cases[] = {
        {"2", "0", 0, stepRule, true},
        {"2", "150", 1, stepRule, true},
        {"2", "1", 1, QString(), false}, // blocks of one minute are fine
        {"2", ".", 0, NotANumber, false},
        {"2,x", "5", 0, NotANumber, false},
        {",", "5", 0, NotANumber, false},
        {"2..5", "5", 0, NotANumber, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.periods) + " / " + c.step);
        TExpressionObject model;
        TDesignStormSettings settings;
        FakeDesktop desktop;
        TFormAddNewRainModel form(model, settings, desktop, '.');
        form.show();
        form.EditRepeatYear->setText(QString::fromLatin1(c.periods));
        form.EditStep->setText(QString::fromLatin1(c.step));
        form.ComboBox_Method->setCurrentIndex(c.method);
        form.Edit_a1->setText(QStringLiteral("50"));
        form.Edit_c->setFocus();
        form.ButtonOK->click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(form.result(), QDialog::Accepted);
            continue;
        }
        ASSERT_EQ(desktop.messages.size(), 1);
        EXPECT_EQ(desktop.messages[0].text, c.message);
        EXPECT_EQ(desktop.messages[0].caption, QStringLiteral("提示"));
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(form.focusWidget(), c.focusOnStep ? form.EditStep : form.Edit_c);
        // The typed a1 of 50 was not stored, and the settings still equal a default-constructed
        // value.
        EXPECT_EQ(model.a1, 9.5981);
        EXPECT_EQ(settings, TDesignStormSettings{});
    }
}

// Switching the form converts the typed first parameter (Aq = 167·A1), so that the formula
// stays the one typed; there and back gives the text back. What is no number yet stays.
TEST(AddNewRainModelSettingsTest, SwitchingTheFormulaFormConvertsTheFirstParameter)
{
    // Switching to the q form multiplies by 167 (9.5981 × 167 = 1602.8827, 10 × 167 = 1670), and
    // switching back must give the typed text exactly. Empty or unparsable texts pass unchanged
    // both ways.
    const struct {
        char separator;
        const char *typed;
        const char *qForm;
    } cases[] = {
        {'.', "9.5981", "1602.8827"},
        {'.', "10", "1670"},
        {',', "9,5981", "1602,8827"},
        {'.', "", ""},
        {'.', "1.2.3", "1.2.3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TExpressionObject model;
        TDesignStormSettings settings;
        FakeDesktop desktop;
        TFormAddNewRainModel form(model, settings, desktop, c.separator);
        form.show();
        form.Edit_a1->setText(QString::fromLatin1(c.typed));
        form.ComboBox_FormulaForm->setCurrentIndex(1);
        EXPECT_EQ(form.Edit_a1->text(), QString::fromLatin1(c.qForm));
        form.ComboBox_FormulaForm->setCurrentIndex(0);
        EXPECT_EQ(form.Edit_a1->text(), QString::fromLatin1(c.typed));
    }

    // The model a q-form OK stores is the one the i form described.
    TExpressionObject model;
    TDesignStormSettings settings;
    FakeDesktop desktop;
    TFormAddNewRainModel form(model, settings, desktop, '.');
    form.show();
    form.ComboBox_FormulaForm->setCurrentIndex(1);
    EXPECT_EQ(form.Edit_a1->text(), QStringLiteral("1602.8827"));
    form.ButtonOK->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // A1 comes from 1602.8827 / 167 and is compared within a tolerance, since the division need
    // not give 9.5981 exactly in binary. The typed Aq is kept exactly.
    EXPECT_NEAR(model.a1, 9.5981, 1e-12);
    EXPECT_EQ(settings.aq, 1602.8827);
}

TEST(AddNewRainModelSettingsTest, KeysAndTheFormulaFormFollowTheFields)
{
    TExpressionObject model;
    TDesignStormSettings settings;
    FakeDesktop desktop;
    TFormAddNewRainModel form(model, settings, desktop, '.');
    form.show();
    const struct {
        QLineEdit *edit;
        const char *typed;
        const char *result;
    } cases[] = {
        {form.EditRepeatYear, "2,5;10 x20", "2,5;10 20"},
        {form.EditStep, "2,5x", "25"},
        {form.EditStep, "2.5", "2.5"},
    };
    for (const auto &c : cases) {
        c.edit->clear();
        QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.result)) << c.typed;
    }

    // The q form writes the equation as q = Aq(…) in L/(s·hm²) and names the factor.
    const auto unitShown = [&form](const QString &unit) {
        for (const QLabel *label : form.findChildren<QLabel *>())
            if (label->isVisibleTo(&form) && label->text() == unit)
                return true;
        return false;
    };
    EXPECT_TRUE(unitShown(QStringLiteral("(mm/min)")));
    form.ComboBox_FormulaForm->setCurrentIndex(1);
    EXPECT_TRUE(unitShown(QStringLiteral("(L/(s·hm²))")));
    EXPECT_TRUE(unitShown(QStringLiteral("q = ")));
    // The 166.7 label is hidden in the q form and shown again after switching back to the i form.
    EXPECT_FALSE(unitShown(QStringLiteral("166.7")));
    EXPECT_EQ(form.Edit_a1->placeholderText(), QStringLiteral("Aq"));
    EXPECT_TRUE(form.Label_QFactor->text().contains(QStringLiteral("A1 = Aq/167")));
    form.ComboBox_FormulaForm->setCurrentIndex(0);
    EXPECT_TRUE(unitShown(QStringLiteral("166.7")));
    EXPECT_EQ(form.Edit_a1->placeholderText(), QStringLiteral("A1"));
}

} // namespace
