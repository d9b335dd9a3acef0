/*
 * Tests the options dialog, built on a shared TOptions with a callback that appends a copy of
 * those options to applied each time the dialog applies them. Each check box, the precision spin
 * box, the unit and encoding combo boxes and the storm start must write their option and call back
 * at once, while filling the controls on opening must do neither. Open() replaces the form, so one
 * test can reopen the dialog on new options.
 */
#include "ui/UnitOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace hyetra;

namespace {

// The check boxes with the option each one edits.
struct Binding {
    // Object name the dialog gives the box, found with findChild.
    const char *checkBox;
    // A pointer to member lets one loop read and flip each option in turn.
    bool TOptions::*option;
};
const Binding Bindings[] = {
    {"CheckBox_ShowLabel_P", &TOptions::ShowLabel_P},
    {"CheckBox_ShowLabel_T", &TOptions::ShowLabel_T},
    {"CheckBox_ShowLabel_R", &TOptions::ShowLabel_R},
    {"CheckBox_ShowLabel_Overall_Rainfall", &TOptions::ShowLabel__Overall_Rainfall},
    {"CheckBox_ShowLabel_Average_Rainfall_Intensity", &TOptions::ShowLabel_Average},
    {"CheckBox_ShowAxis_Overall_Rainfall", &TOptions::ShowAxis_Overall},
    {"CheckBox_ShowAxis_Rainfall_Intensity", &TOptions::ShowAxis_Intensity},
    {"CheckBox_CalcByShow", &TOptions::CalcByShow},
};

class OptionsDialogTest : public ::testing::Test {
protected:
    void Open()
    {
        // The callback copies options after the dialog has written them, so applied records what
        // each apply saw.
        form = std::make_unique<TFormOptions>(options, [this] { applied.push_back(options); });
        form->show();
    }

    QCheckBox *Box(const char *name) const
    {
        auto *box = form->findChild<QCheckBox *>(QString::fromLatin1(name));
        EXPECT_NE(box, nullptr) << name;
        return box;
    }

