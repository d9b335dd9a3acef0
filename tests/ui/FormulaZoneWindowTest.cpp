// The main window with a formula of the model's own: the zone chooser, what each storm used,
// the new-model dialog keeping the formula, and the intensity table from the formula's own lines.
#include "tests/ui/WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "core/RainModelFile.h"
#include "ui/FormulaPanel.h"
#include "ui/UnitAddNewRainModel.h"
#include "ui/UnitFormulaFit.h"
#include "ui/UnitIntensityTable.h"

namespace hyetra::testing {
namespace {

// Per-P lines in q form for two zones; 郊区 has no line for P = 5.
const char *ZonedLines = "zone,P,A,b,n\n"
                         "城区,2,5210,18.5,0.66\n"
                         "城区,5,8470,21,0.71\n"
                         "郊区,2,6150,19.8,0.68\n"
                         "郊区,10,14800,27.5,0.79\n";

class FormulaZoneWindowTest : public WindowTest {
protected:
    // Opens a model of the zoned lines at P (a set when several) through its file, as a user would.
    void OpenZonedModel(std::vector<double> periods)
    {
        TExpressionObject model;
        WriteStartUpModel(model);
        TDesignStormSettings settings;
        settings.formula = ReadFormulaCsv(ZonedLines, true, "test");
        model.Storm_RepeatYear = periods.front();
        if (periods.size() > 1)
            settings.returnPeriods = periods;
        ApplyFormulaToModel(model, settings);
        SaveRainModelFile(Path("zoned.txt").toStdString(), model, '.', settings);
        Window().OpenRainModel(Path("zoned.txt"));
        ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    }

