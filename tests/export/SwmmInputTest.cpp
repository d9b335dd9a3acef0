// The SWMM 5 input file, read back: its sections, gages, times, closing zeros and units, and
// series that add up to each storm's depth, also where T is not a multiple of the step.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "core/DesignStorm.h"
#include "core/Numbers.h"
#include "export/SwmmInput.h"
#include "tests/support/StormSettings.h"

namespace hyetra {
namespace {

using TFields = std::vector<std::string>;

// The data lines of each section, split at blanks; comments and blank lines dropped.
std::map<std::string, std::vector<TFields>> ReadSections(const std::string &text)
{
    // Each key is the name between the brackets of a section header; its value holds that
    // section's data lines in file order, each split into words.
    std::map<std::string, std::vector<TFields>> sections;
    // Points at the vector of the section last opened; it stays null until the first header, so a
    // data line before any header fails the check below and is dropped. Pointers into a std::map
    // stay valid when later sections are inserted.
    std::vector<TFields> *current = nullptr;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline splits at LF only, so a CR LF file leaves a CR at the end of every line; a line
        // without it is reported but still read.
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "not CR LF: " << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines starting with ';' are SWMM comments, including the column captions under each
        // header.
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // For "[OPTIONS]", find gives 8 and substr(1, 7) is "OPTIONS". operator[] creates the
            // section at once, so a header with no data lines still counts as present.
            current = &sections[line.substr(1, line.find(']') - 1)];
            continue;
        }
        EXPECT_NE(current, nullptr) << line;
        std::istringstream words(line);
        TFields fields;
        // operator>> skips any run of blanks or tabs, so the way the writer aligns its columns
        // does not matter.
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (current)
            current->push_back(fields);
    }
    return sections;
}

// "H:MM" or "H:MM:SS" (hours past 24 allowed) in seconds; -1 for anything else.
long long Seconds(const std::string &text)
{
    long long h = 0, m = 0, s = 0;
    char tail = 0;
    // %2lld reads at most two digits for minutes and seconds; a fourth conversion means something
    // followed the seconds, which is refused below. "1:00" gives 3600, "0:00:30" gives 30, "25:00"
    // gives 90000.
    const int got = std::sscanf(text.c_str(), "%lld:%2lld:%2lld%c", &h, &m, &s, &tail);
    // Fewer than two conversions means not even "H:MM" was read.
    if (got < 2 || got > 3 || m > 59 || s > 59)
        return -1;
    return h * 3600 + m * 60 + s;
}

std::map<std::string, std::string> Options(const std::vector<TFields> &lines)
{
    std::map<std::string, std::string> options;
    // The first word is the option's name and the second its value; a repeated name keeps the
    // later value, and at() throws on a line of one word.
    for (const TFields &fields : lines)
        options[fields.at(0)] = fields.at(1);
    return options;
}

// The formula's depth over T, A·T/(T + b)^n, from the model alone.
double FormulaDepthOf(const TExpressionObject &model, double P)
{
    // The storm's A from the model's a1 and c at return period P, in mm/min.
    const double A = model.a1 * (1 + model.c * std::log10(P));
    // The expected depth when a case lists none: block steps must add up to the formula's depth
    // over T even when the last block is cut short by T.
    return A * model.Storm_Time / std::pow(model.Storm_Time + model.b, model.n);
}

struct SwmmCase {
    const char *name;
    double T;
    TDesignStormSettings settings;
    TSwmmRainFormat format;
    const char *interval;    // the gages' interval as written
    long long seriesEndSec;  // the closing zero's time
    const char *endDate;     // END_DATE
    std::vector<const char *> depths; // per P, four decimals; empty: D(T) of the formula
};

