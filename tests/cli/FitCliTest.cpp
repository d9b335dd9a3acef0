/*
 * Tests the `fit` command of the command-line tool end to end. Each test writes its inputs into a
 * temporary folder of its own, runs the command through RunCli and checks the exit code, the
 * printed text and the formula, error, model and report files it writes. BeijingTable builds a
 * P-i-t table from a known formula, so the fitted constants can be checked against that formula's
 * numbers. CsvCells reads single cells back from the CRLF-ended CSV files the command writes.
 * Refused runs must print nothing to stdout, create no output and leave existing files as they
 * were. Running `fit` straight from records must match running `records` and then `fit` on its
 * table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "CliRun.h"
#include "DocxReadBack.h"
#include "core/FileIO.h"
#include "core/FormulaTable.h"
#include "core/Numbers.h"
#include "core/RainModelFile.h"

using namespace hyetra;
namespace fs = std::filesystem;

namespace {

// A folder of its own per test, removed at the end.
class FitCli : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so concurrent runs of the binary and
    // different tests never share files; for example, pid 4242 gives
    // hyetra-fit-4242-ChineseMessagesByDefault.
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("hyetra-fit-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    // Removes the folder and everything the command wrote into it, so the next test starts from an
    // empty folder.
    void TearDown() override { fs::remove_all(folder_); }
    // Names may hold {form}; the test passes them to the command unexpanded and builds the
    // expanded names itself when checking.
    std::string Path(const std::string &name) const { return (folder_ / name).string(); }

private:
    // Set once in SetUp, then read by Path and TearDown.
    fs::path folder_;
};

// Reads in binary mode, so the CRLF line ends the command writes reach CsvCells and the exact
// comparisons unchanged.
std::string Read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Beijing's q = 2001(1 + 0.811·lgP)/(t + 8)^0.711 as i, q or depth.
std::string BeijingTable(const std::string &values = "i",
                         const std::vector<double> &returnPeriods = {1, 2, 3, 5, 10, 20, 30, 50, 100})
{
    // The durations in minutes, which give the table 11 duration columns after the P column.
    const double durations[] = {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180};
    std::string text = "P";
    for (const double t : durations)
        text += "," + FormatGeneral(t);
    text += "\n";
    for (const double p : returnPeriods) {
        text += FormatGeneral(p);
        for (const double t : durations) {
            // The i form of the formula: A1 = 2001/167 ≈ 11.982. For P = 1 and t = 5, lgP = 0 and
            // 13^0.711 ≈ 6.195, so i ≈ 1.934 mm/min.
            const double i = 2001 / 167.0 * (1 + 0.811 * std::log10(p)) / std::pow(t + 8, 0.711);
            // q multiplies i by 167, and depth multiplies it by the duration. For example, i ≈
            // 1.934 at t = 5 gives a depth of about 9.67 mm.
            text += "," + FormatGeneral(values == "q" ? i * 167 : values == "depth" ? i * t : i);
        }
        text += "\n";
    }
    return text;
}

// The cells of a CSV text's line, from 0.
std::vector<std::string> CsvCells(const std::string &text, std::size_t line)
{
    // Skips `line` rows by finding each CRLF in turn. The text must therefore hold at least that
    // many CRLF line ends.
    std::size_t start = 0;
    for (std::size_t k = 0; k < line; ++k)
        start = text.find("\r\n", start) + 2;
    // The row runs to the next CRLF. On the last row find gives npos, and substr then takes the
    // rest of the text.
    const std::string row = text.substr(start, text.find("\r\n", start) - start);
    std::vector<std::string> cells;
    std::size_t from = 0;
    // Splits at every comma with no quote handling. The text after the last comma is added below,
    // so an empty row still gives one empty cell.
    for (std::size_t comma; (comma = row.find(',', from)) != std::string::npos; from = comma + 1)
        cells.push_back(row.substr(from, comma - from));
    cells.push_back(row.substr(from));
    return cells;
}

TEST_F(FitCli, TotalFormulaToCsvErrorsAndRainModel)
{
    // The same formula, given as i, q or depth, must fit back to the same i constants, so each
    // kind is converted to i before fitting.
    for (const std::string values : {"i", "q", "depth"}) {
        WriteFileWhole(Path("table.csv"), BeijingTable(values));
        const CliRun run = RunCli("fit --pit " + Path("table.csv") + " --values " + values +
                                  " --form total --lang en --formula-out " + Path("city.csv") + " --errors " +
                                  Path("errors.csv") + " --model-out " + Path("city.txt"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Without --P-range the fit uses return periods 2–20 a. The printed A1 of 11.982 is
        // 2001/167.
        EXPECT_NE(run.out.find("Total formula (lgP, fitted to return periods 2–20 a):\r\n"
                               "  i = 11.982(1 + 0.811·lgP)/(t + 8)^0.711 (mm/min)\r\n"),
                  std::string::npos)
            << run.out;
        // The table is computed exactly from the formula, so the fit leaves no error.
        EXPECT_NE(run.out.find("Mean absolute RMS error X̄ = 0.0000 mm/min, limit 0.05 mm/min: met"), std::string::npos);

        const std::string formula = Read(Path("city.csv"));
        EXPECT_EQ(CsvCells(formula, 0), (std::vector<std::string>{"A1", "C", "b", "n", "log"}));
        const std::vector<std::string> fitted = CsvCells(formula, 1);
        // The columns follow the header A1, C, b, n, log, and the tolerances allow for rounding in
        // the written values.
        EXPECT_NEAR(ParseFloat(fitted[0]), 2001 / 167.0, 1e-6) << values;
        EXPECT_NEAR(ParseFloat(fitted[1]), 0.811, 1e-7);
        EXPECT_NEAR(ParseFloat(fitted[2]), 8, 1e-6);
        EXPECT_NEAR(ParseFloat(fitted[3]), 0.711, 1e-7);
        EXPECT_EQ(fitted[4], "lg");

        const std::string errors = Read(Path("errors.csv"));
        EXPECT_EQ(CsvCells(errors, 0),
                  (std::vector<std::string>{"P (a)", "X (mm/min)", "U (%)", "Pointwise relative RMS error (%)"}));
        // Error rows are listed for every return period in the table, 1 included, although the fit
        // used only 2–20. After the header and the 9 periods, row 10 is the mean.
        EXPECT_EQ(CsvCells(errors, 1).front(), "1");
        EXPECT_EQ(CsvCells(errors, 10).front(), "Mean (return periods 2–20 a)");
        EXPECT_LT(ParseFloat(CsvCells(errors, 10)[1]), 1e-9);

        TExpressionObject model;
        TDesignStormSettings settings;
        // A total-form model stores the formula in its own fields: A1, n, lg as LG_LN 0, a design
        // return period of 2 a and the i form, because --q-form was not given.
        OpenRainModelFile(Path("city.txt"), model, '.', &settings);
        EXPECT_NEAR(model.a1, 2001 / 167.0, 1e-6);
        EXPECT_NEAR(model.n, 0.711, 1e-7);
        EXPECT_EQ(model.LG_LN, 0);
        EXPECT_EQ(model.Storm_RepeatYear, 2);
        EXPECT_FALSE(settings.qForm);
    }
}

// No --form fits all three forms, so each {form} expands to total, per-period and interval. No
// --lang gives the Chinese text checked below.
TEST_F(FitCli, QFormAndLnAndEveryForm)
{
    WriteFileWhole(Path("table.csv"), BeijingTable());
    const CliRun run = RunCli("fit --pit " + Path("table.csv") + " --log ln --q-form --P-range all --formula-out " +
                              Path("city-{form}.csv") + " --errors " + Path("errors-{form}.csv") + " --model-out " +
                              Path("city-{form}.txt") + " --report " + Path("report.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A report file with a non-Word name receives exactly what the command prints.
    EXPECT_EQ(Read(Path("report.txt")), run.out);
    EXPECT_NE(run.out.find("总公式（lnP，拟合全部重现期）："), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("单一重现期公式的误差："), std::string::npos);
    EXPECT_NE(run.out.find("重现期区间公式的误差："), std::string::npos);

    const std::vector<std::string> total = CsvCells(Read(Path("city-total.csv")), 1);
    EXPECT_EQ(total[4], "ln");
    // lnP = 2.3026·lgP: C·lgP = (C/2.3026)·lnP.
    EXPECT_NEAR(ParseFloat(total[0]), 2001, 1e-3);
    EXPECT_NEAR(ParseFloat(total[1]), 0.811 / std::log(10), 1e-7);

    const std::string lines = Read(Path("city-per-period.csv"));
    EXPECT_EQ(CsvCells(lines, 0), (std::vector<std::string>{"P", "A", "b", "n"}));
    // The rows follow the return periods 1, 2, 3, 5 and 10, so row 5 is P = 10, where A = 2001 ·
    // (1 + 0.811 · lg10) = 2001 · 1.811 ≈ 3623.8.
    const std::vector<std::string> p10 = CsvCells(lines, 5);
    EXPECT_EQ(p10[0], "10");
    EXPECT_NEAR(ParseFloat(p10[1]), 2001 * 1.811, 1e-2);
    EXPECT_NEAR(ParseFloat(p10[2]), 8, 1e-5);

    const std::string interval = Read(Path("city-interval.csv"));
    EXPECT_EQ(CsvCells(interval, 0), (std::vector<std::string>{"P_from", "P_to", "A_p1", "A_p2", "A_p3", "b_p1", "b_p2",
                                                                "b_p3", "n_p1", "n_p2", "n_p3"}));
    // The first interval starts at the table's lowest return period, and the second ends at its
    // highest.
    EXPECT_EQ(CsvCells(interval, 1)[0], "1");
    EXPECT_EQ(CsvCells(interval, 2)[1], "100");
    for (const char *form : {"total", "per-period", "interval"})
        EXPECT_TRUE(fs::exists(Path(std::string("errors-") + form + ".csv"))) << form;

    TExpressionObject model;
    TDesignStormSettings settings;
    // The total model keeps q form (aq = 2001) and ln (LG_LN 1) in its fields and stores no
    // separate formula.
    OpenRainModelFile(Path("city-total.txt"), model, '.', &settings);
    EXPECT_TRUE(settings.qForm);
    EXPECT_NEAR(settings.aq, 2001, 1e-3);
    EXPECT_EQ(model.LG_LN, 1);
    EXPECT_FALSE(settings.formula);

    // The other forms' models hold the formula as fitted, to the last digit, at P = 2.
    for (const char *form : {"per-period", "interval"}) {
        OpenRainModelFile(Path(std::string("city-") + form + ".txt"), model, '.', &settings);
        ASSERT_TRUE(settings.formula) << form;
        EXPECT_EQ(*settings.formula, ReadFormulaCsv(Read(Path(std::string("city-") + form + ".csv")), true, "f.csv"))
            << form;
        EXPECT_EQ(model.Storm_RepeatYear, 2) << form;
        EXPECT_TRUE(settings.qForm) << form;
        // At P = 2, aq = 2001 · (1 + 0.811 · 0.30103) ≈ 2489.5. The wider tolerance covers the
        // per-period and interval fits, which do not reproduce the total formula exactly.
        EXPECT_NEAR(settings.aq, 2001 * (1 + 0.811 * std::log10(2)), 0.5) << form;
        EXPECT_NEAR(model.b, 8, 1e-3) << form;
    }
}

// With no P = 2 in the table, the model takes P = 3. There a1 = 11.982 · (1 + 0.811 · lg3) ≈
// 16.62, and c stays 0 because the lgP factor is already folded into a1.
TEST_F(FitCli, PerPeriodModelWithoutTwoYearsTakesItsLowestReturnPeriod)
{
    WriteFileWhole(Path("table.csv"), BeijingTable("i", {3, 5, 10, 20}));
    const CliRun run = RunCli("fit --pit " + Path("table.csv") + " --form per-period --P-range all --model-out " +
                              Path("city.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TExpressionObject model;
    TDesignStormSettings settings;
    OpenRainModelFile(Path("city.txt"), model, '.', &settings);
    EXPECT_EQ(model.Storm_RepeatYear, 3);
    EXPECT_NEAR(model.a1, 2001 / 167.0 * (1 + 0.811 * std::log10(3)), 1e-5);
    EXPECT_EQ(model.c, 0);

    // Every form fitted and a name without {form}: the total formula, as before the other forms had models.
    WriteFileWhole(Path("table.csv"), BeijingTable());
    // No --form means all forms are fitted, and with no {form} in the name the total formula
    // becomes the model, with c = C = 0.811 and P = 2.
    ASSERT_EQ(RunCli("fit --pit " + Path("table.csv") + " --P-range all --model-out " + Path("all.txt")).exitCode, 0);
    OpenRainModelFile(Path("all.txt"), model, '.', &settings);
    EXPECT_FALSE(settings.formula);
    EXPECT_EQ(model.Storm_RepeatYear, 2);
    EXPECT_NEAR(model.c, 0.811, 1e-6);
}

// Exit code 2 marks an argument refusal and 1 marks a failure on the data or files. In every case
// stdout stays empty, old-total.csv keeps "old" although the errors name would overwrite it, and
// no new-*.csv or new.docx appears.
TEST_F(FitCli, RefusalsWriteNothing)
{
    WriteFileWhole(Path("table.csv"), BeijingTable());
    // The 'x' sits in row 3, column 3, counting the header as row 1 and the P column as column 1.
    WriteFileWhole(Path("bad.csv"), "P,5,10,15\n2,2,1.5,1.2\n3,2.2,x,1.3\n5,2.5,1.9,1.5\n");
    // The P = 3 row holds 1.3 at every duration, so its intensities do not fall with the duration.
    WriteFileWhole(Path("flat.csv"), "P,5,10,15\n2,2,1.5,1.2\n3,1.3,1.3,1.3\n5,2.5,1.9,1.5\n");
    WriteFileWhole(Path("old-total.csv"), "old");
    const std::string table = " --pit " + Path("table.csv");
    const std::string outputs = " --formula-out " + Path("new-{form}.csv") + " --errors " + Path("old-{form}.csv");
    const struct {
        std::string arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {"fit" + outputs, 2,
         "hyetra-cli fit: fit needs --pit FILE, the P-i-t table, or --records FILE|FOLDER, a station's record\n"},
        {"fit --pit " + Path("bad.csv") + outputs, 1,
         "hyetra-cli fit: " + Path("bad.csv") + " row 3, column 3: 'x' is not a valid number\n"},
        {"fit --pit " + Path("flat.csv") + outputs, 1,
         "hyetra-cli fit: The intensities of P=3 do not fall with the duration (5 min: 1.3, 15 min: 1.3); no formula "
         "fits them\n"},
        {"fit --pit " + Path("missing.csv") + outputs, 1, "hyetra-cli fit: Cannot open the file \"" + Path("missing.csv")},
        {"fit" + table + " --values mm" + outputs, 2, "hyetra-cli fit: option --values: 'mm' is not i, q or depth\n"},
        {"fit" + table + " --form lines" + outputs, 2,
         "hyetra-cli fit: option --form: 'lines' is not total, per-period, interval or all\n"},
        {"fit" + table + " --log log" + outputs, 2, "hyetra-cli fit: option --log: 'log' is not lg or ln\n"},
        {"fit" + table + " --P-range 20,2" + outputs, 2,
         "hyetra-cli fit: option --P-range: '20,2' is not two return periods A,B with 0 < A <= B, nor all\n"},
        {"fit" + table + " --P-range 2" + outputs, 2,
         "hyetra-cli fit: option --P-range: '2' is not two return periods A,B with 0 < A <= B, nor all\n"},
        {"fit" + table + " --P-range 2,x" + outputs, 2, "hyetra-cli fit: option --P-range: 'x' is not a valid number\n"},
        {"fit" + table + " --intervals 1,10,5" + outputs, 2,
         "hyetra-cli fit: option --intervals: The return-period range bound '5' is not valid: bounds must be greater "
         "than 0 and rising\n"},
        {"fit" + table + " --intervals 1,3,100" + outputs, 1,
         "hyetra-cli fit: The return-period range [1, 3) holds 2 return periods, at least 3 are needed\n"},
        {"fit" + table + " --P-range 200,300" + outputs, 1,
         "hyetra-cli fit: The return-period range [200, 300] holds 0 return periods, at least 2 are needed\n"},
        {"fit" + table + " --formula-out " + Path("new.csv"), 2,
         "hyetra-cli fit: option --formula-out: with --form all the file name needs {form}, which becomes total, "
         "per-period or interval\n"},
        {"fit" + table + " --report " + Path("missing/report.docx") + outputs, 1, "Cannot create the file"},
        {"fit" + table + " --records " + Path("table.csv") + outputs, 2,
         "hyetra-cli fit: give --pit FILE or --records FILE|FOLDER, not both\n"},
        {"fit" + table + " --step-min 5" + outputs, 2,
         "hyetra-cli fit: option --step-min: describes a record; use it with --records\n"},
        {"fit --records " + Path("table.csv") + " --values q" + outputs, 2,
         "hyetra-cli fit: option --values: describes a --pit table; a table made from records holds i in mm/min\n"},
        {"fit --records " + Path("table.csv") + " --durations 5,10" + outputs, 2,
         "hyetra-cli fit: option --durations: a P-i-t table needs at least 3 durations\n"},
        {"fit --records " + Path("table.csv") + " --step-min 2" + outputs, 2,
         "hyetra-cli fit: option --step-min: '2' is not 1 or 5\n"},
        {"fit --records " + Path("missing.csv") + " --report " + Path("new.docx") + outputs, 1,
         "hyetra-cli fit: Cannot open"},
        {"fit" + table + " --lang fr" + outputs, 2, "hyetra-cli fit: option --lang: 'fr' is not zh or en\n"},
        {"fit" + table + " --pit" + outputs, 2, "hyetra-cli fit: unknown argument '" + Path("new-{form}.csv")},
        {"fit" + table + " --csv x.csv", 2, "hyetra-cli fit: unknown argument '--csv' for fit (see hyetra-cli fit --help)\n"},
        {"fit" + table + " --errors " + Path("missing/e-{form}.csv"), 1, "Cannot create the file"},
    };
    // Every case gets --lang en, so the messages can be matched in English. In the case with two
    // --pit options, the second --pit takes --formula-out as its file, which leaves the following
    // path as an unknown argument.
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments + " --lang en");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
        // The errors name old-{form}.csv would expand to old-total.csv, so this check shows that
        // the refused run overwrote nothing.
        EXPECT_EQ(Read(Path("old-total.csv")), "old") << c.arguments;
        for (const char *form : {"total", "per-period", "interval"})
            EXPECT_FALSE(fs::exists(Path(std::string("new-") + form + ".csv"))) << c.arguments;
        EXPECT_FALSE(fs::exists(Path("new.docx"))) << c.arguments;
    }
}

// Six years of 5-minute steps in SWMM's layout (wet steps only): each year a storm on 1 July
// whose steps fall off from a peak that grows with the year, and a smaller one in August.
void WriteStationRecord(const std::string &path)
{
    std::string text;
    for (int year = 2001; year <= 2006; ++year) {
        // Example: for 2001, 14007 % 3 = 0 gives a peak of 1.5. For 2002, 14014 % 3 = 1 gives 1.5
        // + 0.45 + 0.2 = 2.15.
        const double peak = 1.5 + 0.45 * (year - 2001) + 0.2 * ((year * 7) % 3);
        for (const auto &[month, scale] : {std::pair{7, 1.0}, {8, 0.6}})
            for (int step = 0; step < 48; ++step) {
                // The depth rises with a scale of 3 steps up to the peak at step 14 and falls with
                // a scale of 6 steps after it, rounded to 0.1 mm. Far from the peak it rounds to 0
                // and is skipped, because only wet steps are written. For example, August 2001 at
                // step 47 gives 0.9 · e^(−5.5) ≈ 0.004, which rounds to 0.
                const double depth = std::round(10 * scale * peak * std::exp(-std::abs(step - 14) / (step < 14 ? 3.0 : 6.0))) / 10;
                if (depth <= 0)
                    continue;
                // The storms start at 10:00, and the 48 steps of 5 minutes run to 13:55.
                const int minute = 600 + 5 * step;
                // Each line holds the station, year, month, day, hour, minute and depth.
                text += "ST9 " + std::to_string(year) + " " + std::to_string(month) + " 1 " + std::to_string(minute / 60) +
                        " " + std::to_string(minute % 60) + " " + FormatGeneral(depth) + "\n";
            }
    }
    WriteFileWhole(path, text);
}

TEST_F(FitCli, FromRecordsGivesTheFormulaOfRecordsPitThenFitPit)
{
    WriteStationRecord(Path("station.dat"));
    const std::string record = " --records " + Path("station.dat") + " --step-min 5 --distribution gumbel";
    // This run writes the P-i-t table that the next run fits, giving the two-step result that the
    // chained run must equal.
    const CliRun records = RunCli("records" + record + " --pit " + Path("pit.csv") + " --lang en");
    ASSERT_EQ(records.exitCode, 0) << records.err;
    const CliRun fromTable = RunCli("fit --pit " + Path("pit.csv") + " --formula-out " + Path("table-{form}.csv") +
                                    " --errors " + Path("table-errors-{form}.csv") + " --lang en");
    ASSERT_EQ(fromTable.exitCode, 0) << fromTable.err;
    const CliRun chain = RunCli("fit" + record + " --formula-out " + Path("chain-{form}.csv") + " --errors " +
                                Path("chain-errors-{form}.csv") + " --report " + Path("chain.docx") + " --lang en");
    ASSERT_EQ(chain.exitCode, 0) << chain.err;
    for (const char *form : {"total", "per-period", "interval"}) {
        SCOPED_TRACE(form);
        // The chained run must write the same bytes as the two-step run for every form, both
        // formulas and errors.
        EXPECT_EQ(Read(Path(std::string("chain-") + form + ".csv")), Read(Path(std::string("table-") + form + ".csv")));
        EXPECT_EQ(Read(Path(std::string("chain-errors-") + form + ".csv")),
                  Read(Path(std::string("table-errors-") + form + ".csv")));
    }
    // It prints what records prints, with r, then the fit.
    EXPECT_EQ(chain.out.rfind(records.out.substr(0, records.out.find("duration (min),n")), 0), 0u) << chain.out;
    EXPECT_NE(chain.out.find("duration-weighted"), std::string::npos);
    EXPECT_NE(chain.out.find("Total formula"), std::string::npos);

    // The report holds the records' sections and the fit's.
    test::TReadBack back(Read(Path("chain.docx")));
    std::string text;
    for (const std::string &p : test::BodyParagraphTexts(back.Body()))
        text += p + "\n";
    for (const char *expected : {"Station: ST9; years 2001–2006, 6 years, 6 used.", "No year is left out.",
                                 "Distribution: Gumbel (chosen).", "Frequency curve, duration 180 min", "Peak ratio",
                                 "P–i–t table: " , "2 Method", "6 Intensity table"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Eleven frequency charts, the fit chart and the intensity curves.
    EXPECT_EQ(test::CountElements(back.Body(), "w:drawing"), 11u + 2u);
}

TEST_F(FitCli, WordReportFromATableInEitherLanguage)
{
    WriteFileWhole(Path("table.csv"), BeijingTable());
    for (const auto &[language, title] : {std::pair{"zh", "暴雨强度公式编制报告"}, {"en", "Storm-intensity formula compilation report"}}) {
        SCOPED_TRACE(language);
        // The upper-case .DOCX ending still gives a Word report.
        const std::string report = Path(std::string("report-") + language + ".DOCX");
        const CliRun run = RunCli("fit --pit " + Path("table.csv") + " --form total --report " + report + " --lang " + language);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        test::TReadBack back(Read(report));
        const auto paragraphs = test::BodyParagraphTexts(back.Body());
        ASSERT_FALSE(paragraphs.empty());
        EXPECT_EQ(paragraphs.front(), title);
        // The two drawings are the fit chart and the intensity curves. A total-only fit from a
        // table has no frequency charts.
        EXPECT_EQ(test::CountElements(back.Body(), "w:drawing"), 2u);
        const auto tables = test::BodyTables(back.Body());
        ASSERT_GE(tables.size(), 3u);
        // In the third table, the second row holds the fitted constants with the lgP label.
        EXPECT_EQ(test::TableTexts(tables[2])[1], (std::vector<std::string>{"11.982", "0.811", "8", "0.711", "lgP"}));
    }
    // Any other name keeps the text report, which is what fit prints.
    const CliRun text = RunCli("fit --pit " + Path("table.csv") + " --report " + Path("report.txt") + " --lang en");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(Read(Path("report.txt")), text.out);
}

TEST_F(FitCli, ChineseMessagesByDefault)
{
    WriteFileWhole(Path("bad.csv"), "P,5,10,15\n2,2,1.5,1.2\n3,2.2,-1,1.3\n5,2.5,1.9,1.5\n");
    // No --lang gives Chinese messages. The −1 is refused because intensities must be greater than
    // 0.
    const CliRun run = RunCli("fit --pit " + Path("bad.csv"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "hyetra-cli fit: " + Path("bad.csv") + " 第3行第3列：'-1'必须大于0\n");
    // The help text carries the English usage line, even with the default language.
    const CliRun help = RunCli("fit --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: hyetra-cli fit --pit FILE"), std::string::npos);
}

} // namespace
