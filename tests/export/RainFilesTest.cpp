// The rain files for InfoWorks ICM, MIKE and SWMM, read back by readers of their own layouts
// (never through the writers' code): header grammar and units, a constant step equal to the
// storm's, stamps by each program's convention with the peak where the storm has it, and values
// that add up to each storm's depth, for one storm and for sets, across midnight, month and year
// ends, and from a start between whole minutes. Also the SWMM project: with a start it begins
// there and dates its series; with external rain it names the files; without a start it is
// byte for byte what it always was.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "core/DesignStorm.h"
#include "export/IcmRainfallEvent.h"
#include "export/MikeTimeSeries.h"
#include "export/RainFileSteps.h"
#include "export/SwmmExternalRain.h"
#include "export/SwmmInput.h"
#include "export/SwmmRainFile.h"
#include "export/SwmmSeriesFiles.h"
#include "tests/support/StormSettings.h"

namespace hyetra {
namespace {

using TFields = std::vector<std::string>;

// A file's lines, each of which must end in CR LF.
std::vector<std::string> Lines(const std::string &text)
{
    // Only CR LF ends a line: a bare LF inside a line fails the test, text after the last CR LF is
    // reported and dropped, and an empty file yields no lines.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF at byte " << at;
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(at, end - at));
        EXPECT_EQ(lines.back().find('\n'), std::string::npos) << lines.back();
        at = end + 2;
    }
    return lines;
}

TFields SplitAt(const std::string &line, char separator)
{
    TFields fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    // std::getline yields no field after a trailing separator, so "a,b," would give two fields;
    // this adds the empty third. An empty line gives no fields at all.
    if (!line.empty() && line.back() == separator)
        fields.push_back("");
    return fields;
}

