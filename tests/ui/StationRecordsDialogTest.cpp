#include "ui/UnitStationRecords.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sys/wait.h>

#include "core/FileIO.h"
#include "core/Numbers.h"
#include "core/PitTable.h"
#include "tests/support/FakeDesktop.h"
#include "tests/ui/WindowFixture.h"
#include "ui/UnitFormulaFit.h"

using namespace hyetra;

namespace {

// 2001–2008 in SWMM's layout at 5-minute steps, wet steps only; 2004 has no line, so it is
// missing throughout and left out. Each year holds a dozen storms of random depth, length and
// peak, so that every duration has a spread of maxima to fit.
void WriteYears(const std::string &folder, bool onePerYear)
{
    std::mt19937 random(20241217);
    std::ofstream single;
    if (!onePerYear)
        single.open(folder + "/station.dat", std::ios::binary);
    for (int year = 2001; year <= 2008; ++year) {
        std::ofstream yearly;
        if (onePerYear)
            yearly.open(folder + "/" + std::to_string(year) + ".dat", std::ios::binary);
        std::ofstream &out = onePerYear ? yearly : single;
        for (int storm = 0; storm < 12; ++storm) {
            const int month = 4 + storm / 2, day = 3 + 12 * (storm % 2);
            const int steps = 3 + static_cast<int>(random() % 30);
            const int peak = static_cast<int>(random() % static_cast<unsigned>(steps));
            const double height = 0.5 + static_cast<double>(random() % 1000) / 100.0;
            for (int s = 0; s < steps; ++s) {
                const double depth = height / (1.0 + 0.4 * std::abs(s - peak));
                const int minute = 600 + 5 * s;
                if (year != 2004)
                    out << "ST7 " << year << ' ' << month << ' ' << day << ' ' << minute / 60 << ' ' << minute % 60
                        << ' ' << FormatFixed(depth, 1) << '\n';
            }
        }
    }
}

std::string CliOutput(const std::string &arguments, std::string *errors = nullptr)
{
    const std::string errPath = QDir::tempPath().toStdString() + "/hyetra-rwindow-err-" + std::to_string(::getpid());
    FILE *pipe = ::popen((std::string(HYETRA_CLI) + " records " + arguments + " 2>" + errPath).c_str(), "r");
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    ::pclose(pipe);
    if (errors)
        *errors = ReadFileWhole(errPath, 1 << 20);
    std::remove(errPath.c_str());
    return out;
}

bool WaitForReading(TFormStationRecords &dialog)
{
    if (dialog.IsReading()) {
        QEventLoop loop;
        QObject::connect(&dialog, &TFormStationRecords::analysisEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a hang fails instead of blocking the suite
        loop.exec();
    }
    return !dialog.IsReading();
}

QStringList GridTexts(const QTableWidget *grid)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
        texts << grid->horizontalHeaderItem(c)->text();
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            texts << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return texts;
}

class StationRecordsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkdir("years");
        WriteYears(Path(""), false);
        WriteYears(Path("years"), true);
        WriteFileWhole(Path("bad.csv"), "time,depth_mm\n2001-01-01 00:00,1\n2001-01-01 00:05,x\n");
    }
    std::string Path(const char *name) const { return (folder.path() + "/" + name).toStdString(); }
    template <typename T> T *Child(const char *name) const
    {
        auto *child = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    void Open(const std::string &path)
    {
        dialog.OpenRecords(QString::fromStdString(path));
        ASSERT_TRUE(WaitForReading(dialog));
    }
    QStringList Shown() const
    {
        return GridTexts(Child<QTableWidget>("Grid_Pit")) + GridTexts(Child<QTableWidget>("Grid_Years")) +
               GridTexts(Child<QTableWidget>("Grid_PeakRatio")) + QStringList{Child<QLabel>("Label_Summary")->text()};
    }

    QTemporaryDir folder;
    hyetra::testing::FakeDesktop desktop;
    TFormStationRecords dialog{desktop, TLanguage::Chinese, '.'};
};

