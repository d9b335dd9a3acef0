/*
 * Runs the built hyetra-cli as a separate process through RunCli and RunProgram, which return its
 * exit code, standard output and standard error. Each result is compared with what the core and
 * export writers give when called in this process on the same model and settings. Refused runs are
 * expected to print nothing on standard output and a single line on standard error, and to leave
 * every target as it was. The CliOutputs fixture gives each test a fresh folder named by process
 * id and test name, and its Folder snapshot, taken before and after a run, shows whether anything
 * was written. Language cases set LANG and LC_* through env, or pass --lang, to show which one
 * decides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include <QStringDecoder>

#include <algorithm>

#include "core/Hyetograph.h"
#include "core/IntensityTable.h"
#include "core/IntensityUnit.h"
#include "core/RainModelFile.h"
#include "core/StormSetTexts.h"
#include "core/TableTexts.h"
#include "export/IcmRainfallEvent.h"
#include "export/MikeTimeSeries.h"
#include "export/StormSeries.h"
#include "export/SwmmExternalRain.h"
#include "export/SwmmRainFile.h"
#include "export/SwmmSeriesFiles.h"
#include "export/SwmmInput.h"
#include "CliRun.h"
#include "DocxReadBack.h"
#include "tests/support/ChineseCharacters.h"
#include "tests/support/StormSettings.h"

using namespace hyetra;
namespace fs = std::filesystem;

namespace {

// Builds the expected table in process: CalcChicagoRainModel fills the points at the given
// precision and calc-by-show choice, and TPointsTable with '.' as decimal separator turns them
// into the CSV text the CLI is expected to print.
std::string TableOf(TExpressionObject model, int precision, bool calcByShow)
{
    TRainfallPoints points;
    CalcChicagoRainModel(model, points, precision, calcByShow);
    return TableCsvText(TPointsTable(points, {precision, '.'}));
}

} // namespace

TEST(HyetraCli, PrintsTheStartUpTableAndSummary)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    // With no arguments the CLI computes the start-up model, which the expectation below pins to
    // four places without calc-by-show.
    const CliRun table = RunCli("");
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_EQ(table.out, TableOf(model, 4, false));
    // The first data row starts just past the header's CRLF and must begin at minute 00, whereas
    // the end method's table begins at its first step end.
    EXPECT_EQ(table.out.substr(table.out.find("\r\n") + 2, 3), "00,");

    const CliRun summary = RunCli("--summary");
    EXPECT_EQ(summary.exitCode, 0);
    // The mean intensity is H/T: 60.6345 / 120 = 0.50529, printed as 0.5053.
    EXPECT_EQ(summary.out, "降雨总量H=60.6345mm\r\n平均雨强i=0.5053mm/min\r\n");
}

TEST(HyetraCli, CommandLineValuesOverrideTheModelFile)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    // A changed a1 and T let file values be told apart from the defaults: a1 = 20 must survive
    // because no --a1 is given, while T = 60 must give way to --T 90.5.
    model.a1 = 20;
    model.Storm_Time = 60;
    const auto path = fs::temp_directory_path() / ("hyetra-cli-model-" + std::to_string(::getpid()) + ".txt");
    SaveRainModelFile(path.string(), model, '.');

    const CliRun run = RunCli("--model " + path.string() + " --T 90.5 --ln --r 0.3 --precision 6 --calc-by-show");
    // The CLI has read the file by now, so it is removed before the expectations run.
    fs::remove(path);
    // The same overrides applied in process: --T to Storm_Time, --ln to LG_LN = 1 and --r to
    // Storm_Percent; precision 6 and calc-by-show go to TableOf.
    model.Storm_Time = 90.5;
    model.LG_LN = 1;
    model.Storm_Percent = 0.3;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, TableOf(model, 6, true));
}

TEST(HyetraCli, FailuresPrintOneMessageAndNothingOnStandardOutput)
{
    // Each case holds the arguments, the expected exit code and a fragment the error line must
    // contain; the table expects 2 for options refused as given and 1 for failures met afterwards,
    // such as T = 0, a negative intensity, a missing model file or a directory as the CSV target.
    const struct {
        const char *arguments;
        int exitCode;
        const char *message;
    } cases[] = {
        {"--T 0", 1, "除以零"},
        {"--P 0", 2, "option --P: 重现期P=0：必须大于0"},
        {"--P 2,0,5", 2, "option --P: 重现期P=0：必须大于0"},
        {"--a1 0", 2, "option --a1: A1=0：必须大于0"},
        {"--q-form --a1 -1602", 2, "option --a1: Aq=-1602：必须大于0"},
        {"--b -7", 2, "option --b: b=-7：不能小于0"},
        {"--n 0", 2, "option --n: n=0：必须大于0"},
        {"--c -4", 2, "option --c: c=-4：重现期P=2年时1 + C·lgP"},
        {"--P 0.01", 2, "option --P: c=0.846：重现期P=0.01年时1 + C·lgP=-0.692，必须大于0，即c必须小于0.5"},
        {"--step 7", 2, "option --step: 时段7min不能整除降雨历时T=120min"},
        {"--step 5 --T 121", 2, "option --step: 时段5min不能整除降雨历时T=121min"},
        {"--n 1.05 --b 4.1 --a1 10", 1, "第0分钟的降雨强度为负"},
        {"--a1 1,5", 2, "'1,5' is not a valid floating point value"},
        {"--precision 0", 2, "--precision"},
        {"--precision", 2, "needs a value"},
        {"--unknown", 2, "unknown argument '--unknown'"},
        {"--model /nonexistent/model.txt", 1, "/nonexistent/model.txt"},
        {"--T 2000000", 1, "过长"},
        {"--r 40", 2, "option --r: 峰值比例只能取值(0~1)之间，不包括0和1"},
        {"--r 1.5", 2, "option --r: 峰值比例只能取值(0~1)之间，不包括0和1"},
        {"--r 0", 2, "option --r: 峰值比例只能取值(0~1)之间，不包括0和1"},
        {"--model ''", 2, "option --model: the value is empty"},
        {"--csv ''", 2, "option --csv: the value is empty"},
        {"--book ''", 2, "option --book: the value is empty"},
        {"--T ''", 2, "option --T: the value is empty"},
        {"--csv /tmp/", 1, "Cannot create file \"/tmp/\". Is a directory"},
        {"--model /tmp", 1, "Cannot open file \"/tmp\". Is a directory"},
        {"--step 0", 2, "option --step: 时段必须大于0，且不超过降雨历时"},
        {"--step 121", 2, "option --step: 时段必须大于0，且不超过降雨历时"},
        {"--step x", 2, "option --step: 'x' is not a valid floating point value"},
        {"--method mean", 2, "option --method: 'mean' is not point, block or end"},
        {"--method end --step 7", 2, "option --step: 时段7min不能整除降雨历时T=120min"},
        {"--formula-table /tmp/t.csv --durations 1:180", 2, "option --durations: '1:180'：历时应为"},
        {"--formula-table /tmp/t.csv --durations 0,5", 2, "option --durations: 历时t=0min：必须大于0"},
        {"--durations 5,10", 2, "option --durations needs --formula-table FILE"},
        {"--formula-table ''", 2, "option --formula-table: the value is empty"},
        {"--unit mm/s", 2, "option --unit: 'mm/s' is not mm/min, mm/h or L/s/hm2"},
        {"--P 2,x", 2, "option --P: 'x' is not a valid floating point value"},
        {"--P ,", 2, "option --P: ',' is not a valid floating point value"},
        {"--q-form", 2, "option --q-form needs --a1"},
        {"--swmm-format rate", 2, "option --swmm-format: 'rate' is not intensity or volume"},
        {"--swmm ''", 2, "option --swmm: the value is empty"},
        {"--step 0.1234 --method block --swmm /tmp/never.inp", 2, "option --swmm: 时段0.1234min（7.404秒）不是整秒数"},
        {"--P 2,5,2 --swmm /tmp/never.inp", 2, "option --P: 重现期P=2出现了两次"},
        {"--lang fr", 2, "option --lang: 'fr' is not zh or en"},
        {"--lang en_US", 2, "option --lang: 'en_US' is not zh or en"},
        {"--lang ''", 2, "option --lang: the value is empty"},
        {"--lang", 2, "option --lang needs a value"},
        {"--csv-encoding gbk", 2, "option --csv-encoding: 'gbk' is not utf-8, utf-8-bom or gb18030"},
        {"--csv-encoding UTF-8", 2, "option --csv-encoding: 'UTF-8' is not utf-8, utf-8-bom or gb18030"},
    };
    // RunCli hands the arguments to the shell, so '' in a case reaches the CLI as an empty value,
    // which is how the "the value is empty" cases are produced.
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        // Exactly one newline on standard error: one message and nothing after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.arguments;
    }
}

TEST(HyetraCli, OnlyRunsThatDrawLoadQtAndOnlyWordFilesTheDocumentEngine)
{
    // LD_DEBUG=files lists every shared object the dynamic loader maps, those of a helper program
    // that takes the run over included. hyetra-cli itself is linked statically and maps none.
    const fs::path folder = fs::temp_directory_path() / ("hyetra-cli-qt-" + std::to_string(::getpid()));
    // One folder holds both the P–i–t input and every case's outputs, and is removed after the
    // loop.
    fs::create_directories(folder);
    const std::string out = (folder / "out").string();
    // draws marks runs whose output needs drawing (a picture, a book, a Word fit report) and
    // writesWord a Word table without a drawing; the loop expects Qt mapped only for drawing, and
    // libzip and libstdc++ for either.
    const struct {
        std::string arguments;
        bool draws, writesWord;
    } cases[] = {
        {"--T 1 --summary", false, false},
        {"--csv " + out + ".csv --method block --step 5 --P 2,5", false, false},
        {"--swmm " + out + ".inp --series " + out + ".txt", false, false},
        {"--docx " + out + ".docx", false, true},
        {"--picture " + out + ".png", true, false},
        {"--book " + out + "-book.docx", true, false},
        {"fit --pit " + out + "-pit.csv --report " + out + "-fit.txt", false, false},
        {"fit --pit " + out + "-pit.csv --report " + out + "-fit.docx", true, false},
    };
    {
        // A P–i–t table of i = 10/(t + 8)^0.7·(1 + 0.8·lgP).
        std::ofstream pit(out + "-pit.csv", std::ios::binary);
        // The header gives the durations 5, 10, 20 and 60 minutes, so with b = 8 the columns
        // divide 10·(1 + 0.8·lgP) by 13^0.7, 18^0.7, 28^0.7 and 68^0.7; at P = 1, lgP = 0 and the
        // first column is 10/13^0.7.
        pit << "P,5,10,20,60\n";
        for (const double p : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0})
            pit << p << "," << 10 * (1 + 0.8 * std::log10(p)) / std::pow(13, 0.7) << ","
                << 10 * (1 + 0.8 * std::log10(p)) / std::pow(18, 0.7) << "," << 10 * (1 + 0.8 * std::log10(p)) / std::pow(28, 0.7)
                << "," << 10 * (1 + 0.8 * std::log10(p)) / std::pow(68, 0.7) << "\n";
    }
    for (const auto &c : cases) {
        // LD_DEBUG=files makes the dynamic loader write its log to standard error, which
        // RunProgram collects into run.err for the searches below.
        const CliRun run = RunCli(c.arguments, "LD_DEBUG=files");
        EXPECT_EQ(run.exitCode, 0) << c.arguments;
        const auto mapped = [&](const char *library) { return run.err.find(library) != std::string::npos; };
        // A run that does not draw must not pull Qt in, not even through a helper.
        EXPECT_EQ(mapped("libQt6"), c.draws) << c.arguments;
        // The book's document engine is in the drawing helper.
        EXPECT_EQ(mapped("libzip"), c.draws || c.writesWord) << c.arguments;
        // Since hyetra-cli maps no shared objects of its own, libstdc++ in the log shows that a
        // helper ran, and it must appear for exactly the cases that need drawing or Word.
        EXPECT_EQ(mapped("libstdc++"), c.draws || c.writesWord) << c.arguments;
    }
    fs::remove_all(folder);
}

TEST(HyetraCli, HelpNamesEveryOption)
{
    // Asking for help is not a failure, so the exit code is 0.
    const CliRun run = RunCli("--help");
    EXPECT_EQ(run.exitCode, 0);
    // Each name is looked up as a substring of the help text; besides the options, the Chinese
    // header example for P = 2 must appear.
    for (const char *option : {"--model", "--a1", "--c", "--b", "--n", "--lg", "--ln", "--P", "--T",
                               "--r", "--precision", "--calc-by-show", "--summary", "--csv",
                               "--picture", "--docx", "--book", "--step", "--method", "--unit", "--q-form",
                               "--swmm", "--swmm-format", "--series", "--lang", "--csv-encoding", "--formula-table",
                               "--durations", "--log-log", "降雨强度P=2年(mm/min)",
                               "--start", "--icm", "--mike", "--mike-depth", "--swmm-rain", "--swmm-rain-format",
                               "--swmm-series", "--swmm-external"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(HyetraCli, CsvFileHoldsTheSameBytesAsStandardOutput)
{
    // --T 30 keeps the table short; the process id in the name keeps parallel test processes
    // apart.
    const auto path = fs::temp_directory_path() / ("hyetra-cli-" + std::to_string(::getpid()) + ".csv");
    const CliRun run = RunCli("--T 30 --csv " + path.string());
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    EXPECT_EQ(run.exitCode, 0);
    // Byte for byte, CRLF line endings included.
    EXPECT_EQ(file, run.out);
}

// Each encoding on standard output and in the file alike, read back by Qt's decoders: the same
// text as the default output, which the first case shows is unchanged by naming utf-8.
TEST(HyetraCli, CsvEncodingsReadBackAsTheDefaultText)
{
    // One path serves every case; each run overwrites the file before it is read back.
    const auto path = fs::temp_directory_path() / ("hyetra-cli-encoded-" + std::to_string(::getpid()) + ".csv");
    const struct {
        const char *encoding;
        const char *mark;
        bool gb18030;
    } encodings[] = {
        {"utf-8", "", false},
        {"utf-8-bom", "\xEF\xBB\xBF", false},
        {"gb18030", "", true},
    };
    // A single storm, a two-storm set in L/s/hm2, and the same set with English headers, so each
    // encoding is tried on more than one kind of text.
    for (const char *arguments : {"--T 30", "--P 2,5 --T 10 --unit L/s/hm2", "--lang en --P 2,5 --T 10 --unit L/s/hm2"}) {
        // Output without --csv-encoding is the reference text each encoding must decode back to.
        const CliRun plain = RunCli(arguments);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        for (const auto &e : encodings) {
            SCOPED_TRACE(std::string(arguments) + " --csv-encoding " + e.encoding);
            const CliRun run = RunCli(std::string(arguments) + " --csv-encoding " + e.encoding + " --csv " + path.string());
            std::ifstream in(path, std::ios::binary);
            const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(file, run.out);
            // Only utf-8-bom must start with the three-byte mark; for the others the mark is
            // empty, starts_with holds and strlen gives 0, so the whole output is decoded.
            ASSERT_TRUE(run.out.starts_with(e.mark));
            const QByteArray body = QByteArray::fromStdString(run.out.substr(std::strlen(e.mark)));
            // GB18030 output is decoded by name, both UTF-8 forms by Qt's built-in UTF-8 decoder.
            QStringDecoder decode = e.gb18030 ? QStringDecoder("GB18030") : QStringDecoder(QStringConverter::Utf8);
            const QString text = decode(body);
            // A decoding error would mean the bytes are not valid in the encoding asked for.
            EXPECT_FALSE(decode.hasError());
            EXPECT_EQ(text.toStdString(), plain.out);
            // The same text in different bytes shows the output was really converted and not left
            // as UTF-8.
            if (e.gb18030) {
                EXPECT_NE(run.out, plain.out);
            }
        }
    }
    fs::remove(path);
}

namespace {

using test::StartUpStorms;

} // namespace

TEST(HyetraCli, DesignStormOptionsAndTheirOutputs)
{
    // Precision 4 and '.' as in the default table, with mm/h to match --unit mm/h, for the set's
    // expected text.
    const TTextOptions mmPerHour{4, '.', TIntensityUnit::MmPerHour};
    // Summaries are literal text; tables are built in process with StartUpStorms and the core
    // writers. The unit cases come from the unrounded mean 60.6345 / 120 = 0.5052875: times 60
    // gives 30.3172 mm/h and times 167 gives 84.3830 L/(s·hm²), where the rounded 0.5053 would
    // give 30.318 and 84.385.
    const struct {
        const char *arguments;
        std::string out;
    } cases[] = {
        {"--method block --step 5 --summary", "降雨总量H=60.2284mm\r\n平均雨强i=0.5019mm/min\r\n"},
        {"--P 5 --summary", "降雨总量H=76.9041mm\r\n平均雨强i=0.6409mm/min\r\n"},
        {"--P 2,5 --method block --step 5 --summary",
         "P=2年 降雨总量H=60.2284mm\r\nP=2年 平均雨强i=0.5019mm/min\r\n"
         "P=5年 降雨总量H=76.3891mm\r\nP=5年 平均雨强i=0.6366mm/min\r\n"},
        {"--unit mm/h --summary", "降雨总量H=60.6345mm\r\n平均雨强i=30.3172mm/h\r\n"},
        {"--unit L/s/hm2 --summary", "降雨总量H=60.6345mm\r\n平均雨强i=84.3830L/(s·hm²)\r\n"},
        // 167 × 9.5981: the q form gives the start-up model's storm.
        {"--q-form --a1 1602.8827 --method block --step 5 --summary",
         "降雨总量H=60.2284mm\r\n平均雨强i=0.5019mm/min\r\n"},
        {"--P 2,5 --step 2.5 --method block --unit mm/h",
         StormSetCsvText(StartUpStorms(120, test::StormSettings(2.5, TStormMethod::Block, {2, 5})), mmPerHour)},
        {"--T 105 --step 15 --method point",
         TableCsvText(TPointsTable(StartUpStorms(105, test::StormSettings(15, TStormMethod::Point)).front().Points(), {}))},
    };
    // Every case must succeed, and its standard output is compared whole.
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.arguments;
    }
}

TEST(HyetraCli, ModelFileSettingsAreReadAndOverridden)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    const auto path = fs::temp_directory_path() / ("hyetra-cli-set-" + std::to_string(::getpid()) + ".txt");
    // The file saves storm settings (block, 5-minute step, P 2 and 5) along with the model, so
    // --model alone must give the two-storm set.
    SaveRainModelFile(path.string(), model, '.', test::StormSettings(5, TStormMethod::Block, {2, 5}));
    const CliRun set = RunCli("--model " + path.string());
    // Each option replaces one saved setting; a single P = 3 with the point method and a 10-minute
    // step turns the output into a one-storm table.
    const CliRun overridden = RunCli("--model " + path.string() + " --method point --P 3 --step 10");
    fs::remove(path);
    EXPECT_EQ(set.out, StormSetCsvText(StartUpStorms(120, test::StormSettings(5, TStormMethod::Block, {2, 5})), {}));
    EXPECT_EQ(overridden.out, TableCsvText(TPointsTable(
                                  StartUpStorms(120, test::StormSettings(10, TStormMethod::Point, {3})).front().Points(), {})));
}

namespace {

// Fixture giving each test an empty folder of its own, named by process id and test name so
// neither parallel test processes nor tests in one process meet each other's files.
class CliOutputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("hyetra-cli-outputs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left under the same name, so each test starts from an empty folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Removed with everything in it after each test, whether it passed or failed.
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string &name) const { return (dir / name).string(); }
    // "@" stands for the folder.
    std::string Expand(std::string text) const
    {
        for (auto at = text.find('@'); at != std::string::npos; at = text.find('@'))
            text.replace(at, 1, dir.string());
        return text;
    }
    std::string Make(const std::string &name, const std::string &bytes) const
    {
        // The unnamed stream is closed at the end of the statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    // Maps each top-level entry's name to its content, so two snapshots are equal only if no entry
    // was added, removed or changed; is_regular_file follows links, so a link to a file shows its
    // target's bytes, while folders and FIFOs show "(other)".
    std::map<std::string, std::string> Folder() const
    {
        std::map<std::string, std::string> files;
        for (const auto &entry : fs::directory_iterator(dir)) {
            // operator[] creates the entry, so entries that are not files still appear in the map.
            std::string &content = files[entry.path().filename().string()];
            if (!entry.is_regular_file()) {
                content = "(other)"; // opening a FIFO here would wait for a writer
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }
    fs::path dir;
};

} // namespace

TEST_F(CliOutputs, AnyFailingOutputLeavesEveryTargetAsItWas)
{
    // One case per kind of failing output: a missing folder, a read-only file, a FIFO without a
    // reader, a table too long, and a SWMM project in a missing folder.
    struct Case {
        const char *name;
        std::string arguments; // "@" stands for the folder
        std::string failing;   // the path the message names
        std::function<void()> prepare;
    };
    // Every case also names ok.csv, prepared to hold "old csv", so finding it unchanged shows the
    // CSV was not written although it is not the failing target.
    const Case cases[] = {
        {"book in a missing folder", "--csv @/ok.csv --picture @/p.png --book @/no/x.docx", "@/no/x.docx", [] {}},
        {"read-only picture", "--csv @/ok.csv --picture @/ro.png --docx @/t.docx", "@/ro.png",
         [&] {
             Make("ro.png", "old picture");
             // Owner-read only, so the picture cannot be opened for writing and its old bytes must
             // stay.
             fs::permissions(Path("ro.png"), fs::perms::owner_read);
         }},
        {"FIFO nobody reads", "--csv @/ok.csv --docx @/fifo", "@/fifo",
         [&] { ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0); }},
        {"Word table too long for a document", "--T 1000000 --csv @/ok.csv --docx @/t.docx", "", [] {}},
        {"SWMM file in a missing folder", "--csv @/ok.csv --series @/s.txt --swmm @/no/x.inp", "@/no/x.inp", [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, since a prepare step may leave files the next
        // case must not see.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Make("ok.csv", "old csv");
        // The lambdas capture this through [&], so Make and Path reach the fixture's folder.
        c.prepare();
        // The snapshot already holds the prepared files, so only changes made by the CLI can break
        // the last expectation.
        const auto before = Folder();
        const CliRun run = RunCli(Expand(c.arguments));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        // An empty failing means the message names no path, and only exit code, output and folder
        // are checked.
        if (!c.failing.empty()) {
            // The path must appear in double quotes, with '@' expanded as in the arguments.
            EXPECT_NE(run.err.find("\"" + Expand(c.failing) + "\""), std::string::npos) << run.err;
        }
        EXPECT_EQ(Folder(), before);
    }
}

// hyetra-cli alone in a folder: plain runs need nothing beside it; a run that asks for a
// helper's file names the helper that is missing or cannot run, before it reads anything (the
// model and the table named here do not exist), and writes nothing.
TEST_F(CliOutputs, AMissingHelperProgramIsNamedAndNothingIsWritten)
{
    // A copy of the CLI alone in the folder, with none of its helper programs beside it.
    const std::string program = Path("hyetra-cli");
    fs::copy_file(HYETRA_CLI, program);
    // Plain runs need no helper, and their output equals the installed CLI's.
    const CliRun plain = RunProgram(program, "--T 1 --summary");
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, RunCli("--T 1 --summary").out);

    // message is only the start of the line, because the rest names the folder the helpers are
    // installed in, which is not the test folder.
    const struct {
        std::string arguments;
        std::string message; // then the folder the helpers are installed in
        bool unrunnable;     // a file that is not a program stands in for the helper
    } cases[] = {
        {"--csv @/t.csv --picture @/p.png",
         "hyetra-cli: the helper program hyetra-cli-drawing is missing: it is neither @/hyetra-cli-drawing nor ", false},
        {"--model @/none.txt --csv @/t.csv --docx @/t.docx",
         "hyetra-cli: the helper program hyetra-cli-word is missing: it is neither @/hyetra-cli-word nor ", false},
        {"--docx @/t.docx --book @/b.docx", "hyetra-cli: the helper program hyetra-cli-drawing is missing", false},
        {"fit --pit @/none.csv --formula-out @/f-{form}.csv --report @/r.DOCX",
         "hyetra-cli fit: the helper program hyetra-cli-drawing is missing", false},
        {"--csv @/t.csv --docx @/t.docx", "hyetra-cli: cannot run the helper program @/hyetra-cli-word: Permission denied\n",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments);
        // Each case starts without hyetra-cli-word; fs::remove returns false rather than failing
        // when the file is absent.
        fs::remove(Path("hyetra-cli-word"));
        // The last case puts a plain file there, which the CLI finds but cannot execute.
        if (c.unrunnable)
            Make("hyetra-cli-word", "not a program");
        // Taken after the helper is prepared and with the copied CLI present, so the comparison
        // shows the run itself wrote nothing.
        const auto before = Folder();
        const CliRun run = RunProgram(program, Expand(c.arguments));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        // starts_with because the messages that list folders go on past the prefix.
        EXPECT_TRUE(run.err.starts_with(Expand(c.message))) << run.err;
        EXPECT_EQ(Folder(), before);
    }
}

TEST_F(CliOutputs, NodesAreWrittenThroughAndStayWhatTheyAre)
{
    // A symbolic link and a FIFO with a reader: both take the CSV and stay as they were.
    Make("target.csv", "old");
    fs::create_symlink("target.csv", Path("link.csv"));
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    // Opening the read end with O_NONBLOCK returns at once though no writer exists yet, and
    // keeping it open lets the CLI open the FIFO for writing without waiting.
    const int reader = ::open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const CliRun run = RunCli("--T 10 --csv " + Path("link.csv") + " --docx " + Path("fifo"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A one-megabyte buffer for a single read that takes whatever the CLI left in the pipe.
    std::string docx(1 << 20, '\0');
    const ssize_t got = ::read(reader, docx.data(), docx.size());
    ::close(reader);
    EXPECT_GT(got, 0);
    // A Word file is a zip archive, and zip data begins with the bytes "PK".
    EXPECT_EQ(docx.substr(0, 2), "PK");
    // Writing through must not replace the link or the FIFO with a regular file.
    EXPECT_TRUE(fs::is_symlink(Path("link.csv")));
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    // The CSV went through the link into target.csv, so the target now holds the table.
    EXPECT_EQ(Folder()["target.csv"], run.out);
}

TEST_F(CliOutputs, ModelFilesThatAreNotFilesOrHoldBadValuesAreRefused)
{
    // A FIFO named like a model file must be refused rather than read.
    ASSERT_EQ(::mkfifo(Path("fifo.txt").c_str(), 0644), 0);
    TExpressionObject model;
    WriteStartUpModel(model);
    // 0.4 gives the peak-ratio line a text the replacement below can find.
    model.Storm_Percent = 0.4;
    std::string text = RainModelFileText(model, '.');
    text.replace(text.find("峰值比例=0.4"), 15, "峰值比例=1.5");
    // Apart from that value the file is the start-up model's, so the only refusal is the peak
    // ratio, named with the file, its line and the key.
    const std::string bad = Make("bad.txt", text);
    const struct {
        std::string model;
        std::string message;
    } cases[] = {
        {Path("fifo.txt"), "Cannot open file \"" + Path("fifo.txt") + "\". It is not a regular file"},
        {bad, bad + " 第9行 峰值比例: 峰值比例只能取值(0~1)之间，不包括0和1"},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli("--model " + c.model);
        EXPECT_EQ(run.exitCode, 1);
        // The whole standard error is compared: the program name, the message and one newline.
        EXPECT_EQ(run.err, "hyetra-cli: " + c.message + "\n");
    }
}

TEST_F(CliOutputs, SetFilesHoldTheSetsTablesSeriesAndModel)
{
    const TDesignStormSettings settings = test::StormSettings(5, TStormMethod::Block, {2, 5});
    // Volume format applies to the SWMM project; the CSV, project and series file come from one
    // run.
    const CliRun run = RunCli("--P 2,5 --method block --step 5 --swmm-format volume --csv " + Path("set.csv") +
                              " --swmm " + Path("set.inp") + " --series " + Path("set.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TDesignStorm> storms = StartUpStorms(120, settings);
    auto files = Folder();
    // The CSV written by --csv matches both standard output and the core writer for the same
    // storms.
    EXPECT_EQ(files["set.csv"], run.out);
    EXPECT_EQ(files["set.csv"], StormSetCsvText(storms, {}));
    EXPECT_EQ(files["set.inp"], SwmmInputText(storms, settings, TSwmmRainFormat::Volume));
    EXPECT_EQ(files["set.txt"], StormSeriesText(storms));
}

// Every rain file at once, each the bytes its writer gives, and the projects' references.
TEST_F(CliOutputs, RainFilesForEveryProgramAtOnce)
{
    const TDesignStormSettings settings = test::StormSettings(5, TStormMethod::Block, {2, 5});
    const std::vector<TDesignStorm> storms = StartUpStorms(120, settings);
    // Parsed in process from the same text given to --start, for the expected files.
    const TStormStart start = *ParseStormStart("2024-07-31 23:00");
    const CliRun run = RunCli("--P 2,5 --method block --step 5 --start '2024-07-31 23:00' --icm " + Path("e.csv") +
                              " --mike " + Path("e.txt") + " --mike-depth --swmm " + Path("e.inp") + " --swmm-rain " +
                              Path("e.dat") + " --swmm-rain-format intensity --swmm-external --swmm-series '" +
                              Path("s_{P}.ts") + "' --summary");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto files = Folder();
    // Six files: ICM, MIKE, SWMM project and rain file, and one series file per P, since {P} in
    // the pattern becomes P2 and P5.
    EXPECT_EQ(files.size(), 6u);
    EXPECT_EQ(files["e.csv"], IcmRainfallEventText(storms, settings, start));
    EXPECT_EQ(files["e.txt"], MikeTimeSeriesText(storms, settings, start, TMikeRainItem::Depth));
    EXPECT_EQ(files["e.dat"], SwmmRainFileText(storms, settings, start, TSwmmRainFormat::Intensity, "e.dat"));
    // The project names its rain file by the bare name e.dat, although the full path was given.
    EXPECT_EQ(files["e.inp"], SwmmExternalInputText(storms, settings, start,
                                                    {TSwmmExternalKind::RainFile, TSwmmRainFormat::Intensity, {"e.dat"}}));
    EXPECT_EQ(files["s_P2.ts"], SwmmSeriesFileText(storms[0], settings, start, TSwmmRainFormat::Intensity));
    EXPECT_EQ(files["s_P5.ts"], SwmmSeriesFileText(storms[1], settings, start, TSwmmRainFormat::Intensity));

    // Series files for the project, one in another folder by its full path; --swmm with a start.
    fs::create_directories(dir / "other");
    // No --start here, so the expected project uses DefaultStormStart.
    const CliRun series = RunCli("--P 2,5 --method block --step 5 --swmm-format volume --swmm " + Path("f.inp") +
                                 " --swmm-series '" + Path("other/f_{P}.dat") + "' --swmm-external");
    ASSERT_EQ(series.exitCode, 0) << series.err;
    // Series files in another folder are named in the project by their full paths.
    EXPECT_EQ(Folder()["f.inp"],
              SwmmExternalInputText(storms, settings, DefaultStormStart(),
                                    {TSwmmExternalKind::SeriesFiles, TSwmmRainFormat::Volume,
                                     {Path("other/f_P2.dat"), Path("other/f_P5.dat")}}));
    // --start with a plain --swmm project: the start is passed on to SwmmInputText.
    const CliRun dated = RunCli("--P 2,5 --method block --step 5 --start '2024-07-31 23:00' --swmm " + Path("g.inp"));
    ASSERT_EQ(dated.exitCode, 0) << dated.err;
    EXPECT_EQ(Folder()["g.inp"], SwmmInputText(storms, settings, TSwmmRainFormat::Intensity, start));
}

TEST_F(CliOutputs, RainFileOptionsThatCannotBeWrittenWriteNothing)
{
    const struct {
        const char *arguments; // "@" stands for the folder
        const char *message;
    } cases[] = {
        {"--start '2024-02-30 00:00' --icm @/x.csv", "option --start: 开始时间“2024-02-30 00:00”无效"},
        {"--start '2024-07-01 00:00:30' --mike @/y.txt --icm @/x.csv", "option --icm: InfoWorks ICM的时间只记到分钟"},
        {"--step 0.5 --method block --swmm-rain @/r.dat", "option --swmm-rain: SWMM rain file的时间只记到分钟"},
        {"--swmm-external --swmm-rain @/r.dat", "option --swmm-external needs --swmm"},
        {"--swmm-external --swmm @/m.inp", "option --swmm-external needs --swmm-rain or --swmm-series"},
        {"--P 2,5 --swmm-series @/rain.dat", "option --swmm-series: 文件名“"},
        {"--swmm-rain-format depth --swmm-rain @/r.dat", "option --swmm-rain-format: 'depth' is not volume or intensity"},
        {"--swmm @/m.inp --swmm-rain '@/a\"b.dat' --swmm-external", "option --swmm-rain: 文件名“"},
    };
    for (const auto &c : cases) {
        std::string arguments = c.arguments;
        // Replaces each '@' with the folder before the run, as Expand does.
        for (std::size_t at = arguments.find('@'); at != std::string::npos; at = arguments.find('@', at))
            arguments.replace(at, 1, dir.string());
        SCOPED_TRACE(arguments);
        const CliRun run = RunCli(arguments);
        // Every case is refused while its options are checked, with exit code 2.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Nothing is written at all, not even the outputs named before the failing option.
        EXPECT_TRUE(Folder().empty());
    }
}

// A project written before the start existed, for the same options.
TEST_F(CliOutputs, SwmmProjectWithoutAStartIsAsBefore)
{
    // No --start, with mm/h and a 5-minute block set over T = 20.
    const CliRun run = RunCli("--T 20 --step 5 --method block --P 2,5 --unit mm/h --swmm " + Path("d.inp"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // HYETRA_EXPORT_TEST_DATA holds the stored project the new output must equal byte for byte.
    std::ifstream in(std::string(HYETRA_EXPORT_TEST_DATA) + "/swmm-block-T20-step5-P2-5.inp", std::ios::binary);
    EXPECT_EQ(Folder()["d.inp"], std::string(std::istreambuf_iterator<char>(in), {}));
}

namespace hyetra {
namespace {

const char *const ChineseSummary = "降雨总量H=60.6345mm\r\n平均雨强i=0.5053mm/min\r\n";
// The same figures with English words and a space before each unit.
const char *const EnglishSummary = "Total depth H=60.6345 mm\r\nAverage intensity i=0.5053 mm/min\r\n";

TEST(HyetraCliLanguage, FollowsTheLocaleUnlessGiven)
{
    // By these cases, LC_ALL decides when set and not empty, then LC_MESSAGES, then LANG; C, POSIX
    // and no locale give Chinese, any other locale that is not Chinese gives English, and --lang
    // overrides the locale, the last one given winning.
    const struct {
        const char *environment;
        const char *arguments;
        const char *summary;
    } cases[] = {
        {"", "", ChineseSummary},
        {"LANG=en_US.UTF-8", "", EnglishSummary},
        {"LANG=de_DE", "", EnglishSummary},
        {"LANG=zh_CN.UTF-8", "", ChineseSummary},
        {"LANG=C.UTF-8", "", ChineseSummary},
        {"LANG=POSIX", "", ChineseSummary},
        {"LC_ALL=C LANG=en_US.UTF-8", "", ChineseSummary},
        {"LC_MESSAGES=zh_TW.UTF-8 LANG=en_US.UTF-8", "", ChineseSummary},
        {"LC_ALL=en_GB.UTF-8 LC_MESSAGES=zh_CN.UTF-8", "", EnglishSummary},
        {"LC_ALL= LANG=pl_PL.UTF-8", "", EnglishSummary},
        {"LANG=en_US.UTF-8", "--lang zh", ChineseSummary},
        {"", "--lang en", EnglishSummary},
        {"LANG=zh_CN.UTF-8", "--lang zh --lang en", EnglishSummary},
    };
    for (const auto &c : cases) {
        // --summary goes last, after any --lang of the case.
        const CliRun run = RunCli(std::string(c.arguments) + " --summary", c.environment);
        EXPECT_EQ(run.exitCode, 0) << c.environment << " " << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, c.summary) << c.environment << " " << c.arguments;
    }
}

TEST(HyetraCliLanguage, EnglishSummaryAndTable)
{
    // The figures are the Chinese set's; only the words and the "yr" label change.
    const CliRun set = RunCli("--lang en --P 2,5 --method block --step 5 --summary");
    EXPECT_EQ(set.out, "P=2 yr Total depth H=60.2284 mm\r\nP=2 yr Average intensity i=0.5019 mm/min\r\n"
                       "P=5 yr Total depth H=76.3891 mm\r\nP=5 yr Average intensity i=0.6366 mm/min\r\n");
    for (const char *arguments : {"--lang en --summary", "--lang en --unit L/s/hm2 --summary",
                                  "--lang en --P 2,5,10 --summary", "--lang en --q-form --a1 1602.8827 --summary"}) {
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments << ": " << run.err;
        // No Chinese character may appear in English output, whether for a set, another unit or
        // the q form.
        EXPECT_EQ(test::FirstChineseCharacter(run.out), "") << arguments;
    }

    // The table's figures are the Chinese table's; only its header is English.
    const CliRun english = RunCli("--lang en --T 30 --unit mm/h");
    const CliRun chinese = RunCli("--lang zh --T 30 --unit mm/h");
    // The header is everything before the first CRLF.
    const auto header = [](const std::string &csv) { return csv.substr(0, csv.find("\r\n")); };
    EXPECT_EQ(header(english.out), "Time (min),Intensity (mm/h),Cumulative depth (mm)");
    EXPECT_EQ(header(chinese.out), "时间(min),降雨强度(mm/h),降雨总量(mm)");
    // The rest, from the first CRLF on, must be identical.
    EXPECT_EQ(english.out.substr(english.out.find("\r\n")), chinese.out.substr(chinese.out.find("\r\n")));
    const CliRun wide = RunCli("--lang en --P 2,5 --method block --step 5");
    // The set's expected CSV is built with TLanguage::English.
    EXPECT_EQ(wide.out, StormSetCsvText(StartUpStorms(120, test::StormSettings(5, TStormMethod::Block, {2, 5})),
                                        {4, '.', TIntensityUnit::MmPerMin, TLanguage::English}));
}

// The English help says what the Chinese one says: only the examples of the headers and the
// summary differ, and they are English.
TEST(HyetraCliLanguage, EnglishHelpIsTheHelpWithEnglishExamples)
{
    const CliRun english = RunCli("--help --lang en");
    const CliRun chinese = RunCli("--help", "LANG=zh_CN.UTF-8");
    EXPECT_EQ(english.exitCode, 0);
    EXPECT_EQ(test::FirstChineseCharacter(english.out), "");
    EXPECT_NE(english.out.find("Intensity P=2 yr (mm/min)"), std::string::npos);
    EXPECT_NE(english.out.find("\"P=2 yr Total depth H=...\""), std::string::npos);
    EXPECT_NE(chinese.out.find("\"P=2年 降雨总量H=...\""), std::string::npos);
    // The two helps are compared line by line and must have the same number of lines.
    std::istringstream englishLines(english.out), chineseLines(chinese.out);
    std::string englishLine, chineseLine;
    int differing = 0;
    while (std::getline(chineseLines, chineseLine)) {
        ASSERT_TRUE(std::getline(englishLines, englishLine)) << "the English help ends before " << chineseLine;
        if (englishLine != chineseLine) {
            ++differing;
            // Each differing line must hold Chinese in the Chinese help, as the examples do.
            EXPECT_NE(test::FirstChineseCharacter(chineseLine), "") << englishLine;
        }
    }
    EXPECT_FALSE(std::getline(englishLines, englishLine)) << englishLine;
    // Four differing lines: three header examples and one summary example.
    EXPECT_EQ(differing, 4) << "the three lines of header examples and the summary's";
}

// Fixture whose Path joins the TTempFolder's path and a name with '/'.
class CliEnglishDocuments : public ::testing::Test {
protected:
    test::TTempFolder folder;
    std::string Path(const char *name) const { return folder.Path() + "/" + name; }
};

// The intensity table: its CSV for the P of the command line, the same bytes as the core writes,
// and in the book after the storm's own content.
TEST_F(CliOutputs, FormulaTableWritesTheCsvAndAddsItToTheBook)
{
    // Two P times three durations at two places, in UTF-8 with a byte-order mark, plus a book from
    // the same run.
    const CliRun run = RunCli("--P 2,5 --durations 5,10,15 --precision 2 --formula-table " + Path("t.csv") +
                              " --csv-encoding utf-8-bom --book " + Path("book.docx") + " --summary");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TExpressionObject model = test::StartUpModel();
    // Expected rows from the start-up model's formula for P 2 and 5 and durations 5, 10 and 15, at
    // precision 2.
    const std::string expected = IntensityTableCsvText(
        IntensityTableRows(TotalFormulaIntensity(model), {2, 5}, {5, 10, 15}), {.precision = 2});
    // The file is the mark followed by the core writer's text.
    EXPECT_EQ(Folder().at("t.csv"), "\xEF\xBB\xBF" + expected);
    // Seven lines: a header and 2 × 3 rows.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 7);

    const test::TReadBack book(test::FileBytes(Path("book.docx")));
    const std::vector<std::string> paragraphs = test::BodyParagraphTexts(book.Body());
    EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), "暴雨强度查算表"), paragraphs.end());
    EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), "强度–历时曲线"), paragraphs.end());
    const auto tables = test::BodyTables(book.Body());
    const auto last = test::TableTexts(tables.back());
    // The book's last table is the intensity table: its header row and six rows.
    ASSERT_EQ(last.size(), 7u);
    EXPECT_EQ(last.front(), (std::vector<std::string>{"重现期P\n(年)", "历时t\n(min)", "暴雨强度q\n(L/(s·hm²))",
                                                   "降雨强度i\n(mm/min)", "降雨量H\n(mm)"}));
    // P = 5, t = 15: q = 335.76 L/(s·hm²), i = 335.76 / 167 = 2.0106, printed 2.01 mm/min, and H =
    // 2.0106 × 15 = 30.16 mm.
    EXPECT_EQ(last.back(), (std::vector<std::string>{"5", "15", "335.76", "2.01", "30.16"}));

    // Without --formula-table the book has no such section.
    ASSERT_EQ(RunCli("--P 2,5 --book " + Path("plain.docx")).exitCode, 0);
    const test::TReadBack plain(test::FileBytes(Path("plain.docx")));
    const std::vector<std::string> plainParagraphs = test::BodyParagraphTexts(plain.Body());
    EXPECT_EQ(std::find(plainParagraphs.begin(), plainParagraphs.end(), "暴雨强度查算表"), plainParagraphs.end());
    // The plain book has exactly one table fewer.
    EXPECT_EQ(test::BodyTables(plain.Body()).size() + 1, tables.size());
}

// A formula of its own gives each P of the table its own line, range or part, whatever the
// model's P: q = A/(t + b)^n by hand, 5000/30^0.7 = 462.3652 and 8000/35^0.75 = 555.9541; the
// interval formula's A, b and n at P = 2 from [1, 10) and at P = 10 from [10, 100].
TEST_F(CliOutputs, FormulaTableTakesEachReturnPeriodsOwnFormula)
{
    const std::string lines = Make("lines.csv", "P,A,b,n\n2,5000,20,0.7\n5,8000,25,0.75\n");
    // --q-form because the A values are given for q; each P takes its own line of the file.
    ASSERT_EQ(RunCli("--formula " + lines + " --q-form --P 2,5 --durations 10 --formula-table " + Path("t.csv")).exitCode, 0);
    EXPECT_NE(Folder().at("t.csv").find("\r\n2,10,462.3652,"), std::string::npos) << Folder().at("t.csv");
    EXPECT_NE(Folder().at("t.csv").find("\r\n5,10,555.9541,"), std::string::npos) << Folder().at("t.csv");

    const std::string ranges = Make("ranges.csv", "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\n"
                                                  "1,10,10,2,0.5,8,1,0.5,0.7,0.01,0.5\n10,100,12,2,5,9,1,5,0.72,0.01,5\n");
    ASSERT_EQ(RunCli("--formula " + ranges + " --P 2,10 --durations 10 --formula-table " + Path("r.csv")).exitCode, 0);
    // Rebuilds i at t = 10 with L = ln(P − p3): A = a1 + 2·L, b = b1 + L and n = n1 + 0.01·L,
    // where 2, 1 and 0.01 are the table's A_p2, b_p2 and n_p2; the CSV holds q = i × QFactor and
    // then i.
    const auto i = [](double P, double p3, double a1, double b1, double n1) {
        const double L = std::log(P - p3);
        return (a1 + 2 * L) / std::pow(10 + b1 + L, n1 + 0.01 * L);
    };
    // P = 2 falls in [1, 10) and uses the first row's 10, 8, 0.7 and 0.5; P = 10 uses the second
    // row's 12, 9, 0.72 and 5, so L = ln 5 there.
    for (const auto &[P, value] : {std::pair{"2", i(2, 0.5, 10, 8, 0.7)}, std::pair{"10", i(10, 5, 12, 9, 0.72)}})
        EXPECT_NE(Folder().at("r.csv").find(std::string("\r\n") + P + ",10," + PrecisionText(value * QFactor, {}) + "," +
                                            PrecisionText(value, {}) + ","),
                  std::string::npos)
            << P << "\n" << Folder().at("r.csv");
}

// The end method's rows are the step ends and its summary the sum of their depths.
TEST(HyetraCli, EndMethodRowsAndSummary)
{
    // End method with 10-minute steps over the start-up T = 120.
    const CliRun table = RunCli("--method end --step 10");
    ASSERT_EQ(table.exitCode, 0) << table.err;
    const std::vector<TDesignStorm> storms = test::StartUpStorms(120, test::StormSettings(10, TStormMethod::End));
    EXPECT_EQ(table.out, TableCsvText(TPointsTable(storms.front().Points(), {})));
    // The first row is the first step end, minute 10.
    EXPECT_EQ(table.out.substr(table.out.find("\r\n") + 2, 3), "10,");
    const CliRun summary = RunCli("--method end --step 10 --summary");
    // The summary's depth is the storm's totalDepth at the default precision.
    EXPECT_NE(summary.out.find("降雨总量H=" + PrecisionText(storms.front().totalDepth, {}) + "mm"), std::string::npos);
}

// The Word table and the book that --docx and --book write, English for --lang en and in the
// default Chinese otherwise: the default storm, and a q-form block set in L/(s·hm²).
TEST_F(CliEnglishDocuments, FollowTheLanguage)
{
    // title is the book's first paragraph; the table's first header cell is checked for every case
    // too.
    const struct {
        const char *what;
        const char *arguments;
        const char *title; // the book's first paragraph
    } cases[] = {
        {"English default storm", "--lang en", "Chicago Design Storm Calculation Report"},
        {"English q-form block set", "--lang en --q-form --a1 1602.8827 --P 2,5,10 --method block --step 5 --unit L/s/hm2",
         "Chicago Design Storm Calculation Report"},
        {"Chinese default storm", "", "芝加哥雨型计算书"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = RunCli(std::string(c.arguments) + " --docx " + Path("table.docx") + " --book " +
                                  Path("book.docx"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const test::TReadBack book(test::FileBytes(Path("book.docx")));
        const test::TReadBack table(test::FileBytes(Path("table.docx")));
        EXPECT_EQ(test::BodyParagraphTexts(book.Body()).front(), c.title);
        // Cases that name --lang en expect English; the others take the default, which is Chinese
        // here.
        const bool english = std::string(c.arguments).find("--lang en") != std::string::npos;
        for (const test::TReadBack *document : {&book, &table}) {
            for (const char *part : {"word/document.xml", "word/footer1.xml", "docProps/core.xml"}) {
                // Parts a document lacks are skipped.
                if (document->parts.count(part)) {
                    // English documents must hold no Chinese character and Chinese ones at least
                    // one, in each part present.
                    EXPECT_EQ(test::FirstChineseCharacter(document->parts.at(part)).empty(), english) << part;
                }
            }
        }
        EXPECT_EQ(test::TableTexts(test::BodyTables(table.Body()).at(0)).front().front(),
                  english ? "Time (min)" : "时间(min)");
    }
}

} // namespace
} // namespace hyetra

// The messages of the model file, the computation and the arguments are in the chosen language,
// wherever --lang stands; the command line's own words, paths and keys stay as they are.
TEST_F(CliOutputs, MessagesFollowTheLanguage)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    std::string text = RainModelFileText(model, '.');
    text.replace(text.find("b=7"), 3, "b=7,5");
    const std::string bad = Make("bad.txt", text);
    // --lang works wherever it stands, before or after the failing option, and over LANG; in
    // Chinese the file's line label changes while the number's own text stays English.
    const struct {
        std::string environment;
        std::string arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {"", "--lang en --model " + bad, 1, bad + " line 4, b: '7,5' is not a valid number"},
        {"LANG=en_US.UTF-8", "--model " + bad, 1, bad + " line 4, b: '7,5' is not a valid number"},
        {"LANG=en_US.UTF-8", "--model " + bad + " --lang zh", 1,
         bad + " 第4行 b: '7,5' is not a valid floating point value"},
        {"", "--lang en --r 2", 2, "option --r: The peak ratio must lie between 0 and 1, excluding 0 and 1"},
        {"", "--r 2 --lang en", 2, "option --r: The peak ratio must lie between 0 and 1, excluding 0 and 1"},
        {"", "--a1 1,5 --lang en", 2, "option --a1: '1,5' is not a valid number"},
        {"", "--lang en --step 0.1234 --method block --swmm " + Path("never.inp"), 2,
         "option --swmm: The time step of 0.1234 min (7.404 s) is not a whole number of seconds: a SWMM rain "
         "gage's interval must be whole seconds"},
        {"", "--lang en --T 0", 1, "The storm duration T=0: the average intensity i = H/T divides by zero"},
        {"", "--lang en --csv " + dir.string() + "/", 1,
         "Cannot create the file \"" + dir.string() + "/\". " + std::strerror(EISDIR)},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments, c.environment);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        // The whole standard error must match.
        EXPECT_EQ(run.err, "hyetra-cli: " + c.message + "\n") << c.environment << " " << c.arguments;
    }
}

// A formula table with zones: each storm of a set from its own line, the summary saying which,
// and every refusal naming the option or the file's line and column.
TEST_F(CliOutputs, FormulaTableWithZones)
{
    // Zone 城区 has lines for P 1, 2 and 10; zone 郊区 only for P 2.
    const std::string table = Make("lines.csv", "zone,P,A,b,n\n城区,1,3510,16.2,0.612\n城区,2,4520,18.5,0.633\n"
                                                "城区,10,10980,29.7,0.741\n郊区,2,4000,20,0.65\n");
    // H = A·T/(T + b)^n / 167 at T = 120, worked out by hand for each line.
    const CliRun set = RunCli("--lang en --formula " + table + " --q-form --P 2,10 --step 5 --method block --summary");
    EXPECT_EQ(set.exitCode, 0) << set.err;
    // Without --zone the set is taken from zone 城区, and each storm's last summary line names its
    // zone and formula line.
    EXPECT_EQ(set.out, "P=2 yr Total depth H=143.2404 mm\r\nP=2 yr Average intensity i=1.1937 mm/min\r\n"
                       "P=2 yr zone 城区, the line of P=2 yr, Aq=4520, b=18.5, n=0.633\r\n"
                       "P=10 yr Total depth H=192.8536 mm\r\nP=10 yr Average intensity i=1.6071 mm/min\r\n"
                       "P=10 yr zone 城区, the line of P=10 yr, Aq=10980, b=29.7, n=0.741\r\n");
    const CliRun zone = RunCli("--lang en --formula " + table + " --q-form --zone 郊区 --summary --step 5 --method block");
    // The summary's last line, from the last "zone" on, names 郊区 and its only line, P = 2, for the
    // default P.
    EXPECT_EQ(zone.out.substr(zone.out.rfind("zone")), "zone 郊区, the line of P=2 yr, Aq=4000, b=20, n=0.65\r\n");

    const std::string bad = Make("bad.csv", "P,A,b,n\n1,3510,,0.612\n");
    const struct {
        std::string arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {"--formula " + table + " --P 2,5", 2,
         "option --P: The return period P=5 yr has no line in the formula; its return periods: 1, 2, 10"},
        {"--formula " + table + " --zone 东区", 2, "option --zone: There is no zone '东区'; the formula's zones: 城区, 郊区"},
        {"--formula " + table + " --b 3", 2, "option --formula: the formula's table replaces --a1, --c, --b, --n, --lg and --ln"},
        {"--formula " + bad, 1, bad + " line 2, b: [b] cannot be empty."},
        {"--zone 城区", 2, "option --zone: the formula has no zones"},
    };
    // Each refusal prints one exact line and nothing on standard output; --lang en goes first.
    for (const auto &c : cases) {
        const CliRun run = RunCli("--lang en " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.err, "hyetra-cli: " + c.message + "\n") << c.arguments;
        EXPECT_EQ(run.out, "");
    }
}
