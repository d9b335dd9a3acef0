/*
 * Tests that the rain record reader turns CSV and SWMM rain text, or a folder of such files, into
 * per-year arrays of step depths in micrometres. RecordOf drives a TRainRecordBuilder through
 * BeginSource, Feed, EndSource and Finish, under the source name rain.csv, and can feed the text
 * in fixed-size pieces. DepthAt reads one step of a year by day and minute. LineErrorOf expects a
 * RecordAtLine error and returns the line it names and its first detail. TTempFolder makes a
 * per-process folder under the temp directory for the folder test and removes it when destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/RainRecordReader.h"

using namespace hyetra;
namespace fs = std::filesystem;

namespace {

// A pieceBytes of 0 feeds the whole text in one call. Any other value cuts the text into
// consecutive slices of that size, the last possibly shorter, so lines and fields split across
// Feed calls are exercised.
TRainRecord RecordOf(const std::string &text, TRecordReadSettings settings = {}, std::size_t pieceBytes = 0)
{
    TRainRecordBuilder builder(settings);
    // This name comes back as the first argument of a line error, which LineErrorOf checks.
    builder.BeginSource("rain.csv");
    if (pieceBytes == 0)
        builder.Feed(text);
    else
        for (std::size_t at = 0; at < text.size(); at += pieceBytes)
            builder.Feed(std::string_view(text).substr(at, pieceBytes));
    builder.EndSource();
    return builder.Finish();
}

// The step's depth in the first year, by day of year (from 0) and minute of day.
std::int32_t DepthAt(const TRainRecord &record, int day, int minute, std::size_t year = 0)
{
    const std::vector<std::int32_t> &depths = record.years[year].depthsUm;
    // An empty array stands for a year with no data and reads as MissingDepth. Otherwise the index
    // is minutes since the year's start divided by stepMin: day 182, minute 5 at a 1-minute step
    // is index 182 × 1440 + 5 = 262085.
    return depths.empty() ? MissingDepth : depths[static_cast<std::size_t>((day * 1440 + minute) / record.stepMin)];
}

// The detail of the error the text raises, with the line it names.
struct TLineError {
    std::string line;
    TMessage detail;
};
// Expects a TRecordError with id RecordAtLine whose arguments are the source name, then the line
// number as text. When nothing is thrown, or the message is of another kind, it records a failure
// and returns empty fields.
TLineError LineErrorOf(const std::string &text, TRecordReadSettings settings = {})
{
    try {
        RecordOf(text, settings);
    } catch (const TRecordError &e) {
        EXPECT_EQ(e.message().id, TMessageId::RecordAtLine) << e.what();
        // Guards the details.front() below when the id is wrong or no detail is attached.
        if (e.message().id != TMessageId::RecordAtLine || e.message().details.empty())
            return {};
        EXPECT_EQ(e.message().args.at(0), "rain.csv");
        return {e.message().args.at(1), e.message().details.front()};
    }
    ADD_FAILURE() << "no error for:\n" << text;
    return {};
}

// The process id in the folder name keeps test processes running at the same time from sharing one
// folder.
struct TTempFolder {
    fs::path path;
    explicit TTempFolder(const std::string &name)
        : path(fs::temp_directory_path() / ("hyetra-records-" + name + "-" + std::to_string(::getpid())))
    {
        fs::create_directories(path);
    }
    ~TTempFolder() { fs::remove_all(path); }
    // The temporary ofstream closes at the end of the statement, so the text is on disk before any
    // later read.
    void Write(const std::string &name, const std::string &text) const { std::ofstream(path / name) << text; }
};

} // namespace

// Accepts a byte-order mark before the header, CRLF endings, a blank line, spaces around fields
// and an unpadded 2024-7-1 0:07. An empty depth field leaves its step missing rather than zero.
TEST(RainRecordReader, ReadsCsvInBothTimeSpellingsWithHeaderBomAndCrLf)
{
    const TRainRecord record = RecordOf("\xEF\xBB\xBFtime,depth_mm\r\n"
                                        "2024-07-01 00:05,0.2\r\n"
                                        "2024-07-01T00:06:00,1.25\r\n"
                                        "\r\n"
                                        "2024-7-1 0:07 , 3 \r\n"
                                        "2024-12-31T23:58,\r\n"
                                        "2024-12-31 23:59,0.0004\r\n");
    ASSERT_EQ(record.years.size(), 1u);
    EXPECT_EQ(record.years[0].year, 2024);
    EXPECT_EQ(record.station, "");
    // The array spans the whole calendar year, 366 × 1440 = 527040 one-minute steps, even though
    // lines cover only two days.
    EXPECT_EQ(record.years[0].depthsUm.size(), 366u * 1440u);
    const int july1 = 182; // 2024 is a leap year
    EXPECT_EQ(DepthAt(record, july1, 5), 200);
    EXPECT_EQ(DepthAt(record, july1, 6), 1250);
    EXPECT_EQ(DepthAt(record, july1, 7), 3000);
    EXPECT_EQ(DepthAt(record, july1, 4), MissingDepth); // absent
    EXPECT_EQ(DepthAt(record, 365, 1439), 0);           // 0.0004 mm rounds to 0 µm
    // Four lines carry a value: 00:05, 00:06 and 00:07 on 1 July, and 23:59 on 31 December. The
    // empty 23:58 field does not count as present.
    EXPECT_EQ(MissingSteps(record.years[0], 1), 366u * 1440u - 4u);
}

// Depths are stored in micrometres: a TenthMm value is multiplied by 100 and an Mm value by 1000,
// rounded half up. So 12.3 tenths gives 1230, and 0.0005 mm gives exactly 1. Exponents, a missing
// leading or trailing digit and a leading plus sign are all accepted.
TEST(RainRecordReader, ValuesInTenthsOfAMillimetreAndOtherSpellings)
{
    struct Case {
        const char *value;
        TRecordUnit unit;
        std::int32_t um;
    };
    const Case cases[] = {
        {"5", TRecordUnit::TenthMm, 500},    {"12.3", TRecordUnit::TenthMm, 1230},
        {"12.3", TRecordUnit::Mm, 12300},    {"0.0005", TRecordUnit::Mm, 1},  // half up
        {"0.00049", TRecordUnit::Mm, 0},     {"1e-1", TRecordUnit::Mm, 100},
        {".5", TRecordUnit::Mm, 500},        {"7.", TRecordUnit::Mm, 7000},
        {"2000", TRecordUnit::Mm, 2000000},  {"+1.5", TRecordUnit::TenthMm, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // The settings give the step in minutes, then the unit. One line at 1 January 00:00 puts
        // the value in step 0 of the only year.
        const TRainRecord record = RecordOf(std::string("2001-01-01 00:00,") + c.value + "\n", {1, c.unit});
        EXPECT_EQ(DepthAt(record, 0, 0), c.um);
    }
}

// Each case gives the text, the line the error must name, the detail id and the step in minutes.
// Cases built on ok put the bad line third, after the header and one good line. The others use the
// SWMM layout: station, year, month, day, hour, minute and depth, separated by spaces.
TEST(RainRecordReader, EveryBadLineStopsTheReadNamingItsLine)
{
    using enum TMessageId;
    struct Case {
        std::string text;
        std::string line;
        TMessageId detail;
        int stepMin = 1;
    };
    const std::string ok = "time,depth_mm\n2020-05-01 10:00,1\n";
    const Case cases[] = {
        {ok + "2020-05-01 09:59,1\n", "3", RecordTimeBackwards},
        {ok + "2020-05-01 10:00,2\n", "3", RecordTimeRepeated},
        {ok + "2020-05-01T10:00:00,2\n", "3", RecordTimeRepeated},
        {ok + "\n2019-12-31 23:59,1\n", "4", RecordTimeBackwards},
        {ok + "2020-05-01 10:01,1,2\n", "3", RecordFieldsCsv},
        {ok + "2020-05-01 10:01\n", "3", RecordFieldsCsv},
        {ok + "2020-02-30 10:00,1\n", "3", RecordTimeInvalid},
        {ok + "2020-05-01 24:00,1\n", "3", RecordTimeInvalid},
        {ok + "2020/05/01 10:01,1\n", "3", RecordTimeInvalid},
        {ok + "2020-05-01 10:01:30,1\n", "3", RecordTimeOffStep},
        {ok + "2020-05-01 10:03,1\n", "3", RecordTimeOffStep, 5},
        {ok + "2020-05-01 10:01,abc\n", "3", RecordDepthInvalid},
        {ok + "2020-05-01 10:01,-0.1\n", "3", RecordDepthNegative},
        {ok + "2020-05-01 10:01,2000.001\n", "3", RecordDepthTooLarge},
        {ok + "2020-05-01 10:01,99999999999999999999\n", "3", RecordDepthTooLarge},
        {ok + "2020-05-01 10:01,99999999999999999999x\n", "3", RecordDepthInvalid},
        {ok + "2020-05-01 10:01,1.5.2\n", "3", RecordDepthInvalid},
        {ok + "2020-05-01 10:01," + std::string(5000, '1') + "\n", "3", RecordLineTooLong},
        {ok + "2171-05-01 10:01,1\n", "3", RecordSpanTooLong},
        {"0999-01-01 00:00,1\n", "1", RecordYearOutOfRange},
        {"S1 2020 5 1 10 0 1\nS1 2020 5 1 10 1 1\nS2 2020 5 1 10 2 1\n", "3", RecordStationChanged},
        {"; comment\nS1 2020 5 1 10 0 1\nS1 2020 5 1 10 0 2\n", "3", RecordTimeRepeated},
        {"S1 2020 5 1 10 0 1\nS1 2020 5 1 10 1\n", "2", RecordFieldsSwmm},
        {"S1 2020 13 1 10 0 1\n", "1", RecordTimeInvalid},
        {"S1 2020 5 x 10 0 1\n", "1", RecordTimeInvalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 200));
        const TLineError error = LineErrorOf(c.text, {c.stepMin, TRecordUnit::Mm});
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.detail.id, c.detail) << MessageText(error.detail, TLanguage::English);
    }
    // The words say what and where.
    try {
        // This block adds a check on the English wording; the line-3 backwards case above already
        // requires the throw.
        RecordOf(ok + "2020-05-01 09:59,1\n");
    } catch (const TRecordError &e) {
        EXPECT_EQ(MessageText(e.message(), TLanguage::English),
                  "rain.csv, line 3: the time 2020-05-01 09:59 comes before the line before (2020-05-01 10:00)");
    }
}

// Builds 200 one-minute lines from 10:00 to 13:19. Minutes with minute % 7 == 3 get an empty
// depth.
TEST(RainRecordReader, PiecesOfAnySizeGiveTheSameRecord)
{
    std::string text = "time,depth_mm\r\n";
    for (int minute = 0; minute < 200; ++minute)
        text += "2010-03-04 " + std::to_string(10 + minute / 60) + ":" + (minute % 60 < 10 ? "0" : "") +
                std::to_string(minute % 60) + "," + (minute % 7 == 3 ? "" : std::to_string(minute % 5) + ".1") + "\r\n";
    const TRainRecord whole = RecordOf(text);
    // Pieces of 1 and 2 bytes split the CRLF pairs and every field; pieces of 7 and 64 bytes split
    // lines at varied places.
    for (const std::size_t piece : {1u, 2u, 7u, 64u}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(RecordOf(text, {}, piece).years[0].depthsUm, whole.years[0].depthsUm);
    }
    // 2010 is not a leap year, so there are 365 × 1440 steps; 200 are listed. Of those, 29 have
    // empty depths (minutes 3, 10, …, 199) and stay missing.
    EXPECT_EQ(MissingSteps(whole.years[0], 1), 365u * 1440u - 200u + 29u);
}

// SWMM lines carry a station name, which is read into station, and list only the wet steps. The
// steps between them come out as zero, so these years have no missing steps, while the CSV layout
// leaves unlisted steps missing.
TEST(RainRecordReader, SwmmLayoutListsOnlyRainAndMatchesTheCsvLayout)
{
    // The same rain: CSV lists every step of the two years, SWMM the wet ones only.
    const std::string swmm = ";;Rain gage file\nG7 1999 12 31 23 55 1.5\nG7 2000 1 1 0 5 0.5\n";
    const TRainRecord fromSwmm = RecordOf(swmm, {5, TRecordUnit::Mm});
    ASSERT_EQ(fromSwmm.years.size(), 2u);
    EXPECT_EQ(fromSwmm.station, "G7");
    EXPECT_EQ(MissingSteps(fromSwmm.years[0], 5), 0u);
    // Day 364 of 1999 is 31 December, and 23:55 is minute 1435, the year's last 5-minute step.
    EXPECT_EQ(DepthAt(fromSwmm, 364, 1435), 1500);
    EXPECT_EQ(DepthAt(fromSwmm, 0, 5, 1), 500);
    EXPECT_EQ(DepthAt(fromSwmm, 0, 0, 1), 0);

    std::string csv = "time,depth_mm\n";
    for (const TRecordYear &year : fromSwmm.years)
        for (std::size_t step = 0; step < year.depthsUm.size(); ++step) {
            // The step number times 5 gives minutes since the year's start. Step 300, for example,
            // is minute 1500: day 1, minute 60.
            const int day = static_cast<int>(step * 5 / 1440), minute = static_cast<int>(step * 5 % 1440);
            // Day of year to a date by walking the months.
            static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            int month = 0, left = day;
            // The leap day is added to February only, so day 59 of 2000 lands on 29 February.
            while (left >= monthDays[month] + (month == 1 && IsLeapYear(year.year)))
                left -= monthDays[month] + (month == 1 && IsLeapYear(year.year)), ++month;
            char line[64];
            // %g prints dry steps as 0 and the 1500 and 500 µm steps as 1.5 and 0.5. Every step of
            // both years becomes one CSV line, so the CSV read must rebuild the same arrays.
            std::snprintf(line, sizeof line, "%d-%02d-%02dT%02d:%02d:00,%g\n", year.year, month + 1, left + 1,
                          minute / 60, minute % 60, year.depthsUm[step] / 1000.0);
            csv += line;
        }
    const TRainRecord fromCsv = RecordOf(csv, {5, TRecordUnit::Mm});
    ASSERT_EQ(fromCsv.years.size(), 2u);
    EXPECT_EQ(fromCsv.years[0].depthsUm, fromSwmm.years[0].depthsUm);
    EXPECT_EQ(fromCsv.years[1].depthsUm, fromSwmm.years[1].depthsUm);
}

// The folder's files are read as one record. The .notes file is not taken as a record. The year
// with no file, 2002, gets an empty array, and the station is the folder's own name. The progress
// callback is expected twice, with done equal to total on the last call.
TEST(RainRecordReader, AFolderIsReadInNameOrderAndAYearWithoutAFileIsMissing)
{
    const TTempFolder folder("years");
    folder.Write("2001.csv", "time,depth_mm\n2001-06-01 12:00,4\n");
    folder.Write("2003.csv", "time,depth_mm\n2003-06-01 12:00,6\n");
    folder.Write(".notes", "not a record");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    const TRainRecord record = ReadRainRecord(folder.path.string(), {}, [&](std::uint64_t done, std::uint64_t total) {
        reports.emplace_back(done, total);
    });
    ASSERT_EQ(record.years.size(), 3u);
    EXPECT_EQ(record.years[1].year, 2002);
    EXPECT_TRUE(record.years[1].depthsUm.empty());
    EXPECT_EQ(MissingSteps(record.years[1], 1), 365u * 1440u);
    EXPECT_EQ(DepthAt(record, 151, 720, 2), 6000);
    EXPECT_EQ(record.station, folder.path.filename().string());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.back().first, reports.back().second);

    // Out of order across files names the later file's line.
    folder.Write("2004.csv", "time,depth_mm\n2002-01-01 00:00,1\n");
    try {
        ReadRainRecord(folder.path.string(), {});
        ADD_FAILURE() << "no error";
    } catch (const TRecordError &e) {
        EXPECT_EQ(e.message().args, (std::vector<std::string>{(folder.path / "2004.csv").string(), "2"}));
    }

    const TTempFolder empty("empty");
    fs::create_directories(empty.path / "sub");
    // All three are refused: a folder holding only a subfolder, a header with no data line, and a
    // 2-minute step in the settings.
    EXPECT_THROW(ReadRainRecord(empty.path.string(), {}), TRecordError);
    EXPECT_THROW(RecordOf("time,depth_mm\n"), TRecordError);
    EXPECT_THROW(TRainRecordBuilder({2, TRecordUnit::Mm}), TRecordError);
}