    TOptions options;
    std::vector<TOptions> applied; // the options as each apply saw them
    std::unique_ptr<TFormOptions> form;
};

TEST_F(OptionsDialogTest, ShowsTheCurrentOptionsWithoutApplyingThem)
{
    TOptions mixed;
    mixed.ShowLabel_P = false;
    mixed.ShowLabel_R = false;
    mixed.ShowLabel_Average = false;
    mixed.ShowAxis_Intensity = false;
    mixed.CalcByShow = true;
    mixed.Precision = 6;
    mixed.Language = TLanguage::Chinese;
    // Eight booleans in declaration order, then precision 99 (the spin box's upper bound), unit
    // and language.
    TOptions allOff{false, false, false, false, false, false, false, false, 99, TIntensityUnit::MmPerMin,
                    TLanguage::English};

    for (const TOptions &start : {TOptions{}, mixed, allOff}) {
        options = start;
        applied.clear();
        Open();
        for (const Binding &b : Bindings)
            EXPECT_EQ(Box(b.checkBox)->isChecked(), start.*(b.option)) << b.checkBox;
        EXPECT_EQ(form->SpinEdit_Precision->value(), start.Precision);
        EXPECT_EQ(form->ComboBox_Language->currentData().toString(),
                  start.Language ? QString::fromLatin1(LanguageToken(*start.Language)) : QString());
        // The flag must be off once the form is filled, or later changes would not count as the
        // user's.
        EXPECT_FALSE(form->Bool_IsCreatingForm);
        // Filling the controls must neither call the window nor rewrite the options.
        EXPECT_TRUE(applied.empty());
        EXPECT_EQ(options, start);
    }
    EXPECT_EQ(form->windowTitle(), QStringLiteral("设置"));
    EXPECT_EQ(form->CheckBox_CalcByShow->toolTip(), QStringLiteral("按显示的数值计算，会降低计算精度"));
}

TEST_F(OptionsDialogTest, EachCheckBoxClickAppliesItsOptionAtOnce)
{
    for (const Binding &b : Bindings) {
        SCOPED_TRACE(b.checkBox);
        options = TOptions{};
        options.Precision = 7;
        applied.clear();
        Open();
        QCheckBox *box = Box(b.checkBox);
        // The click lands 8 pixels in, at half height, so it hits the box's indicator.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));

        TOptions expected;
        expected.Precision = 7;
        // Exactly the clicked option flips; every other option, the precision of 7 among them,
        // keeps its value.
        expected.*(b.option) = !(expected.*(b.option));
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_EQ(applied[0], expected);
        EXPECT_EQ(options, expected);
    }
}

TEST_F(OptionsDialogTest, PrecisionFollowsTheSpinBox)
{
    Open();
    QTest::keyClick(form->SpinEdit_Precision, Qt::Key_Up);
    ASSERT_EQ(applied.size(), 1u);
    // One step up from the opening value is one apply, giving 5.
    EXPECT_EQ(applied.back().Precision, 5);

    form->SpinEdit_Precision->selectAll();
    // Each keystroke applies on its own, so "1" is applied before "12".
    QTest::keyClicks(form->SpinEdit_Precision, QStringLiteral("12"));
    EXPECT_EQ(options.Precision, 12);
    EXPECT_EQ(applied.back().Precision, 12);

    // Emptied to type another number: a check box click meanwhile counts the precision as 1.
    form->SpinEdit_Precision->selectAll();
    QTest::keyClick(form->SpinEdit_Precision, Qt::Key_Delete);
    // With the spin box empty, an apply reads the box's lowest value, 1.
    form->ApplyOptions();
    EXPECT_EQ(options.Precision, 1);
}

TEST_F(OptionsDialogTest, AStoredPrecisionOutOfRangeShowsAsTheNearerBound)
{
    // Stored values outside 1…99 show as the nearer bound: 150 as 99, 0 and -3 as 1.
    for (const auto &[stored, shown] : {std::pair{150, 99}, std::pair{0, 1}, std::pair{-3, 1}}) {
        SCOPED_TRACE(stored);
        options = TOptions{};
        options.Precision = stored;
        applied.clear();
        Open();
        EXPECT_EQ(form->SpinEdit_Precision->value(), shown);
        EXPECT_EQ(options.Precision, stored); // until a control changes
        // Any applying control writes the shown value back into the options.
        form->CheckBox_ShowLabel_T->click();
        EXPECT_EQ(options.Precision, shown);
    }
}

TEST_F(OptionsDialogTest, TheIntensityUnitIsShownAndAppliedAtOnce)
{
    const struct {
        TIntensityUnit unit;
        const char *caption;
    } cases[] = {
        {TIntensityUnit::MmPerMin, "mm/min"},
        {TIntensityUnit::MmPerHour, "mm/h"},
        {TIntensityUnit::LitresPerSecondHa, "L/(s·hm²)（q = 167·i）"},
    };
    for (const auto &stored : cases) {
        options = TOptions{};
        options.IntensityUnit = stored.unit;
        applied.clear();
        Open();
        EXPECT_EQ(form->ComboBox_IntensityUnit->currentText(), QString::fromUtf8(stored.caption));
        EXPECT_TRUE(applied.empty());
        for (const auto &chosen : cases) {
            if (chosen.unit == stored.unit)
                continue;
            SCOPED_TRACE(chosen.caption);
            // Choosing by caption fires the same apply as a user's choice; expected has only the
            // unit changed from the defaults.
            form->ComboBox_IntensityUnit->setCurrentText(QString::fromUtf8(chosen.caption));
            ASSERT_FALSE(applied.empty());
            TOptions expected;
            expected.IntensityUnit = chosen.unit;
            EXPECT_EQ(applied.back(), expected);
        }
    }
}

TEST_F(OptionsDialogTest, TheCsvEncodingIsShownAndAppliedAtOnce)
{
    const struct {
        TCsvEncoding encoding;
        const char *caption;
    } cases[] = {
        {TCsvEncoding::Utf8, "UTF-8"},
        {TCsvEncoding::Utf8WithBom, "UTF-8（带BOM）"},
        {TCsvEncoding::Gb18030, "GB18030"},
    };
    for (const auto &stored : cases) {
        options = TOptions{};
        options.CsvEncoding = stored.encoding;
        applied.clear();
        Open();
        ASSERT_EQ(form->ComboBox_CsvEncoding->count(), 3);
        EXPECT_EQ(form->ComboBox_CsvEncoding->currentText(), QString::fromUtf8(stored.caption));
        EXPECT_TRUE(applied.empty());
        // The next case round the list: Utf8 goes to Utf8WithBom, and Gb18030 back to Utf8.
        const auto &chosen = cases[(&stored - cases + 1) % 3];
        form->ComboBox_CsvEncoding->setCurrentText(QString::fromUtf8(chosen.caption));
        ASSERT_EQ(applied.size(), 1u);
        TOptions expected;
        expected.CsvEncoding = chosen.encoding;
        EXPECT_EQ(applied.back(), expected);
    }
}

TEST_F(OptionsDialogTest, ButtonsCloseWithTheirResults)
{
    Open();
    // Open() is called again, since the first click closes the dialog.
    form->Button_OK->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    Open();
    form->Button_Cancle->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // Neither button applies or changes the options.
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(options, TOptions{});
}

} // namespace

// The storm's start: shown from the options, set only while ticked, to the second.
TEST_F(OptionsDialogTest, StormStartIsSetWhileTicked)
{
    // A start one second short of 23:59:31 checks that seconds are kept.
    options.StormStart = ParseStormStart("2024-07-31 23:59:30");
    Open();
    EXPECT_TRUE(form->CheckBox_StormStart->isChecked());
    EXPECT_TRUE(form->DateTimeEdit_StormStart->isEnabled());
    EXPECT_EQ(form->DateTimeEdit_StormStart->dateTime().toString("yyyy-MM-dd HH:mm:ss"), "2024-07-31 23:59:30");
    EXPECT_TRUE(applied.empty());

    // Setting the edit writes the option at once, in UTC, with a leap day to check the date.
    form->DateTimeEdit_StormStart->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(8, 0, 15), Qt::UTC));
    EXPECT_EQ(options.StormStart, ParseStormStart("2024-02-29 08:00:15"));
    form->CheckBox_StormStart->setChecked(false);
    EXPECT_EQ(options.StormStart, std::nullopt);
    EXPECT_FALSE(form->DateTimeEdit_StormStart->isEnabled());

    // Unset, the edit shows the default start, which ticking takes.
    options.StormStart.reset();
    Open();
    EXPECT_EQ(form->DateTimeEdit_StormStart->dateTime().toString("yyyy-MM-dd HH:mm:ss"), "2000-01-01 00:00:00");
    form->CheckBox_StormStart->setChecked(true);
    // Ticking takes the default start the edit shows.
    EXPECT_EQ(options.StormStart, DefaultStormStart());
}