TEST_F(StationRecordsDialog, GivesTheTableOfTheCommandLine)
{
    struct Case {
        const char *name;
        int samples, distribution, units;
        const char *durations;
        const char *cliOptions;
    };
    const Case cases[] = {
        {"annual maxima, best fit", 0, 0, 0, "5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180", ""},
        {"multiple samples, Gumbel", 1, 2, 0, "5, 10, 30, 60, 120", " --samples multiple --per-year 3 --distribution gumbel --durations 5,10,30,60,120"},
        {"0.1 mm, Pearson III", 0, 1, 1, "10, 20, 60", " --units 0.1mm --distribution pearson3 --durations 10,20,60"},
        {"exponential", 1, 3, 0, "5, 15, 45", " --samples multiple --per-year 3 --distribution exponential --durations 5,15,45"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Child<QComboBox>("ComboBox_Step")->setCurrentIndex(1);
        Child<QComboBox>("ComboBox_Samples")->setCurrentIndex(c.samples);
        Child<QSpinBox>("SpinBox_PerYear")->setValue(c.samples ? 3 : 4);
        Child<QComboBox>("ComboBox_Distribution")->setCurrentIndex(c.distribution);
        Child<QComboBox>("ComboBox_Units")->setCurrentIndex(c.units);
        Child<QLineEdit>("Edit_Durations")->setText(c.durations);
        Open(Path("station.dat"));
        ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
        ASSERT_TRUE(dialog.Analysis().has_value());

        const std::string pitFile = Path("cli-pit.csv");
        std::string errors;
        const std::string printed = CliOutput("--records " + Path("station.dat") + " --step-min 5 --peak-ratio --lang en --pit " +
                                                  pitFile + c.cliOptions,
                                              &errors);
        ASSERT_EQ(errors, "");
        const TPitTable cli = ReadPitTableFile(pitFile, TPitValues::Intensity);
        const TPitTable &shown = dialog.Analysis()->pit;
        EXPECT_EQ(shown.durationsMin, cli.durationsMin);
        EXPECT_EQ(shown.returnPeriodsYears, cli.returnPeriodsYears);
        EXPECT_EQ(shown.intensityMmPerMin, cli.intensityMmPerMin);

        const auto *grid = Child<QTableWidget>("Grid_Pit");
        ASSERT_EQ(grid->rowCount(), static_cast<int>(cli.returnPeriodsYears.size()));
        ASSERT_EQ(grid->columnCount(), static_cast<int>(cli.durationsMin.size()) + 1);
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text().toStdString(), FormatGeneral(cli.durationsMin[0]));
        const std::size_t last = cli.returnPeriodsYears.size() - 1;
        EXPECT_EQ(grid->item(static_cast<int>(last), 0)->text(), "100");
        EXPECT_EQ(grid->item(static_cast<int>(last), 2)->text().toStdString(), FormatGeneral(cli.intensityMmPerMin[last][1]));

        // The measured r as the command line prints it, and the year left out.
        const auto *ratio = Child<QTableWidget>("Grid_PeakRatio");
        ASSERT_EQ(ratio->rowCount(), 4);
        const std::string weighted = "duration-weighted,," + FormatFixed(dialog.Analysis()->peakRatio->weightedR, 4);
        EXPECT_NE(printed.find(weighted), std::string::npos) << printed;
        EXPECT_EQ(ratio->item(3, 2)->text().toStdString(), FormatFixed(dialog.Analysis()->peakRatio->weightedR, 3));
        EXPECT_NE(printed.find("2004,527040,100.00,no"), std::string::npos) << printed;
        const auto *years = Child<QTableWidget>("Grid_Years");
        ASSERT_EQ(years->rowCount(), 8);
        EXPECT_EQ(years->item(3, 0)->text(), "2004");
        EXPECT_EQ(years->item(3, 1)->text(), "527040");
        EXPECT_EQ(years->item(3, 3)->text(), "否");
        EXPECT_TRUE(Child<QLabel>("Label_Summary")->text().contains("未采用的年份：2004"));
        EXPECT_TRUE(Child<QPushButton>("Button_UsePit")->isEnabled());
    }
}

