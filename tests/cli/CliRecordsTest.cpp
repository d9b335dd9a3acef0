/*
 * Drives the hyetra-cli records command through RunCli and checks its exit code, standard output,
 * standard error and the files it writes. A made-up five-year station record is written twice:
 * once as a CSV of every step and once as a SWMM-style file of the wet steps only. Both must give
 * byte-identical annual maxima and P-i-t tables. Bad data must exit with 1 and bad arguments with
 * 2, each with one exact message and no output file. Progress reporting and the help text are
 * checked on their own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "CliRun.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {


CliRun RunRecords(const std::string &arguments)
{
    // Every run starts with the records subcommand, so callers pass only its options.
    return RunCli("records " + arguments);
}

std::string FileText(const fs::path &path)
{
    // Binary mode keeps the \r\n line ends, which the expected texts spell out.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct TFolder {
    // The process id keeps test processes running in parallel out of each other's folder; the
    // destructor removes the folder with everything written in it.
    fs::path path = fs::temp_directory_path() / ("hyetra-cli-records-" + std::to_string(::getpid()));
    TFolder() { fs::create_directories(path); }
    ~TFolder() { fs::remove_all(path); }
};

// Five years of 5-minute steps, 2001–2005. Each year holds one storm on 1 July from 12:00 of
// 1, 2, 3 + (year − 2000), 2 and 1 mm, and a shower of 1 mm on 1 March at 08:00.
// The CSV lists every step, the SWMM file only the wet ones.
void WriteRecords(const fs::path &csvPath, const fs::path &swmmPath)
{
    std::ofstream csv(csvPath, std::ios::binary), swmm(swmmPath, std::ios::binary);
    csv << "time,depth_mm\r\n";
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    char line[80];
    // The leap-day term adds 29 February only in 2004, so every year has each of its 5-minute
    // steps.
    for (int year = 2001; year <= 2005; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= monthDays[month - 1] + (month == 2 && year % 4 == 0); ++day)
                for (int minute = 0; minute < 1440; minute += 5) {
                    int depth = 0;
                    if (month == 7 && day == 1 && minute >= 720 && minute < 745) {
                        const int step = (minute - 720) / 5;
                        // Steps 0 to 4 from 12:00 give 1, 2, 3 + (year − 2000), 2 and 1 mm. For
                        // 2001 that is 1, 2, 4, 2, 1, so the maxima over 5, 10, 15 and 30 min are
                        // 4, 6, 8 and 10, the first row of the expected maxima file.
                        depth = step == 2 ? 3 + (year - 2000) : step == 1 || step == 3 ? 2 : 1;
                    }
                    if (month == 3 && day == 1 && minute == 480)
                        depth = 1;
                    std::snprintf(line, sizeof line, "%d-%02d-%02d %02d:%02d,%d\r\n", year, month, day, minute / 60,
                                  minute % 60, depth);
                    csv << line;
                    if (depth > 0)
                        swmm << "ST1 " << year << ' ' << month << ' ' << day << ' ' << minute / 60 << ' '
                             << minute % 60 << ' ' << depth << '\n';
                }
}

} // namespace

TEST(HyetraCliRecords, WritesTheAnnualMaximaAndAPitTableFromEitherLayout)
{
    const TFolder folder;
    const fs::path csv = folder.path / "station.csv", swmm = folder.path / "station.dat";
    WriteRecords(csv, swmm);
    // Both layouts get the same options so that their output files can be compared byte for byte.
    const std::string options = " --step-min 5 --durations 5,10,15,30 --peak-ratio --peak-durations 30 --storms 3";
    const CliRun run = RunRecords("--records " + csv.string() + options + " --maxima " +
                                  (folder.path / "maxima.csv").string() + " --pit " +
                                  (folder.path / "pit.csv").string() + " --lang en");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FileText(folder.path / "maxima.csv"), "year,5,10,15,30\r\n"
                                                    "2001,4,6,8,10\r\n"
                                                    "2002,5,7,9,11\r\n"
                                                    "2003,6,8,10,12\r\n"
                                                    "2004,7,9,11,13\r\n"
                                                    "2005,8,10,12,14\r\n");
    const std::string pit = FileText(folder.path / "pit.csv");
    EXPECT_EQ(pit.substr(0, pit.find("\r\n")), "P,5,10,15,30");
    // Nine line ends mean the header line and eight rows, one of which starts with 100.
    EXPECT_EQ(std::count(pit.begin(), pit.end(), '\n'), 9);
    EXPECT_NE(pit.find("\r\n100,"), std::string::npos);
    // The CSV record's station name is expected to be its file name without the extension.
    EXPECT_NE(run.out.find("Station: station"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2003,0,0.00,yes"), std::string::npos) << run.out;
    // The three storms of 30 min with the most rain peak at the third of six steps: r = 2.5/6.
    EXPECT_NE(run.out.find("30,3,0.4167\r\n"), std::string::npos) << run.out;

    const CliRun fromSwmm = RunRecords("--records " + swmm.string() + options + " --maxima " +
                                       (folder.path / "maxima-swmm.csv").string() + " --pit " +
                                       (folder.path / "pit-swmm.csv").string() + " --lang en");
    ASSERT_EQ(fromSwmm.exitCode, 0) << fromSwmm.err;
    // Dry steps left out of the SWMM file must count as zero rain, giving files identical to the
    // CSV run's.
    EXPECT_EQ(FileText(folder.path / "maxima-swmm.csv"), FileText(folder.path / "maxima.csv"));
    EXPECT_EQ(FileText(folder.path / "pit-swmm.csv"), pit);
    EXPECT_NE(fromSwmm.out.find("Station: ST1"), std::string::npos);
}

TEST(HyetraCliRecords, ABadLineOrArgumentWritesNothing)
{
    const TFolder folder;
    const fs::path record = folder.path / "bad.csv", pit = folder.path / "pit.csv";
    std::ofstream(record) << "time,depth_mm\n2001-01-01 00:00,1\n2001-01-01 00:05,x\n";
    const CliRun bad = RunRecords("--records " + record.string() + " --step-min 5 --pit " + pit.string() + " --lang en");
    // Bad data exits with 1, standard output stays empty and the P-i-t file is never created.
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "hyetra-cli: " + record.string() + ", line 3: 'x' is not a depth\n");
    EXPECT_EQ(bad.out, "");
    EXPECT_FALSE(fs::exists(pit));

    struct Case {
        std::string arguments, message;
    };
    const Case cases[] = {
        {"--step-min 2", "option --step-min: '2' is not 1 or 5"},
        {"--units inch", "option --units: 'inch' is not mm or 0.1mm"},
        {"--durations 5,x", "option --durations: 'x' is not a valid whole number"},
        {"--durations 5,10,5", "option --durations: the duration 5 is given twice"},
        {"--durations 5,10", "option --durations: a P-i-t table needs at least 3 durations"},
        {"--step-min 5 --durations 5,12,15", "option --durations: the duration of 12 min must be a multiple of the "
                                             "5-minute step and at most 1440 min"},
        {"--distribution weibull", "option --distribution: 'weibull' is not pearson3, gumbel, exponential or best"},
        {"--cs-ratio -1", "option --cs-ratio: -1 is not free or between 0 and 10"},
        {"--missing-max 120", "option --missing-max: 120 is not between 0 and 100"},
        {"--per-year 0", "option --per-year: 0 is not between 1 and 20"},
        {"--pit", "option --pit needs a value"},
    };
    // Every bad argument exits with 2 and a one-line message prefixed by the program name, and
    // --lang en fixes the wording.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun run = RunRecords("--records " + record.string() + " --lang en " + c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "hyetra-cli: " + c.message + "\n");
    }
    // Without --records the command refuses to run and points at its help.
    const CliRun none = RunRecords("--lang en");
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, "hyetra-cli: records: --records FILE|FOLDER is needed (see hyetra-cli records --help)\n");
}

TEST(HyetraCliRecords, ShowsProgressOnStandardErrorWhenAsked)
{
    const TFolder folder;
    const fs::path csv = folder.path / "station.csv", swmm = folder.path / "station.dat";
    WriteRecords(csv, swmm);
    const CliRun run = RunRecords("--records " + csv.string() + " --step-min 5 --progress");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // With --progress standard error must contain a line ending in 100 %, and without it standard
    // error must stay empty.
    EXPECT_NE(run.err.find("100 %\n"), std::string::npos) << run.err;
    EXPECT_EQ(RunRecords("--records " + csv.string() + " --step-min 5").err, "");
}

TEST(HyetraCliRecords, HelpNamesEveryOption)
{
    // Help exits with 0 and must mention every option on standard output.
    const CliRun run = RunRecords("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char *option : {"--records", "--step-min", "--units", "--durations", "--missing-max", "--samples",
                               "--per-year", "--dry-gap", "--distribution", "--cs-ratio", "--maxima", "--pit",
                               "--peak-ratio", "--peak-durations", "--storms", "--progress", "--lang"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}
