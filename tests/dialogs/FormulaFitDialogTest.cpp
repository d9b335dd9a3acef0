/*
 * Drives the formula-fitting dialog through its named child widgets, with a fake desktop that
 * records each message box and answers file dialogs from a queue the test fills. Before each test
 * the fixture writes two tables into a temporary folder: Beijing's formula as intensities, and a
 * small table with a cell that is not a number. Tests open tables or hand the dialog a records
 * analysis, click its buttons, and read the saved .docx reports back as plain text. One test also
 * runs the command-line program in the same folder and requires its report to match the dialog's
 * word for word.
 */
#include "ui/UnitFormulaFit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sys/wait.h>

#include "DocxReadBack.h"
#include "core/FileIO.h"
#include "core/Numbers.h"
#include "core/RecordsAnalysis.h"
#include "tests/support/FakeDesktop.h"

using namespace hyetra;

namespace {

// Beijing's formula, i in mm/min, P = 1…100 a, to 15 digits.
std::string BeijingTable()
{
    // Durations in minutes; the header row is "P" followed by these, and each later row is a
    // return period followed by its intensity at each duration.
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

// Station ST3, 2011–2017 in SWMM's layout at 5-minute steps, wet steps only; 2014 has no line,
// so it is missing throughout and left out. A dozen storms a year of random depth, length and
// peak give every duration a spread of samples.
void WriteStationRecord(const std::string &path)
{
    // A fixed seed makes the records, and so every count and sample the reports give, the same on
    // each run.
    std::mt19937 random(1);
    std::ofstream out(path, std::ios::binary);
    for (int year = 2011; year <= 2017; ++year)
        for (int storm = 0; storm < 12; ++storm) {
            // Two storms a month from April: storm 0 falls on 4-3, storm 1 on 4-15, and storm 11
            // on 9-15.
            const int month = 4 + storm / 2, day = 3 + 12 * (storm % 2);
            // Between 3 and 32 steps of 5 minutes each.
            const int steps = 3 + static_cast<int>(random() % 30);
            // The peak step lies in [0, steps), so it is always one of the storm's own steps.
            const int peak = static_cast<int>(random() % static_cast<unsigned>(steps));
            // Peak depth from 0.5 up to 10.49 mm per step.
            const double height = 0.5 + static_cast<double>(random() % 1000) / 100.0;
            // The three random draws above are still made for 2014, and only the writing stops, so
            // each other year's storms stay the same as they would be if 2014 were written.
            for (int s = 0; s < steps && year != 2014; ++s) {
                // Each storm starts at 09:00; the longest, 32 steps, ends at 11:35.
                const int minute = 540 + 5 * s;
                // The depth falls as 1/(1 + 0.4·distance from the peak), e.g. two steps away the
                // step gets height/1.8; printed to one decimal.
                out << "ST3 " << year << ' ' << month << ' ' << day << ' ' << minute / 60 << ' ' << minute % 60 << ' '
                    << FormatFixed(height / (1.0 + 0.4 * std::abs(s - peak)), 1) << '\n';
            }
        }
}

// What a report says: its paragraphs, then every table's cells, one per line.
std::string ReportText(const test::TReadBack &report)
{
    // Paragraphs come first and table cells after them, so two reports compare equal only if both
    // their prose and every cell match in order.
    std::string text;
    for (const std::string &paragraph : test::BodyParagraphTexts(report.Body()))
        text += paragraph + "\n";
    for (const pugi::xml_node table : test::BodyTables(report.Body()))
        for (const auto &row : test::TableTexts(table))
            for (const std::string &cell : row)
                text += cell + "\n";
    return text;
}

// hyetra-cli run in `folder`, so that it names the record as the window does: by its file name.
int RunCliIn(const std::string &folder, const std::string &arguments)
{
    // Run from the folder so a relative record name reaches the report as the bare file name; all
    // output is discarded and only the exit status is returned.
    const std::string command = "cd '" + folder + "' && " + HYETRA_CLI + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // -1 when the shell did not end normally, for instance when killed by a signal, so it is never
    // mistaken for an exit code of 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FormulaFitDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Beijing table is written to 15 significant digits, so a fit of it gives back the
        // formula's own parameters.
        WriteFileWhole(Path("table.csv"), BeijingTable());
        // The 'x' sits in the third line (counting the header) and the third column (counting P),
        // which the refusal message must name.
        WriteFileWhole(Path("bad.csv"), "P,5,10,15\n2,2,1.5,1.2\n3,2.2,x,1.3\n5,2.5,1.9,1.5\n");
    }
    std::string Path(const char *name) const { return folder.filePath(name).toStdString(); }
    template <typename T> T *Child(const char *name) const
    {
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; a missing widget is reported by name and then yields null.
        auto *child = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // 保存报告 of `fit` to `name` in the folder, read back.
    test::TReadBack SavedReport(TFormFormulaFit &fit, const char *name)
    {
        // One queued answer: the file path and the first filter, so the next save dialog picks
        // this name.
        desktop.fileAnswers = {TFileDialogResult{QString::fromStdString(Path(name)), 1}};
        fit.findChild<QPushButton *>("Button_SaveReport")->click();
        // The streamed text is built only when the check fails, that is when messages is not
        // empty, so front() always has an element to read.
        EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
        // Read limit of 64 MiB for the report.
        return test::TReadBack(ReadFileWhole(Path(name), 1 << 26));
    }

    QTemporaryDir folder;
    hyetra::testing::FakeDesktop desktop;
    // Declared after folder and desktop, so both are built before the dialog and outlive it.
    TFormFormulaFit dialog{desktop, TLanguage::Chinese, '.'};
};

TEST_F(FormulaFitDialog, FitsTheTableAndShowsTheFormsSideBySide)
{
    dialog.OpenTable(QString::fromStdString(Path("table.csv")));
    ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
    // 11.982 is 2001/167 rounded to three decimals.
    EXPECT_TRUE(Child<QPlainTextEdit>("Memo_Formulas")->toPlainText().contains("i = 11.982(1 + 0.811·lgP)/(t + 8)^0.711"));
    auto *grid = Child<QTableWidget>("Grid_Errors");
    // Nine return periods, then an average row and a row of verdicts: 11 rows.
    ASSERT_EQ(grid->rowCount(), 11);
    ASSERT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "单一重现期公式\nX (mm/min)");
    EXPECT_EQ(grid->item(4, 0)->text(), "10");
    EXPECT_EQ(grid->item(9, 0)->text(), "平均");
    // The table is the formula itself, so the average error is zero to four decimals.
    EXPECT_EQ(grid->item(9, 1)->text(), "0.0000");
    EXPECT_EQ(grid->item(10, 1)->text(), "满足");
    EXPECT_EQ(grid->item(10, 6)->text(), "满足");

    auto *use = Child<QPushButton>("Button_UseModel");
    ASSERT_TRUE(use->isEnabled());
    use->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.ChosenFormula().has_value());
    // The chosen formula carries the fitted coefficient in mm/min, matching the table's unit.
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
    // The suggested file name is the table's base name followed by 编制报告.docx.
    EXPECT_EQ(desktop.fileDialogs[1].fileName, QStringLiteral("table编制报告.docx"));
    EXPECT_EQ(desktop.fileDialogs[1].filters.front().mask, QStringLiteral("*.docx"));
    // The extensionless name itself must not be created; only report.docx is.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("report"))));
    const std::string bytes = ReadFileWhole(Path("report.docx"), 1 << 24);
    // A .docx is a zip archive, whose bytes begin with "PK".
    EXPECT_EQ(bytes.substr(0, 2), "PK");
    EXPECT_NE(bytes.find("word/document.xml"), std::string::npos);