TEST_F(StationRecordsDialog, AFolderOfYearlyFilesGivesTheTableOfTheSingleFile)
{
    Child<QComboBox>("ComboBox_Step")->setCurrentIndex(1);
    Open(Path("station.dat"));
    ASSERT_TRUE(dialog.Analysis().has_value());
    const TPitTable single = dialog.Analysis()->pit;

    desktop.fileAnswers = {{QString::fromStdString(Path("years")), 1}};
    Child<QPushButton>("Button_OpenFolder")->click();
    ASSERT_TRUE(WaitForReading(dialog));
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    EXPECT_EQ(dialog.RecordsPath().toStdString(), Path("years"));
    EXPECT_EQ(dialog.Analysis()->pit.intensityMmPerMin, single.intensityMmPerMin);
}

TEST_F(StationRecordsDialog, ARefusedOrCancelledReadingLeavesWhatIsShown)
{
    Child<QComboBox>("ComboBox_Step")->setCurrentIndex(1);
    Open(Path("station.dat"));
    ASSERT_TRUE(dialog.Analysis().has_value());
    const QStringList shown = Shown();
    const TPitTable table = dialog.Analysis()->pit;
    const auto unchanged = [&] {
        EXPECT_EQ(Shown(), shown);
        EXPECT_EQ(dialog.Analysis()->pit.intensityMmPerMin, table.intensityMmPerMin);
        EXPECT_EQ(dialog.RecordsPath().toStdString(), Path("station.dat"));
    };

    // A malformed line: the reader's message, naming the line, as the command line gives it.
    Open(Path("bad.csv"));
    std::string cliError;
    CliOutput("--records " + Path("bad.csv") + " --step-min 5 --lang zh", &cliError);
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].caption, "错误");
    EXPECT_EQ("hyetra-cli: " + desktop.messages[0].text.toStdString() + "\n", cliError);
    EXPECT_TRUE(desktop.messages[0].text.contains("第3行"));
    unchanged();

    // Fields that are refused start nothing.
    struct Case {
        const char *field, *text, *message;
    };
    const Case cases[] = {
        {"Edit_MissingMax", "abc", "缺测上限："},
        {"Edit_MissingMax", "120", "缺测上限：'120'不在0到100之间"},
        {"Edit_Durations", "5, 10", "历时：三联表至少需要3个历时"},
        {"Edit_Durations", "5, 10, 12", "历时：历时12min：必须是5min时段的整数倍，且不超过1440min"},
        {"Edit_Durations", "5, 10, 7.5", "历时：7.5不是1到1440之间的整分钟数"},
        {"Edit_Durations", "5, 10, 10", "历时：10min重复"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        desktop.messages.clear();
        auto *field = Child<QLineEdit>(c.field);
        const QString before = field->text();
        field->setText(QString::fromUtf8(c.text));
        dialog.OpenRecords(QString::fromStdString(Path("station.dat")));
        EXPECT_FALSE(dialog.IsReading());
        ASSERT_EQ(desktop.messages.size(), 1);
        EXPECT_TRUE(desktop.messages[0].text.startsWith(QString::fromUtf8(c.message))) << desktop.messages[0].text.toStdString();
        field->setText(before);
        unchanged();
    }

    // Cancelled, with other options that would change the table.
    desktop.messages.clear();
    Child<QComboBox>("ComboBox_Distribution")->setCurrentIndex(2);
    dialog.OpenRecords(QString::fromStdString(Path("years")));
    ASSERT_TRUE(dialog.IsReading());
    EXPECT_TRUE(Child<QPushButton>("Button_Cancel")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("Button_UsePit")->isEnabled());
    Child<QPushButton>("Button_Cancel")->click();
    ASSERT_TRUE(WaitForReading(dialog));
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_EQ(Child<QLabel>("Label_Status")->text(), "已取消读取");
    EXPECT_FALSE(Child<QPushButton>("Button_Cancel")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("Button_UsePit")->isEnabled());
    unchanged();
}