// Runs of blanks or tabs count as one separator and leading blanks are ignored.
TFields Words(const std::string &line)
{
    TFields words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Seconds since 1970 of a calendar date and time; -1 for one that does not exist.
long long EpochSeconds(int y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s)
{
    using namespace std::chrono;
    // year_month_day::ok rejects dates such as 2023-02-29 and the bounds reject 24:00; -1 never
    // equals a real stamp, so such a date fails the comparison that uses it.
    const year_month_day date{year(y), month(mo), day(d)};
    if (!date.ok() || h > 23 || mi > 59 || s > 59)
        return -1;
    // sys_days counts whole days since 1970-01-01 with no time zone, so 2024-07-01 00:05 gives
    // that day's midnight plus 300 s.
    return (sys_days(date).time_since_epoch() + hours(h) + minutes(mi) + seconds(s)).count();
}

// "2024-07-01 00:05" (seconds: false) or "2024-07-01 00:05:00" (true), nothing else.
long long IsoStamp(const std::string &text, bool seconds)
{
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    int used = 0;
    const int got = seconds ? std::sscanf(text.c_str(), "%4d-%2u-%2u %2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &used)
                            : std::sscanf(text.c_str(), "%4d-%2u-%2u %2u:%2u%n", &y, &mo, &d, &h, &mi, &used);
    // %n and the exact size are both needed: sscanf takes one-digit fields and ignores trailing
    // text, but "2024-7-01 00:05" has 15 characters and "2024-07-01 00:05x" leaves a character
    // unused, so both are refused.
    if (got != (seconds ? 6 : 5) || static_cast<std::size_t>(used) != text.size() ||
        text.size() != (seconds ? 19u : 16u))
        return -1;
    return EpochSeconds(y, mo, d, h, mi, s);
}

// SWMM's month-first "07/01/2024" and "00:05" or "00:05:30".
long long SwmmStamp(const std::string &date, const std::string &time)
{
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    int y = 0, used = 0;
    // The date must be exactly MM/DD/YYYY, ten characters.
    if (std::sscanf(date.c_str(), "%2u/%2u/%4d%n", &mo, &d, &y, &used) != 3 || used != 10 || date.size() != 10)
        return -1;
    const int got = std::sscanf(time.c_str(), "%2u:%2u:%2u%n", &h, &mi, &s, &used);
    // HH:MM is accepted, and HH:MM:SS only with non-zero seconds, so a writer must drop ":00":
    // 00:05:30 is read, 00:05:00 is refused.
    if (!((got == 2 && time.size() == 5) || (got == 3 && time.size() == 8 && s != 0)))
        return -1;
    return EpochSeconds(y, mo, d, h, mi, got == 3 ? s : 0);
}

double Number(const std::string &text)
{
    std::size_t used = 0;
    // std::stod stops at the first character it cannot use, so checking the count consumed makes
    // "1.5mm" fail instead of silently reading 1.5.
    const double value = std::stod(text, &used);
    EXPECT_EQ(used, text.size()) << text;
    return value;
}

// One storm's series as a file gives it: stamps (seconds since 1970) and values.
struct TReadSeries {
    std::string name;
    std::vector<long long> stamps;
    std::vector<double> values;
};

enum class TStampMeans {
    StepStart, // the value covers [t, t + Δ)
    StepEnd,   // the value covers (t − Δ, t]: a leading 0 at the start
};

struct TConvention {
    TStampMeans means;
    bool closingZero; // a last 0 at the storm's end
    bool perHour;     // mm/h; else mm per step
};

// T is in minutes (CheckSeries turns r·T into seconds with ×60), r is the peak's place as a
// fraction of T, and start is YYYY-MM-DD HH:MM with or without :SS.
struct TStormCase {
    const char *name;
    double T;
    double r;
    TDesignStormSettings settings;
    const char *start;
};

long long StartSeconds(const TStormCase &c)
{
    // The start's length picks the parser: 19 characters means it carries seconds.
    return IsoStamp(c.start, std::string(c.start).size() == 19);
}

TStormStart StartOf(const TStormCase &c)
{
    return TStormStart{std::chrono::sys_seconds(std::chrono::seconds(StartSeconds(c)))};
}

std::vector<TDesignStorm> StormsOf(const TStormCase &c)
{
    // Only Storm_Time and Storm_Percent change from the start-up model, so each case's T and r set
    // its storms' length and peak.
    TExpressionObject model = test::StartUpModel();
    model.Storm_Time = c.T;
    model.Storm_Percent = c.r;
    return ComputeStormSet(model, c.settings, 4, false);
}

// "P2", "P2.5": the name each format gives a storm.
std::string NameOf(const TDesignStorm &storm)
{
    std::ostringstream name;
    // The return period prints with ostream's default formatting, so 2 gives P2 and 2.5 gives
    // P2.5.
    name << "P" << storm.returnPeriod;
    return name.str();
}

// What every format must give of every storm: a constant step equal to the storm's, stamps from
// the start by the convention, the peak in the step that holds r·T, and Σ value·Δ = H.
void CheckSeries(const TReadSeries &read, const TDesignStorm &storm, const TStormCase &c, TConvention convention)
{
    SCOPED_TRACE(read.name);
    EXPECT_EQ(read.name, NameOf(storm));
    // A fractional stepMin rounds to whole seconds: 0.5 gives 30 s. The rows are the storm's
    // steps, one more for a StepEnd leading zero, one more for a closing zero; 24 five-minute
    // steps read as StepEnd without a closing zero give 25.
    const long long step = std::llround(c.settings.stepMin * 60);
    const long long start = StartSeconds(c);
    const std::size_t n = storm.steps.size();
    const bool leading = convention.means == TStampMeans::StepEnd;
    ASSERT_EQ(read.stamps.size(), n + (leading ? 1 : 0) + (convention.closingZero ? 1 : 0));
    ASSERT_EQ(read.values.size(), read.stamps.size());
    EXPECT_EQ(read.stamps.front(), start);
    // Every gap must equal the step, so a stamp skipped or repeated at midnight, a month end or a
    // leap day shows here.
    for (std::size_t k = 1; k < read.stamps.size(); ++k)
        ASSERT_EQ(read.stamps[k] - read.stamps[k - 1], step) << "row " << k;
    if (leading) {
        EXPECT_EQ(read.values.front(), 0);
    }
    if (convention.closingZero) {
        EXPECT_EQ(read.values.back(), 0);
    }

    // Only the storm's own rows are summed, leaving out leading and closing zeros. Intensities
    // become depths by value·Δ/3600: 12 mm/h over 300 s is 1 mm.
    const std::size_t first = leading ? 1 : 0;
    double sum = 0;
    std::size_t peak = first;
    for (std::size_t k = first; k < first + n; ++k) {
        sum += convention.perHour ? read.values[k] * static_cast<double>(step) / 3600 : read.values[k];
        // The strict comparison keeps the first of equal maxima.
        if (read.values[k] > read.values[peak])
            peak = k;
    }
    EXPECT_NEAR(sum, storm.totalDepth, 1e-9 * storm.totalDepth);
    // covers is where the peak row's interval begins. With T = 120, r = 0.4 from 00:00 the peak
    // falls at 2880 s, inside [2700, 3000): a StepStart stamp of 00:45, or a StepEnd stamp of
    // 00:50 less one step.
    const long long covers = read.stamps[peak] - (leading ? step : 0);
    const double peakAt = static_cast<double>(start) + c.r * c.T * 60;
    EXPECT_LE(static_cast<double>(covers), peakAt);
    EXPECT_GT(static_cast<double>(covers + step), peakAt);
}

// InfoWorks ICM's event file, from its keyword rows.
std::vector<TReadSeries> ReadIcm(const std::string &text, const TStormCase &c, std::size_t profiles)
{
    const std::vector<std::string> lines = Lines(text);
    // Eight header lines come before the profile names and the column line after them, so 10 +
    // profiles lines means at least one data row.
    EXPECT_GE(lines.size(), 10u + profiles);
    if (lines.size() < 10 + profiles)
        return {};
    EXPECT_EQ(lines[0], "!Version=2,type=RED,charset=UTF8");
    EXPECT_EQ(lines[1], "FILECONT,TITLE");
    // The title row must be two comma fields beginning with 0; its second field is not checked.
    const TFields title = SplitAt(lines[2], ',');
    EXPECT_EQ(title.size(), 2u) << lines[2];
    EXPECT_EQ(title.front(), "0");
    EXPECT_EQ(lines[3], "UserSettings,U_VALUES,U_DATETIME");
    EXPECT_EQ(lines[4], "UserSettingsValues,mm/hr,yyyy-mm-dd hh:mm");
    EXPECT_EQ(lines[5], "G_START,G_TS,G_NPROFILES");
    const TFields global = SplitAt(lines[6], ',');
    EXPECT_EQ(global.size(), 3u);
    EXPECT_EQ(IsoStamp(global.at(0), false), StartSeconds(c));
    // G_TS is the step in whole seconds; G_START is read without seconds, as the yyyy-mm-dd hh:mm
    // setting above declares.
    EXPECT_EQ(global.at(1), std::to_string(std::llround(c.settings.stepMin * 60)));
    EXPECT_EQ(global.at(2), std::to_string(profiles));
    EXPECT_EQ(lines[7], "L_PTITLE");
    std::vector<TReadSeries> series(profiles);
    std::string columns = "P_DATETIME";
    for (std::size_t k = 0; k < profiles; ++k) {
        series[k].name = lines[8 + k];
        // Each profile name is a whole line and may hold neither a comma nor a blank.
        EXPECT_EQ(series[k].name.find_first_of(", "), std::string::npos);
        // Columns after P_DATETIME are numbered from 1, so three profiles give P_DATETIME,1,2,3.
        columns += "," + std::to_string(k + 1);
    }
    EXPECT_EQ(lines[8 + profiles], columns);
    for (std::size_t row = 9 + profiles; row < lines.size(); ++row) {
        const TFields fields = SplitAt(lines[row], ',');
        // A malformed row ends reading, and the count checks in CheckSeries then report the
        // shortfall.
        EXPECT_EQ(fields.size(), profiles + 1) << lines[row];
        if (fields.size() != profiles + 1)
            break;
        for (std::size_t k = 0; k < profiles; ++k) {
            // Each row's one stamp is shared by every profile.
            series[k].stamps.push_back(IsoStamp(fields[0], false));
            series[k].values.push_back(Number(fields[k + 1]));
        }
    }
    return series;
}

// The DHI ASCII time series: item types, "Time" and the names, then tab-separated rows.
std::vector<TReadSeries> ReadMike(const std::string &text, std::size_t items, const std::string &itemType)
{
    const std::vector<std::string> lines = Lines(text);
    EXPECT_GE(lines.size(), 3u);
    if (lines.size() < 3)
        return {};
    // The first line repeats the item type once per series; the second names the Time column and
    // then each series.
    const TFields types = SplitAt(lines[0], '\t');
    EXPECT_EQ(types, TFields(items, itemType));
    const TFields header = SplitAt(lines[1], '\t');
    EXPECT_EQ(header.size(), items + 1);
    EXPECT_EQ(header.front(), "Time");
    std::vector<TReadSeries> series(items);
    // k + 1 < header.size() keeps a short header, already reported above, from indexing past its
    // end.
    for (std::size_t k = 0; k < items && k + 1 < header.size(); ++k)
        series[k].name = header[k + 1];
    for (std::size_t row = 2; row < lines.size(); ++row) {
        const TFields fields = SplitAt(lines[row], '\t');
        EXPECT_EQ(fields.size(), items + 1) << lines[row];
        if (fields.size() != items + 1)
            break;
        for (std::size_t k = 0; k < items; ++k) {
            // These stamps carry seconds, so a start at half a minute or a 30-second step can be
            // written in this format.
            series[k].stamps.push_back(IsoStamp(fields[0], true));
            series[k].values.push_back(Number(fields[k + 1]));
        }
    }
    return series;
}

// SWMM's user-prepared rain file: at most 4 ";" lines, then "station y m d h mi value" lines,
// each station's together. `gage` receives the comment's gage example split into words.
std::vector<TReadSeries> ReadSwmmRain(const std::string &text, TFields &gage)
{
    const std::vector<std::string> lines = Lines(text);
    std::size_t row = 0;
    // Each comment line holding " FILE " sets the gage example from its RG_ onward; the last such
    // line wins.
    for (; row < lines.size() && lines[row].starts_with(";"); ++row)
        if (lines[row].find(" FILE ") != std::string::npos)
            gage = Words(lines[row].substr(lines[row].find("RG_")));
    // The comment lines must fit within the first four lines.
    EXPECT_LE(row, 4u) << "SWMM refuses a file whose first 5 lines are not data";
    std::vector<TReadSeries> series;
    for (; row < lines.size(); ++row) {
        const TFields fields = Words(lines[row]);
        EXPECT_EQ(fields.size(), 7u) << lines[row];
        if (fields.size() != 7)
            break;
        // A new series begins whenever the station changes, so a station whose lines were split
        // apart would read as two series and fail the size checks.
        if (series.empty() || series.back().name != fields[0])
            series.push_back({fields[0], {}, {}});
        // Seconds are fixed at 0 because this layout's fields stop at minutes; starts or steps
        // with seconds must be refused by the writer, as SecondsInTheStartOrTheStep checks.
        series.back().stamps.push_back(EpochSeconds(std::stoi(fields[1]), std::stoul(fields[2]), std::stoul(fields[3]),
                                                    std::stoul(fields[4]), std::stoul(fields[5]), 0));
        series.back().values.push_back(Number(fields[6]));
    }
    return series;
}

// A SWMM time-series file: ";" lines, then "MM/DD/YYYY HH:MM value".
TReadSeries ReadSwmmSeries(const std::string &text, const std::string &name)
{
    TReadSeries series{name, {}, {}};
    for (const std::string &line : Lines(text)) {
        // Comment lines are skipped only before the first data line; a later ";" line fails the
        // three-field check and ends reading.
        if (series.stamps.empty() && line.starts_with(";"))
            continue;
        const TFields fields = Words(line);
        EXPECT_EQ(fields.size(), 3u) << line;
        if (fields.size() != 3)
            break;
        series.stamps.push_back(SwmmStamp(fields[0], fields[1]));
        series.values.push_back(Number(fields[2]));
    }
    return series;
}

// A SWMM project's data lines per section, split at blanks.
std::map<std::string, std::vector<TFields>> SwmmSections(const std::string &text)
{
    std::map<std::string, std::vector<TFields>> sections;
    std::string current;
    for (const std::string &line : Lines(text)) {
        if (line.empty() || line.starts_with(";"))
            continue;
        // The section name is the text between [ and ]; data lines before any header gather under
        // the empty name.
        if (line.starts_with("["))
            current = line.substr(1, line.find(']') - 1);
        else
            sections[current].push_back(Words(line));
    }
    return sections;
}

// The cases cover one storm, sets, midnight with a month end, a leap day, a year end with
// default-constructed settings, and a duration the step does not divide; every start is a whole
// minute, which ICM and SWMM's rain file need.
const TStormCase StormCases[] = {
    {"one storm in 5-minute blocks", 120, 0.4, test::StormSettings(5, TStormMethod::Block), "2024-07-01 00:00"},
    {"a set across midnight and January's end", 180, 0.35, test::StormSettings(10, TStormMethod::Block, {2, 5, 10}),
     "2024-01-31 22:30"},
    {"a set onto a leap day", 120, 0.4, test::StormSettings(15, TStormMethod::Block, {3, 50}), "2024-02-28 23:30"},
    {"the one-minute point storm over the year's end", 120, 0.4, {}, "2023-12-31 23:00"},
    {"T not a multiple of the step, over June's end", 100, 0.4,
     test::StormSettings(15, TStormMethod::Block, {2, 2.5}), "2024-06-30 23:50"},
};

TEST(RainFiles, IcmEventFile)
{
    for (const TStormCase &c : StormCases) {
        SCOPED_TRACE(c.name);
        const std::vector<TDesignStorm> storms = StormsOf(c);
        const std::vector<TReadSeries> read =
            ReadIcm(IcmRainfallEventText(storms, c.settings, StartOf(c)), c, storms.size());
        ASSERT_EQ(read.size(), storms.size());
        for (std::size_t k = 0; k < storms.size(); ++k)
            CheckSeries(read[k], storms[k], c, {TStampMeans::StepStart, true, true});
    }
}

TEST(RainFiles, MikeTimeSeriesInIntensityAndDepth)
{
    const struct {
        TMikeRainItem item;
        const char *itemType;
        bool perHour;
    } items[] = {
        {TMikeRainItem::Intensity, "Rainfall Intensity[mm/h]:Mean_Step_Accumulated", true},
        {TMikeRainItem::Depth, "Rainfall Depth[millimeter]:Step_Accumulated", false},
    };
    for (const TStormCase &c : StormCases)
        for (const auto &item : items) {
            SCOPED_TRACE(std::string(c.name) + ", " + item.itemType);
            const std::vector<TDesignStorm> storms = StormsOf(c);
            const std::vector<TReadSeries> read =
                ReadMike(MikeTimeSeriesText(storms, c.settings, StartOf(c), item.item), storms.size(), item.itemType);
            ASSERT_EQ(read.size(), storms.size());
            for (std::size_t k = 0; k < storms.size(); ++k)
                CheckSeries(read[k], storms[k], c, {TStampMeans::StepEnd, false, item.perHour});
        }
}

TEST(RainFiles, SwmmRainFileInVolumeAndIntensity)
{
    for (const TStormCase &c : StormCases)
        for (const TSwmmRainFormat format : {TSwmmRainFormat::Volume, TSwmmRainFormat::Intensity}) {
            const bool volume = format == TSwmmRainFormat::Volume;
            SCOPED_TRACE(std::string(c.name) + (volume ? ", volume" : ", intensity"));
            const std::vector<TDesignStorm> storms = StormsOf(c);
            TFields gage;
            const std::vector<TReadSeries> read =
                ReadSwmmRain(SwmmRainFileText(storms, c.settings, StartOf(c), format, "rain.dat"), gage);
            ASSERT_EQ(read.size(), storms.size());
            // Both formats are stamped at step starts with no closing zero; only intensity is per
            // hour.
            for (std::size_t k = 0; k < storms.size(); ++k)
                CheckSeries(read[k], storms[k], c, {TStampMeans::StepStart, false, !volume});
            // RG_P2 VOLUME 0:05 1.0 FILE "rain.dat" P2 MM
            ASSERT_EQ(gage.size(), 8u);
            // The example gage line must name the format, give the step as H:MM, the quoted file
            // name, the first station and MM; its fourth word, the scale, is not checked.
            EXPECT_EQ(gage[1], volume ? "VOLUME" : "INTENSITY");
            const long long step = std::llround(c.settings.stepMin * 60);
            char interval[48];
            // Hours are step / 3600 and minutes step / 60 % 60: 300 s prints 0:05, 600 s prints
            // 0:10.
            std::snprintf(interval, sizeof interval, "%lld:%02lld", step / 3600, step / 60 % 60);
            EXPECT_EQ(gage[2], interval);
            EXPECT_EQ(gage[4], "FILE");
            EXPECT_EQ(gage[5], "\"rain.dat\"");
            EXPECT_EQ(gage[6], read.front().name);
            EXPECT_EQ(gage[7], "MM");
        }
}

TEST(RainFiles, SwmmSeriesFilesMonthFirst)
{
    for (const TStormCase &c : StormCases)
        for (const TSwmmRainFormat format : {TSwmmRainFormat::Intensity, TSwmmRainFormat::Volume}) {
            SCOPED_TRACE(c.name);
            const std::vector<TDesignStorm> storms = StormsOf(c);
            for (const TDesignStorm &storm : storms) {
                // Each storm has its own file, read under the name the storm should have, so the
                // name check in CheckSeries always passes and only the contents are tested.
                const TReadSeries read = ReadSwmmSeries(SwmmSeriesFileText(storm, c.settings, StartOf(c), format),
                                                        NameOf(storm));
                // Series files end with a zero row at the storm's end in both formats.
                CheckSeries(read, storm, c, {TStampMeans::StepStart, true, format == TSwmmRainFormat::Intensity});
            }
        }
}

TEST(RainFiles, SwmmProjectStartsAtTheStartWithDatedSeries)
{
    for (const TStormCase &c : StormCases) {
        SCOPED_TRACE(c.name);
        const std::vector<TDesignStorm> storms = StormsOf(c);
        auto sections = SwmmSections(SwmmInputText(storms, c.settings, TSwmmRainFormat::Intensity, StartOf(c)));
        std::map<std::string, std::string> options;
        // OPTIONS lines are a keyword and a value; a repeated keyword keeps the last value.
        for (const TFields &fields : sections["OPTIONS"])
            options[fields.at(0)] = fields.at(1);
        // START_TIME is written with seconds: its first five characters must give the start and
        // the rest must be :00.
        EXPECT_EQ(SwmmStamp(options["START_DATE"], options["START_TIME"].substr(0, 5)), StartSeconds(c));
        EXPECT_EQ(options["START_TIME"].substr(5), ":00");
        EXPECT_EQ(options["REPORT_START_DATE"], options["START_DATE"]);
        std::map<std::string, TReadSeries> series;
        for (const TFields &fields : sections["TIMESERIES"]) {
            ASSERT_EQ(fields.size(), 4u); // name, date, time, value
            TReadSeries &one = series[fields[0]];
            // Series are keyed by their TS_ name; dropping those three characters leaves the P
            // name CheckSeries expects.
            one.name = fields[0].substr(3);
            one.stamps.push_back(SwmmStamp(fields[1], fields[2]));
            one.values.push_back(Number(fields[3]));
        }
        // One series per storm, each TIMESERIES row being exactly name, date, time and value.
        ASSERT_EQ(series.size(), storms.size());
        for (const TDesignStorm &storm : storms)
            CheckSeries(series["TS_" + NameOf(storm)], storm, c,
                        {TStampMeans::StepStart, true, true});
    }
}

TEST(RainFiles, SwmmProjectWithExternalRainNamesItsFiles)
{
    // StormCases[1] is the 10-minute set of P2, P5 and P10 starting 2024-01-31 22:30, hence the
    // 0:10 intervals and the dates below.
    const TStormCase &c = StormCases[1];
    const std::vector<TDesignStorm> storms = StormsOf(c);
    const struct {
        const char *name;
        TSwmmExternalRain rain;
        std::vector<TFields> gages;
        std::vector<TFields> series;
    } cases[] = {
        {"a rain file",
         {TSwmmExternalKind::RainFile, TSwmmRainFormat::Volume, {"rain.dat"}},
         {{"RG_P2", "VOLUME", "0:10", "1.0", "FILE", "\"rain.dat\"", "P2", "MM"},
          {"RG_P5", "VOLUME", "0:10", "1.0", "FILE", "\"rain.dat\"", "P5", "MM"},
          {"RG_P10", "VOLUME", "0:10", "1.0", "FILE", "\"rain.dat\"", "P10", "MM"}},
         {}},
        {"series files",
         {TSwmmExternalKind::SeriesFiles, TSwmmRainFormat::Intensity, {"r_P2.dat", "r_P5.dat", "/data/r_P10.dat"}},
         {{"RG_P2", "INTENSITY", "0:10", "1.0", "TIMESERIES", "TS_P2"},
          {"RG_P5", "INTENSITY", "0:10", "1.0", "TIMESERIES", "TS_P5"},
          {"RG_P10", "INTENSITY", "0:10", "1.0", "TIMESERIES", "TS_P10"}},
         {{"TS_P2", "FILE", "\"r_P2.dat\""}, {"TS_P5", "FILE", "\"r_P5.dat\""}, {"TS_P10", "FILE", "\"/data/r_P10.dat\""}}},
    };
    for (const auto &one : cases) {
        SCOPED_TRACE(one.name);
        // Whole sections are compared as lists of words, so the gages and series must match in
        // order and count.
        auto sections = SwmmSections(SwmmExternalInputText(storms, c.settings, StartOf(c), one.rain));
        EXPECT_EQ(sections["RAINGAGES"], one.gages);
        EXPECT_EQ(sections["TIMESERIES"], one.series);
        // The start is found by position, as the fourth and fifth OPTIONS lines.
        EXPECT_EQ(sections["OPTIONS"].at(3), (TFields{"START_DATE", "01/31/2024"}));
        EXPECT_EQ(sections["OPTIONS"].at(4), (TFields{"START_TIME", "22:30:00"}));
        EXPECT_EQ(sections["SUBCATCHMENTS"].size(), storms.size());
    }
    // A file name with a double quote must be refused with RainFileNameHasQuote, since FILE names
    // are written in double quotes.
    const TSwmmExternalRain quoted{TSwmmExternalKind::RainFile, TSwmmRainFormat::Volume, {"a\"b.dat"}};
    try {
        SwmmExternalInputText(storms, c.settings, StartOf(c), quoted);
        ADD_FAILURE() << "a file name with a double quote was taken";
    } catch (const RainFileError &e) {
        EXPECT_EQ(e.message().id, TMessageId::RainFileNameHasQuote);
    }
}

TEST(RainFiles, ProjectNamesFilesBesideItByName)
{
    // A file in the project's directory is named by its bare name once . and .. are resolved; one
    // elsewhere keeps its full path; two relative names with no directory also give the bare name.
    EXPECT_EQ(SwmmFileReference("/w/model.inp", "/w/rain.dat"), "rain.dat");
    EXPECT_EQ(SwmmFileReference("/w/model.inp", "/w/./x/../rain.dat"), "rain.dat");
    EXPECT_EQ(SwmmFileReference("/w/model.inp", "/v/rain.dat"), "/v/rain.dat");
    EXPECT_EQ(SwmmFileReference("model.inp", "rain.dat"), "rain.dat");
}

TEST(RainFiles, SeriesFileNamesFromThePattern)
{
    // A P2 and P2.5 set over 30 minutes, and a one-storm set of its first storm.
    const std::vector<TDesignStorm> set = test::StartUpStorms(30, test::StormSettings(5, TStormMethod::Block, {2, 2.5}));
    const std::vector<TDesignStorm> one(set.begin(), set.begin() + 1);
    // {P} becomes each storm's name at every occurrence, directory parts included.
    EXPECT_EQ(SwmmSeriesFileNames("rain_{P}.dat", set), (std::vector<std::string>{"rain_P2.dat", "rain_P2.5.dat"}));
    EXPECT_EQ(SwmmSeriesFileNames("{P}/{P}.dat", set), (std::vector<std::string>{"P2/P2.dat", "P2.5/P2.5.dat"}));
    // A pattern without {P} serves one storm but is refused for two, which would share one file.
    EXPECT_EQ(SwmmSeriesFileNames("rain.dat", one), (std::vector<std::string>{"rain.dat"}));
    try {
        SwmmSeriesFileNames("rain.dat", set);
        ADD_FAILURE() << "two storms were given one file";
    } catch (const RainFileError &e) {
        EXPECT_EQ(e.message().id, TMessageId::SeriesPatternWithoutP);
    }
}

// A start between whole minutes, or a step with seconds: formats with seconds in their stamps
// keep them; ICM and SWMM's rain file, whose stamps stop at minutes, refuse with a message.
TEST(RainFiles, SecondsInTheStartOrTheStep)
{
    // Both cases need seconds: a start at 23:59:30, and a 0.5-minute step over 10 minutes from
    // 23:55 whose stamps alternate between whole minutes and :30 across July's end.
    const TStormCase cases[] = {
        {"a start at half a minute", 120, 0.4, test::StormSettings(5, TStormMethod::Block), "2024-07-01 23:59:30"},
        {"a 30-second step", 10, 0.42, test::StormSettings(0.5, TStormMethod::Block, {2, 5}), "2024-07-31 23:55"},
    };
    for (const TStormCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TDesignStorm> storms = StormsOf(c);
        const std::vector<TReadSeries> mike = ReadMike(
            MikeTimeSeriesText(storms, c.settings, StartOf(c), TMikeRainItem::Intensity), storms.size(),
            "Rainfall Intensity[mm/h]:Mean_Step_Accumulated");
        ASSERT_EQ(mike.size(), storms.size());
        for (std::size_t k = 0; k < storms.size(); ++k) {
            CheckSeries(mike[k], storms[k], c, {TStampMeans::StepEnd, false, true});
            // The SWMM series file must write whole-minute stamps as HH:MM and the :30 ones as
            // HH:MM:SS, the only mix SwmmStamp accepts.
            CheckSeries(ReadSwmmSeries(SwmmSeriesFileText(storms[k], c.settings, StartOf(c), TSwmmRainFormat::Intensity),
                                       mike[k].name),
                        storms[k], c, {TStampMeans::StepStart, true, true});
        }
        // Each writer must throw RainFileError with RainFileNotWholeMinutes; returning at all
        // counts as a failure.
        const auto refused = [&](const std::function<void()> &write) {
            try {
                write();
                ADD_FAILURE() << "written";
            } catch (const RainFileError &e) {
                EXPECT_EQ(e.message().id, TMessageId::RainFileNotWholeMinutes);
            }
        };
        refused([&] { IcmRainfallEventText(storms, c.settings, StartOf(c)); });
        refused([&] { SwmmRainFileText(storms, c.settings, StartOf(c), TSwmmRainFormat::Volume, "rain.dat"); });
    }
}

TEST(RainFiles, StepsThatAreNotWholeSecondsAreRefusedByEveryWriter)
{
    // 0.1234 minutes is 7.404 s, not a whole second, so every writer, the external-rain project
    // included, must refuse it with SwmmStepNotWholeSeconds.
    const TDesignStormSettings settings = test::StormSettings(0.1234, TStormMethod::Block);
    const std::vector<TDesignStorm> storms = test::StartUpStorms(1.234, settings);
    const TStormStart start = DefaultStormStart();
    const std::function<void()> writers[] = {
        [&] { IcmRainfallEventText(storms, settings, start); },
        [&] { MikeTimeSeriesText(storms, settings, start, TMikeRainItem::Depth); },
        [&] { SwmmRainFileText(storms, settings, start, TSwmmRainFormat::Volume, "rain.dat"); },
        [&] { SwmmSeriesFileText(storms.front(), settings, start, TSwmmRainFormat::Volume); },
        [&] { SwmmExternalInputText(storms, settings, start, {TSwmmExternalKind::RainFile, TSwmmRainFormat::Volume, {"r"}}); },
    };
    for (const auto &write : writers) {
        try {
            write();
            ADD_FAILURE() << "a step of 7.404 s was written";
        } catch (const RainFileError &e) {
            EXPECT_EQ(e.message().id, TMessageId::SwmmStepNotWholeSeconds);
        }
    }
}

// Files that hyetra-cli --swmm wrote before the start existed, for these settings.
TEST(RainFiles, SwmmProjectWithoutAStartIsAsBefore)
{
    const struct {
        const char *file;
        double T;
        TDesignStormSettings settings;
        TSwmmRainFormat format;
    } cases[] = {
        {"swmm-block-T20-step5-P2-5.inp", 20, test::StormSettings(5, TStormMethod::Block, {2, 5}),
         TSwmmRainFormat::Intensity},
        {"swmm-volume-T25-step10.inp", 25, test::StormSettings(10, TStormMethod::Block), TSwmmRainFormat::Volume},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The reference files are read in binary so their CR LF endings survive, and the project
        // written without a start must equal them byte for byte.
        std::ifstream in(std::string(HYETRA_EXPORT_TEST_DATA) + "/" + c.file, std::ios::binary);
        ASSERT_TRUE(in) << c.file;
        const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(SwmmInputText(test::StartUpStorms(c.T, c.settings), c.settings, c.format), before);
    }
}

} // namespace
} // namespace hyetra