TEST(SwmmInput, ACompleteProjectWhoseSeriesAddUpToEachStorm)
{
    // Brace order must follow the members of TDesignStormSettings: step in minutes, method, then
    // return periods.
    const auto block = [](double step, std::vector<double> periods = {}) {
        return TDesignStormSettings{step, TStormMethod::Block, std::move(periods)};
    };
    // Closing times follow from the step count: T = 100 in 15-minute blocks needs 7 blocks (6.67
    // rounded up), so the zero sits at 7 × 15 = 105 min; T = 1500 in hours gives 25 blocks and a
    // zero at 25 h, on the next day; 0.1 min is 6 s, so T = 3 gives 30 steps and a zero at 180 s.
    const SwmmCase cases[] = {
        {"start-up model, block, 5 min", 120, block(5), TSwmmRainFormat::Intensity, "0:05", 7200, "01/01/2020",
         {"60.2284"}},
        {"as volumes", 120, block(5), TSwmmRainFormat::Volume, "0:05", 7200, "01/01/2020", {"60.2284"}},
        {"point method at 1 min: the table's sum", 120, {}, TSwmmRainFormat::Intensity, "0:01", 121 * 60,
         "01/01/2020", {"60.6345"}},
        {"T not a multiple of the step", 100, block(15), TSwmmRainFormat::Intensity, "0:15", 105 * 60,
         "01/01/2020", {}},
        {"same, as volumes", 100, block(15), TSwmmRainFormat::Volume, "0:15", 105 * 60, "01/01/2020", {}},
        {"half-minute steps, a set", 7.25, block(0.5, {2, 5, 100}), TSwmmRainFormat::Intensity, "0:00:30", 450,
         "01/01/2020", {}},
        {"a storm past midnight", 1500, block(60, {2.5}), TSwmmRainFormat::Intensity, "1:00", 25 * 3600,
         "01/02/2020", {}},
        {"tenths of a minute are whole seconds", 3, block(0.1), TSwmmRainFormat::Volume, "0:00:06", 180,
         "01/01/2020", {}},
    };
    for (const SwmmCase &c : cases) {
        SCOPED_TRACE(c.name);
        TExpressionObject model;
        WriteStartUpModel(model);
        model.Storm_Time = c.T;
        const std::vector<TDesignStorm> storms = ComputeStormSet(model, c.settings, 4, false);
        auto sections = ReadSections(SwmmInputText(storms, c.settings, c.format));
        for (const char *name : {"TITLE", "OPTIONS", "RAINGAGES", "SUBCATCHMENTS", "SUBAREAS", "INFILTRATION",
                                 "OUTFALLS", "TIMESERIES"})
            EXPECT_TRUE(sections.count(name)) << name;

        const auto options = Options(sections["OPTIONS"]);
        EXPECT_EQ(options.at("FLOW_UNITS"), "CMS");
        EXPECT_EQ(options.at("START_DATE"), "01/01/2020");
        EXPECT_EQ(options.at("START_TIME"), "00:00:00");
        EXPECT_EQ(options.at("END_DATE"), c.endDate);
        const long long interval = Seconds(c.interval);
        // END_TIME is a clock time, so a day's seconds are added when the run ends on the next
        // date, putting both times on one scale from the start.
        const long long endSec = (c.endDate == std::string("01/02/2020") ? 86400 : 0) + Seconds(options.at("END_TIME"));
        // Strictly after the closing zero, so runoff has time to leave the catchment after the
        // rain stops.
        EXPECT_GT(endSec, c.seriesEndSec); // time to drain
        EXPECT_LE(Seconds(options.at("WET_STEP")), interval);
        // The wet step must fit a whole number of times into the gage interval, e.g. 60 s into 300
        // s.
        EXPECT_EQ(interval % Seconds(options.at("WET_STEP")), 0);
        EXPECT_LE(Seconds(options.at("ROUTING_STEP")), Seconds(options.at("WET_STEP")));

        // Timeseries lines are grouped by their first word, the series name; each line holds name,
        // time and value.
        std::map<std::string, std::vector<TFields>> series;
        for (const TFields &fields : sections["TIMESERIES"])
            series[fields.at(0)].push_back(fields);
        std::map<std::string, TFields> outfalls, subareas;
        for (const TFields &fields : sections["OUTFALLS"])
            outfalls[fields.at(0)] = fields;
        for (const TFields &fields : sections["SUBAREAS"])
            subareas[fields.at(0)] = fields;
        // The k-th gage and subcatchment lines are compared with storm k below, so both sections
        // must follow the storms' order.
        ASSERT_EQ(sections["RAINGAGES"].size(), storms.size());
        ASSERT_EQ(sections["SUBCATCHMENTS"].size(), storms.size());
        EXPECT_EQ(series.size(), storms.size());
        for (std::size_t k = 0; k < storms.size(); ++k) {
            // FormatGeneral drops trailing zeros, so P = 2.5 gives "P2.5" and P = 2 gives "P2".
            const std::string tag = "P" + FormatGeneral(storms[k].returnPeriod);
            SCOPED_TRACE(tag);
            EXPECT_EQ(sections["RAINGAGES"][k], (TFields{"RG_" + tag,
                                                          c.format == TSwmmRainFormat::Volume ? "VOLUME" : "INTENSITY",
                                                          c.interval, "1.0", "TIMESERIES", "TS_" + tag}));
            // Name, gage, outlet, 1 ha, 100 % impervious; no depression storage on it.
            const TFields &subcatchment = sections["SUBCATCHMENTS"][k];
            // Only the first five words are compared; the fields after them are not checked here.
            EXPECT_EQ(TFields(subcatchment.begin(), subcatchment.begin() + 5),
                      (TFields{"S_" + tag, "RG_" + tag, "OUT_" + tag, "1", "100"}));
            EXPECT_TRUE(outfalls.count("OUT_" + tag));
            EXPECT_EQ(subareas["S_" + tag].at(3), "0");

            // Times from 0 one interval apart, SWMM's rule for a gage; a 0 closes the series.
            const std::vector<TFields> &lines = series["TS_" + tag];
            // One line per step plus the closing zero.
            ASSERT_EQ(lines.size(), storms[k].steps.size() + 1);
            double depth = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                ASSERT_EQ(lines[i].size(), 3u);
                // Every time is a whole interval from 0, so a last block cut short is still
                // written a full interval after the one before it.
                EXPECT_EQ(Seconds(lines[i][1]), static_cast<long long>(i) * interval) << lines[i][1];
                const double value = ParseFloat(lines[i][2]);
                // Volumes are mm per interval; intensities are mm/h, so 12 mm/h over a 300 s
                // interval adds 12 × 300 / 3600 = 1 mm.
                depth += c.format == TSwmmRainFormat::Volume ? value : value * static_cast<double>(interval) / 3600;
            }
            EXPECT_EQ(Seconds(lines.back()[1]), c.seriesEndSec);
            EXPECT_EQ(lines.back()[2], "0");
            const std::string expected = c.depths.empty()
                                             ? FormatFixed(FormulaDepthOf(model, storms[k].returnPeriod), 4)
                                             : c.depths[k];
            EXPECT_EQ(FormatFixed(depth, 4), expected);
        }
    }
}