    static void ChooseZone(TFormHyetra &w, int index)
    {
        w.PanelFormula->ComboBox_Zone->setCurrentIndex(index);
        emit w.PanelFormula->ComboBox_Zone->activated(index);
    }
};

TEST_F(FormulaZoneWindowTest, TheZoneChooserRedrawsTheStormsOfTheChosenZone)
{
    OpenZonedModel({2});
    TFormHyetra &w = Window();
    ASSERT_TRUE(w.PanelFormula->isVisible());
    ASSERT_EQ(w.PanelFormula->ComboBox_Zone->count(), 2);
    EXPECT_EQ(w.PanelFormula->ComboBox_Zone->currentText(), QStringLiteral("城区"));
    EXPECT_EQ(w.PanelFormula->Label_FormulaUse->text(), QStringLiteral("分区“城区”，P=2年的公式，Aq=5210，b=18.5，n=0.66"));
    const double cityDepth = w.RainModel.Strom_Overall_Rainfall;

    ChooseZone(w, 1);
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_EQ(w.DesignStorm.zone, "郊区");
    EXPECT_EQ(w.RainModel.b, 19.8);
    EXPECT_EQ(w.RainModel.n, 0.68);
    EXPECT_NE(w.RainModel.Strom_Overall_Rainfall, cityDepth);
    EXPECT_EQ(w.PanelFormula->Label_FormulaUse->text(), QStringLiteral("分区“郊区”，P=2年的公式，Aq=6150，b=19.8，n=0.68"));
    EXPECT_TRUE(w.IsModelModified());
    EXPECT_TRUE(w.windowTitle().contains(QLatin1Char('*')));
}

TEST_F(FormulaZoneWindowTest, AZoneWithoutALineForEveryPeriodIsRefusedAndChangesNothing)
{
    OpenZonedModel({2, 5});
    TFormHyetra &w = Window();
    const TExpressionObject model = w.RainModel;
    const TDesignStormSettings settings = w.DesignStorm;
    ChooseZone(w, 1);
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(desktop.messages[0].text.contains(QStringLiteral("P=5年"))) << desktop.messages[0].text.toStdString();
    EXPECT_EQ(w.DesignStorm, settings);
    EXPECT_EQ(w.RainModel.a1, model.a1);
    EXPECT_EQ(w.PanelFormula->ComboBox_Zone->currentText(), QStringLiteral("城区"));
    EXPECT_FALSE(w.IsModelModified());
}

TEST_F(FormulaZoneWindowTest, EachStormOfASetSaysWhichLineItUsed)
{
    OpenZonedModel({2, 5});
    TFormHyetra &w = Window();
    ASSERT_EQ(w.GridStormSummary->rowCount(), 2);
    EXPECT_TRUE(w.GridStormSummary->item(1, 0)->toolTip().contains(QStringLiteral("P=5年的公式，Aq=8470")));
    w.ComboBox_ReturnPeriod->setCurrentIndex(1);
    EXPECT_TRUE(w.PanelFormula->Label_FormulaUse->text().contains(QStringLiteral("P=5年的公式，Aq=8470，b=21，n=0.71")));
}

TEST_F(FormulaZoneWindowTest, AModelWithoutAFormulaOfItsOwnShowsNoFormulaPanel)
{
    TFormHyetra &w = Window();
    EXPECT_FALSE(w.PanelFormula->isVisible());
}

// The data loss this guards against: OK in the new-model dialog once replaced the lines by the
// total formula at the model's P.
TEST_F(FormulaZoneWindowTest, TheNewModelDialogKeepsTheFormulaOnOk)
{
    OpenZonedModel({2, 5});
    TFormHyetra &w = Window();
    ChooseZone(w, 0);
    const TDesignStormSettings settings = w.DesignStorm;
    WhenModalShows([](QDialog *dialog) {
        auto *form = qobject_cast<TFormAddNewRainModel *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ComboBox_FormulaType->currentIndex(), 1);
        form->ButtonOK->click();
    });
    w.ButtonNewRainModel->click();
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_EQ(w.DesignStorm, settings);
    ASSERT_EQ(w.Storms.size(), 2u);
    EXPECT_EQ(w.Storms[1].returnPeriod, 5);
}

// 公式编制's 用作当前雨型 makes the fitted total formula the model's, in place of the lines.
TEST_F(FormulaZoneWindowTest, AFittedTotalFormulaReplacesTheFormulaTable)
{
    OpenZonedModel({2});
    TFormHyetra &w = Window();
    // Beijing's q = 2001(1 + 0.811·lgP)/(t + 8)^0.711 as i, to 3 decimals.
    QString table = "P,5,10,20,30,60,120\n";
    for (const double p : {1.0, 2.0, 5.0, 10.0, 50.0, 100.0}) {
        table += QString::number(p);
        for (const double t : {5, 10, 20, 30, 60, 120})
            table += "," + QString::number(2001 / 167.0 * (1 + 0.811 * std::log10(p)) / std::pow(t + 8, 0.711), 'f', 3);
        table += "\n";
    }
    WriteBytes(Path("beijing.csv"), table.toUtf8());
    WhenModalShows([this](QDialog *dialog) {
        auto *fit = qobject_cast<TFormFormulaFit *>(dialog);
        ASSERT_NE(fit, nullptr);
        fit->OpenTable(Path("beijing.csv"));
        fit->findChild<QPushButton *>("Button_UseModel")->click();
    });
    w.findChild<QAction *>("Menu_FormulaFit")->trigger();
    EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    EXPECT_FALSE(w.DesignStorm.formula);
    EXPECT_TRUE(w.DesignStorm.zone.empty());
    EXPECT_NEAR(w.RainModel.a1, 2001 / 167.0, 0.05);
    EXPECT_NEAR(w.RainModel.b, 8, 0.1);
    EXPECT_FALSE(w.PanelFormula->isVisible());
}

TEST_F(FormulaZoneWindowTest, TheIntensityTableTakesEachPeriodsOwnLine)
{
    OpenZonedModel({2});
    TFormHyetra &w = Window();
    desktop.fileAnswers = {{Path("table.csv"), 1}};
    WhenModalShows([this](QDialog *dialog) {
        auto *form = qobject_cast<TFormIntensityTable *>(dialog);
        ASSERT_NE(form, nullptr);
        form->ComboBox_Durations->setEditText("10");
        form->Edit_ReturnPeriods->setText("2,5");
        EXPECT_TRUE(form->refresh());
        form->Button_Export->click();
        // A P without a line is refused with the formula's words.
        form->Edit_ReturnPeriods->setText("3");
        EXPECT_FALSE(form->refresh());
        EXPECT_TRUE(!desktop.messages.isEmpty() && desktop.messages.back().text.contains("P=3年"));
        form->Button_Close->click();
    });
    w.findChild<QAction *>("Menu_IntensityTable")->trigger();
    const QStringList lines = QString::fromUtf8(ReadFile(Path("table.csv"))).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // q = A_P/(t + b_P)^n_P, each P with its own line, at the default four decimals.
    const auto q = [](double a, double b, double n) { return QString::number(a / std::pow(10 + b, n), 'f', 4); };
    EXPECT_EQ(lines[1].split(',')[2], q(5210, 18.5, 0.66));
    EXPECT_EQ(lines[2].split(',')[2], q(8470, 21, 0.71));
}

} // namespace
} // namespace hyetra::testing
