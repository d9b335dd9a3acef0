#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "core/Hyetograph.h"
#include "core/RainModelFile.h"
#include "core/TableTexts.h"

using namespace hyetra;
namespace fs = std::filesystem;

namespace {

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

CliRun RunCli(const std::string &arguments)
{
    const auto errFile = fs::temp_directory_path() / ("hyetra-cli-err-" + std::to_string(::getpid()));
    const std::string command = std::string(HYETRA_CLI) + " " + arguments + " 2>" + errFile.string();
    FILE *pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    const int status = ::pclose(pipe);
    std::ifstream errStream(errFile);
    std::string err((std::istreambuf_iterator<char>(errStream)), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return {WEXITSTATUS(status), out, err};
}

std::string TableOf(TExpressionObject model, int precision, bool calcByShow)
{
    TRainfallPoints points;
    CalcChicagoRainModel(model, points, precision, calcByShow);
    return TableCsvText(TPointsTable(points, precision, '.'));
}

} // namespace

TEST(HyetraCli, PrintsTheStartUpTableAndSummary)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    const CliRun table = RunCli("");
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_EQ(table.out, TableOf(model, 4, false));
    EXPECT_EQ(table.out.substr(table.out.find("\r\n") + 2, 3), "00,");

    const CliRun summary = RunCli("--summary");
    EXPECT_EQ(summary.exitCode, 0);
    EXPECT_EQ(summary.out, "降雨总量H=60.6345mm\r\n平均雨强i=0.5053mm/min\r\n");
}

TEST(HyetraCli, CommandLineValuesOverrideTheModelFile)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    model.a1 = 20;
    model.Storm_Time = 60;
    const auto path = fs::temp_directory_path() / ("hyetra-cli-model-" + std::to_string(::getpid()) + ".txt");
    SaveRainModelFile(path.string(), model, '.');

    const CliRun run = RunCli("--model " + path.string() + " --T 90.5 --ln --r 0.3 --precision 6 --calc-by-show");
    fs::remove(path);
    model.Storm_Time = 90.5;
    model.LG_LN = 1;
    model.Storm_Percent = 0.3;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, TableOf(model, 6, true));
}

TEST(HyetraCli, FailuresPrintOneMessageAndNothingOnStandardOutput)
{
    const struct {
        const char *arguments;
        int exitCode;
        const char *message;
    } cases[] = {
        {"--T 0", 1, "除以零"},
        {"--P 0", 1, "雨力A"},
        {"--a1 1,5", 2, "'1,5' is not a valid floating point value"},
        {"--precision 0", 2, "--precision"},
        {"--precision", 2, "needs a value"},
        {"--unknown", 2, "unknown argument '--unknown'"},
        {"--model /nonexistent/model.txt", 1, "/nonexistent/model.txt"},
        {"--T 2000000", 1, "过长"},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.arguments;
    }
}

TEST(HyetraCli, HelpNamesEveryOption)
{
    const CliRun run = RunCli("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char *option : {"--model", "--a1", "--c", "--b", "--n", "--lg", "--ln", "--P", "--T",
                               "--r", "--precision", "--calc-by-show", "--summary", "--csv",
                               "--picture", "--docx", "--book"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(HyetraCli, CsvFileHoldsTheSameBytesAsStandardOutput)
{
    const auto path = fs::temp_directory_path() / ("hyetra-cli-" + std::to_string(::getpid()) + ".csv");
    const CliRun run = RunCli("--T 30 --csv " + path.string());
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(file, run.out);
}
