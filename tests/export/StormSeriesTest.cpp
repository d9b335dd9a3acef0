// The plain time series: its header, a line per step with the step's start, intensities in
// mm/h, and the closing line at the storm's end.
#include <gtest/gtest.h>

#include <sstream>

#include "core/DesignStorm.h"
#include "core/Numbers.h"
#include "export/StormSeries.h"
#include "tests/support/StormSettings.h"

namespace hyetra {
namespace {

TEST(StormSeries, OneLinePerStepAndAClosingZero)
{
    const struct {
        const char *name;
        double T;
        TDesignStormSettings settings;
        const char *header;
        const char *lastStart; // the last step's start
        const char *end;       // the closing line's time
    } cases[] = {
        {"point, 1 min", 120, {}, "time_min\tP2_mm_per_h", "120", "121"},
        {"block, T not a multiple of 15 min", 100, test::StormSettings(15, TStormMethod::Block, {2, 2.5}),
         "time_min\tP2_mm_per_h\tP2.5_mm_per_h", "90", "100"},
        {"block, tenths", 1, test::StormSettings(0.1, TStormMethod::Block), "time_min\tP2_mm_per_h", "0.9", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TDesignStorm> storms = test::StartUpStorms(c.T, c.settings);
        std::istringstream in(StormSeriesText(storms));
        std::vector<std::vector<std::string>> rows;
        for (std::string line; std::getline(in, line);) {
            ASSERT_EQ(line.back(), '\r');
            line.pop_back();
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');)
                fields.push_back(cell);
            ASSERT_EQ(fields.size(), storms.size() + 1) << line;
            rows.push_back(fields);
        }
        std::string header = rows.front()[0];
        for (std::size_t k = 1; k < rows.front().size(); ++k)
            header += "\t" + rows.front()[k];
        EXPECT_EQ(header, c.header);
        ASSERT_EQ(rows.size(), storms.front().steps.size() + 2);
        EXPECT_EQ(rows[rows.size() - 2][0], c.lastStart);
        EXPECT_EQ(rows.back()[0], c.end);
        for (std::size_t k = 0; k < storms.size(); ++k) {
            EXPECT_EQ(rows.back()[k + 1], "0");
            // Each intensity held until the next line's time gives the storm's depth.
            double depth = 0;
            for (std::size_t row = 1; row + 1 < rows.size(); ++row)
                depth += ParseFloat(rows[row][k + 1]) / 60 * (ParseFloat(rows[row + 1][0]) - ParseFloat(rows[row][0]));
            EXPECT_EQ(FormatFixed(depth, 4), FormatFixed(storms[k].totalDepth, 4));
        }
    }
}

} // namespace
} // namespace hyetra