    // A folder that is not there: the error box, nothing written.
    desktop.fileAnswers = {TFileDialogResult{QString::fromStdString(Path("missing/report.docx")), 1}};
    save->click();
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages.front().caption, QStringLiteral("错误"));
    // Saving must not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("missing"))));
}

TEST_F(FormulaFitDialog, RefusalsNameTheCellOrFieldAndKeepWhatIsShown)
{
    dialog.OpenTable(QString::fromStdString(Path("table.csv")));
    const QString shown = Child<QPlainTextEdit>("Memo_Formulas")->toPlainText();

    // Four refusals in a row: the unreadable table, a P range given high before low, boundaries
    // that are not increasing, and a range holding too few return periods.
    dialog.OpenTable(QString::fromStdString(Path("bad.csv")));
    Child<QLineEdit>("Edit_PRange")->setText("20, 2");
    Child<QPushButton>("Button_Fit")->click();
    Child<QLineEdit>("Edit_PRange")->setText("2, 20");
    Child<QLineEdit>("Edit_Intervals")->setText("1, 10, 5");
    Child<QPushButton>("Button_Fit")->click();
    Child<QLineEdit>("Edit_Intervals")->setText("1, 3, 100");
    // The first three boundaries make the range [1, 3).
    Child<QPushButton>("Button_Fit")->click();

    // Each refusal gives exactly one error box, and none of them changes the formulas already
    // shown.
    ASSERT_EQ(desktop.messages.size(), 4);
    for (const auto &message : desktop.messages) {
        EXPECT_EQ(message.kind, "error");
        EXPECT_EQ(message.caption, "错误");
    }
    EXPECT_EQ(desktop.messages[0].text.toStdString(), Path("bad.csv") + " 第3行第3列：'x' is not a valid floating point value");
    EXPECT_EQ(desktop.messages[1].text, "重现期范围：'20, 2'不是两个重现期 A, B（0 < A ≤ B）");
    EXPECT_EQ(desktop.messages[2].text, "区间分界点：重现期范围的边界'5'无效：必须是大于0且递增的数");
    // Only 2 return periods: the Beijing table is still the one fitted, since its P = 1 and 2 are
    // the two in [1, 3).
    EXPECT_EQ(desktop.messages[3].text, "重现期范围[1, 3)内只有2个重现期，至少需要3个");
    EXPECT_EQ(Child<QPlainTextEdit>("Memo_Formulas")->toPlainText(), shown);
}

