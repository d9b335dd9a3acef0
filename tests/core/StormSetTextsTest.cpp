// The wide CSV of a return-period set: its header names each P and the units, and each P's
// pair of columns is that storm's own table.
#include <gtest/gtest.h>

#include <sstream>

#include "core/StormSetTexts.h"
#include "core/TableTexts.h"

namespace hyetra {
namespace {

// Splits CSV text into rows of comma-separated fields and expects every line to end in a carriage
// return, which is dropped before splitting. Quoting is not handled, so no header or cell may
// contain a comma.
std::vector<std::vector<std::string>> CsvRows(const std::string &text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // std::getline with ',' yields no empty field after a trailing comma, so "a,b," gives two
        // fields rather than three.
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

TEST(StormSetCsv, EachReturnPeriodsColumnsAreItsOwnTable)
{
    // The second case has three periods, including a fractional one, so P=2.5 must appear as typed
    // in the header. The cases show whole-minute times padded to two digits ("00", "01") and
    // fractional minutes as decimals ("0.5"). Only the intensity column follows the chosen unit;
    // the total stays in mm.
    const struct {
        const char *name;
        double T;
        TDesignStormSettings settings;
        TTextOptions text;
        const char *header;
        std::vector<const char *> times; // the first rows' times
    } cases[] = {
        {"point, 1 min", 10, {1, TStormMethod::Point, {2, 5}}, {4, '.', TIntensityUnit::MmPerMin},
         "时间(min),降雨强度P=2年(mm/min),降雨总量P=2年(mm),降雨强度P=5年(mm/min),降雨总量P=5年(mm)",
         {"00", "01", "02"}},
        {"block, half minutes, mm/h", 3, {0.5, TStormMethod::Block, {1, 2.5, 100}}, {2, '.', TIntensityUnit::MmPerHour},
         "时间(min),降雨强度P=1年(mm/h),降雨总量P=1年(mm),降雨强度P=2.5年(mm/h),降雨总量P=2.5年(mm),"
         "降雨强度P=100年(mm/h),降雨总量P=100年(mm)",
         {"00", "0.5", "01", "1.5"}},
        {"block, tenths, q", 4, {0.1, TStormMethod::Block, {2, 3}}, {3, '.', TIntensityUnit::LitresPerSecondHa},
         "时间(min),降雨强度P=2年(L/(s·hm²)),降雨总量P=2年(mm),降雨强度P=3年(L/(s·hm²)),降雨总量P=3年(mm)",
         {"00", "0.1", "0.2", "0.3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TExpressionObject model;
        WriteStartUpModel(model);
        model.Storm_Time = c.T;
        const std::vector<TDesignStorm> storms = ComputeStormSet(model, c.settings, c.text.precision, false);
        const auto wide = CsvRows(StormSetCsvText(storms, c.text));
        // The header row was split on commas, so it is joined back here to compare it with the
        // expected text as one string.
        std::string header = wide.front().front();
        for (std::size_t k = 1; k < wide.front().size(); ++k)
            header += "," + wide.front()[k];
        EXPECT_EQ(header, c.header);
        // Row 0 is the header, so the expected times start at row 1.
        for (std::size_t row = 0; row < c.times.size(); ++row)
            EXPECT_EQ(wide.at(row + 1).at(0), c.times[row]);
        // Storm k owns wide columns 1+2k and 2+2k. For P=5 in the first case (k=1), these are
        // columns 3 and 4, which are read beside the shared time column 0.
        for (std::size_t k = 0; k < storms.size(); ++k) {
            const TRainfallPoints points = storms[k].Points();
            const auto own = CsvRows(TableCsvText(TPointsTable(points, c.text)));
            // Equal row counts mean the wide table has no rows beyond any single storm's. ASSERT
            // stops before the indexing below could run past the end.
            ASSERT_EQ(own.size(), wide.size());
            // The comparison starts at row 1 because each storm's own header lacks the "P=…年"
            // labels.
            for (std::size_t row = 1; row < own.size(); ++row) {
                // With three periods, each data row must hold 1 + 2·3 = 7 fields.
                ASSERT_EQ(wide[row].size(), 1 + 2 * storms.size());
                EXPECT_EQ((std::vector<std::string>{wide[row][0], wide[row][1 + 2 * k], wide[row][2 + 2 * k]}),
                          own[row])
                    << row;
            }
        }
    }
}

} // namespace
} // namespace hyetra