TEST(SwmmInput, StepsThatAreNoWholeSecondsAndClashingNamesAreRefused)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    const struct {
        TDesignStormSettings settings;
        const char *message;
    } cases[] = {
        {test::StormSettings(0.1234, TStormMethod::Block), "时段0.1234min（7.404秒）不是整秒数"},
        {test::StormSettings(1.0 / 7, TStormMethod::Point), "不是整秒数"},
        {test::StormSettings(5, TStormMethod::Block, {2, 5, 2}), "重现期P=2出现两次"},
    };
    for (const auto &c : cases) {
        // The storms are computed even for steps that are not whole seconds, so the refusal must
        // come from SwmmInputText itself.
        const std::vector<TDesignStorm> storms = ComputeStormSet(model, c.settings, 4, false);
        try {
            SwmmInputText(storms, c.settings, TSwmmRainFormat::Intensity);
            // Reached only when nothing was thrown; the expected message names the case.
            ADD_FAILURE() << c.message;
        } catch (const SwmmExportError &e) {
            // The message only has to contain the expected text, so the same check covers a full
            // message and a fragment.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // No problem for 30 s; 0.001 min is 0.06 s, which yields a problem that MessageText renders in
    // English.
    EXPECT_FALSE(SwmmStepProblem(0.5));
    ASSERT_TRUE(SwmmStepProblem(0.001));
    EXPECT_EQ(MessageText(*SwmmStepProblem(0.001), TLanguage::English),
              "The time step of 0.001 min (0.06 s) is not a whole number of seconds: a SWMM rain gage's interval "
              "must be whole seconds");
}

} // namespace
} // namespace hyetra