TEST_F(FormulaFitDialog, TheReportOfATableFromStationRecordsHasTheRecordsSectionsOfTheCommandLine)
{
    WriteStationRecord(Path("station.dat"));
    // cliOptions must give the command line the same settings as the case's TRecordsSettings, so
    // that the two reports can be compared.
    struct Case {
        const char *name;
        TLanguage language;
        TRecordsSettings settings;
        const char *cliOptions;
        const char *stationLine, *missingLine, *samplesLine, *distributionLine;
    };
    // Default settings except for the 5-minute step; the expected lines show that this means
    // annual maxima with the best-fitting distribution.
    TRecordsSettings annual;
    annual.read.stepMin = 5;
    TRecordsSettings multiple = annual;
    multiple.sampling.method = TSamplingMethod::MultipleSamples;
    multiple.sampling.samplesPerYear = 3;
    multiple.sampling.dryGapMin = 90;
    multiple.sampling.missingLimitPercent = 10;
    multiple.sampling.durationsMin = {5, 10, 30, 60, 120};
    multiple.frequency.distribution = TDistribution::Gumbel;
    const Case cases[] = {
        {"annual maxima, best fit", TLanguage::Chinese, annual, " --lang zh", "站点：ST3；资料年份：2011–2017年，共7年，采用6年。",
         "缺测超过全年5 %的年份不参加统计。", "采用年最大值法：每年每个历时取任意连续时段内的最大降雨量（mm），共6年。",
         "（平均相对拟合误差最小）。"},
        {"multiple samples, Gumbel, in English", TLanguage::English, multiple,
         " --lang en --samples multiple --per-year 3 --dry-gap 90 --missing-max 10 --distribution gumbel"
         " --durations 5,10,30,60,120",
         "Station: ST3; years 2011–2017, 7 years, 6 used.", "10 %", "90 min", "Distribution: Gumbel (chosen)."},
    };
    // The dialog's report in each case is saved to the same window.docx, overwriting the case
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The analysis is made here and handed to the dialog, while the command line reads
        // station.dat itself.
        const TRecordsAnalysis analysis = AnalyseRecords(Path("station.dat"), c.settings);
        ASSERT_TRUE(analysis.peakRatio.has_value());
        TFormFormulaFit fit{desktop, c.language, '.'};
        fit.UseRecords(analysis, QString::fromStdString(Path("station.dat")));
        ASSERT_TRUE(desktop.messages.isEmpty()) << desktop.messages.front().text.toStdString();
        const test::TReadBack window = SavedReport(fit, "window.docx");
        const std::string text = ReportText(window);
        for (const char *expected : {c.stationLine, c.missingLine, c.samplesLine, c.distributionLine})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        const bool chinese = c.language == TLanguage::Chinese;
        // 2014 has no lines at all, so it counts as missing throughout and is the one year left
        // out.
        EXPECT_NE(text.find(chinese ? "剔除的年份：2014。" : "Years left out: 2014."), std::string::npos) << text;

        // The samples' table after the years' table: its first row and shortest duration, and r.
        const std::vector<pugi::xml_node> tables = test::BodyTables(window.Body());
        // Table 0 is the years' table and table 1 the samples' table.
        ASSERT_GE(tables.size(), 2u);
        const auto samples = test::TableTexts(tables[1]);
        ASSERT_GE(samples.size(), 2u);
        // Row 0 is the header, so row 1 holds the first sample: its label in column 0 and the
        // shortest duration's depth, to one decimal, in column 1.
        EXPECT_EQ(samples[1][0], std::to_string(analysis.samples.rowLabels[0]));
        EXPECT_EQ(samples[1][1], FormatFixed(analysis.samples.depthsMm[0][0], 1));
        EXPECT_NE(text.find((chinese ? "按历时加权\n\n" : "Duration-weighted\n\n") +
                            FormatFixed(analysis.peakRatio->weightedR, 3) + "\n"),
                  std::string::npos)
            << text;
        // A frequency chart per duration, the fit chart and the intensity curves.
        EXPECT_EQ(test::CountElements(window.Body(), "w:drawing"), c.settings.sampling.durationsMin.size() + 2);

        // The command line's report of the same record and options says the same, word for word.
        ASSERT_EQ(RunCliIn(folder.path().toStdString(),
                           "fit --records station.dat --step-min 5 --report cli.docx" + std::string(c.cliOptions)),
                  0);
        // The whole text is compared, so any difference in wording, numbers or order fails the
        // case.
        EXPECT_EQ(text, ReportText(test::TReadBack(ReadFileWhole(Path("cli.docx"), 1 << 26))));
    }
}