TEST_F(StationRecordsDialog, TheCompilationFitsTheRecordsTableWithTheMeasuredR)
{
    Child<QComboBox>("ComboBox_Step")->setCurrentIndex(1);
    Open(Path("station.dat"));
    ASSERT_TRUE(dialog.Analysis().has_value());

    TFormFormulaFit fit{desktop, TLanguage::Chinese, '.'};
    fit.UseRecords(*dialog.Analysis(), dialog.RecordsPath());
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    // The report names the records' table, and the errors have a row per P of it.
    const QString report = fit.findChild<QPlainTextEdit *>("Memo_Formulas")->toPlainText();
    EXPECT_TRUE(report.contains("三联表：station.dat（8个重现期 × 11个历时）")) << report.toStdString();
    EXPECT_EQ(fit.findChild<QTableWidget *>("Grid_Errors")->rowCount(), 8 + 2);

    auto *measured = fit.findChild<QCheckBox *>("CheckBox_MeasuredR");
    const double r = std::round(dialog.Analysis()->peakRatio->weightedR * 1000) / 1000;
    EXPECT_EQ(measured->text().toStdString(), "采用实测雨峰系数 r = " + FormatFixed(r, 3));
    EXPECT_FALSE(fit.ChosenPeakRatio().has_value());
    measured->setChecked(true);
    ASSERT_TRUE(fit.ChosenPeakRatio().has_value());
    EXPECT_EQ(*fit.ChosenPeakRatio(), r);
    fit.findChild<QPushButton *>("Button_UseModel")->click();
    EXPECT_EQ(fit.result(), QDialog::Accepted);
    EXPECT_TRUE(fit.ChosenFormula().has_value());

    // A table file afterwards has no measured r.
    WriteFileWhole(Path("table.csv"), PitCsvText(dialog.Analysis()->frequencies));
    fit.OpenTable(QString::fromStdString(Path("table.csv")));
    EXPECT_FALSE(fit.ChosenPeakRatio().has_value());
}

class StationRecordsWindow : public hyetra::testing::WindowTest {};

// 公式编制 → 打开站点记录 → 用于公式编制 → 用作当前雨型, as a user goes through it: the fitted
// total formula becomes the model, and r the measured one only when asked.
TEST_F(StationRecordsWindow, TheMeasuredRGoesIntoTheModelOnlyWhenChosen)
{
    WriteYears(dir.path().toStdString(), false);
    const QString records = Path("station.dat");
    for (const bool useMeasured : {false, true}) {
        SCOPED_TRACE(useMeasured ? "measured r" : "r kept");
        window.reset();
        TFormHyetra &w = Window();
        const double rBefore = w.RainModel.Storm_Percent;
        std::optional<double> measured;
        std::optional<TTotalFormula> formula;
        WhenModalShows([&](QDialog *fitDialog) {
            WhenModalShows([&](QDialog *recordsDialog) {
                auto *reading = qobject_cast<TFormStationRecords *>(recordsDialog);
                ASSERT_NE(reading, nullptr);
                reading->findChild<QComboBox *>("ComboBox_Step")->setCurrentIndex(1);
                QObject::connect(reading, &TFormStationRecords::analysisEnded, reading,
                                 [reading] { reading->findChild<QPushButton *>("Button_UsePit")->click(); });
                reading->OpenRecords(records);
            });
            fitDialog->findChild<QPushButton *>("Button_OpenRecords")->click();
            auto *fit = qobject_cast<TFormFormulaFit *>(fitDialog);
            ASSERT_NE(fit, nullptr);
            auto *box = fit->findChild<QCheckBox *>("CheckBox_MeasuredR");
            ASSERT_FALSE(box->isHidden());
            box->setChecked(true);
            measured = fit->ChosenPeakRatio();
            box->setChecked(useMeasured);
            fit->findChild<QPushButton *>("Button_UseModel")->click();
            formula = fit->ChosenFormula();
        });
        w.findChild<QAction *>("Menu_FormulaFit")->trigger();

        ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
        ASSERT_TRUE(measured.has_value());
        ASSERT_TRUE(formula.has_value());
        EXPECT_NE(*measured, rBefore);
        EXPECT_EQ(w.RainModel.Storm_Percent, useMeasured ? *measured : rBefore);
        EXPECT_EQ(w.RainModel.a1, formula->a1MmPerMin);
    }
}

} // namespace