TEST_F(FormulaFitDialog, TheRecordsSectionsGoWithTheRecordsTable)
{
    WriteStationRecord(Path("station.dat"));
    TRecordsSettings settings;
    settings.read.stepMin = 5;
    const TRecordsAnalysis analysis = AnalyseRecords(Path("station.dat"), settings);
    // The records sections and the samples' table must appear together; 13 drawings means the
    // default settings' 11 durations plus the two charts of the fit, and a table alone has only
    // those two.
    const auto hasRecords = [this](const char *name) {
        const test::TReadBack report = SavedReport(dialog, name);
        const std::string text = ReportText(report);
        const bool sections = text.find("降雨资料\n") != std::string::npos, samples = text.find("统计样本\n") != std::string::npos;
        EXPECT_EQ(sections, samples) << text;
        EXPECT_EQ(test::CountElements(report.Body(), "w:drawing"), sections ? 11u + 2u : 2u);
        return sections;
    };

    dialog.UseRecords(analysis, QString::fromStdString(Path("station.dat")));
    EXPECT_TRUE(hasRecords("records.docx"));
    // Fitted again with other choices, or a table file refused: still the records' table.
    Child<QLineEdit>("Edit_PRange")->setText("2, 50");
    Child<QPushButton>("Button_Fit")->click();
    // A refused table file does not drop the records either.
    dialog.OpenTable(QString::fromStdString(Path("bad.csv")));
    ASSERT_EQ(desktop.messages.size(), 1);
    // Cleared so SavedReport's check for no messages holds again.
    desktop.messages.clear();
    EXPECT_TRUE(hasRecords("refitted.docx"));
    // A table file in its place: a report of that table alone.
    dialog.OpenTable(QString::fromStdString(Path("table.csv")));
    // A table file that opens replaces the records, so its report has no records sections.
    EXPECT_FALSE(hasRecords("table.docx"));
    dialog.UseRecords(analysis, QString::fromStdString(Path("station.dat")));
    EXPECT_TRUE(hasRecords("records-again.docx"));
}

} // namespace
