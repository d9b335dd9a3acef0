/*
 * Tests the parser that turns a comma- or tab-separated table of return periods by durations into
 * a TPitTable. The result holds rising durations, rising return periods and an intensity grid in
 * mm/min, indexed first by return period and then by duration. ParsePitTableText takes the text,
 * the kind of value in the cells and a name used in errors, and it converts Q and depth cells to
 * intensity. A refused table throws PitTableError, and EnglishError renders that error in English
 * so each case can be compared as one string naming the file, row and column.
 */
#include "core/PitTable.h"

#include <gtest/gtest.h>

#include <string>

namespace hyetra {
namespace {

// Returns the English message of the thrown error, or "(accepted)" when parsing succeeds, so
// accepted and refused tables are compared the same way.
std::string EnglishError(const std::string &text, TPitValues values = TPitValues::Intensity)
{
    try {
        ParsePitTableText(text, values, "t.csv");
    } catch (const PitTableError &e) {
        return MessageText(e.message(), TLanguage::English);
    }
    return "(accepted)";
}

TEST(PitTable, RowsAndColumnsComeOutRisingWhateverTheirOrder)
{
    // The header durations 20,5,10 and the P rows 5,2,10 are both out of order. Each cell moves
    // with its row and column, so the P=2 row 0.9,2.0,1.5 under 20,5,10 becomes 2.0,1.5,0.9 under
    // 5,10,20.
    const TPitTable table = ParsePitTableText("P,20,5,10\n"
                                              "5,1.2,2.5,1.9\n"
                                              "2,0.9,2.0,1.5\n"
                                              "10,1.4,2.9,2.2\n",
                                              TPitValues::Intensity, "t.csv");
    EXPECT_EQ(table.durationsMin, (std::vector<double>{5, 10, 20}));
    EXPECT_EQ(table.returnPeriodsYears, (std::vector<double>{2, 5, 10}));
    // Outer index is the return period, inner index is the duration.
    EXPECT_EQ(table.intensityMmPerMin,
              (std::vector<std::vector<double>>{{2.0, 1.5, 0.9}, {2.5, 1.9, 1.2}, {2.9, 2.2, 1.4}}));
}

TEST(PitTable, QAndDepthBecomeIntensity)
{
    const std::string q = "P,5,10,20\n2,334,250.5,167\n5,501,334,200.4\n10,668,501,250.5\n";
    // The figures fit q = 167 × intensity: 334 gives 2.0 for P=2 and 5 min, 501 gives 3.0 for P=10
    // and 10 min, and 200.4 gives 1.2 for P=5 and 20 min.
    const TPitTable fromQ = ParsePitTableText(q, TPitValues::Q, "q.csv");
    EXPECT_DOUBLE_EQ(fromQ.intensityMmPerMin[0][0], 2.0);
    EXPECT_DOUBLE_EQ(fromQ.intensityMmPerMin[2][1], 3.0);
    EXPECT_DOUBLE_EQ(fromQ.intensityMmPerMin[1][2], 1.2);
    const std::string depth = "P,5,10,20\n2,10,15,20\n5,12.5,19,24\n10,14.5,22,28\n";
    // Depth is divided by duration: 10 mm over 5 min gives 2.0, 19 over 10 gives 1.9, and 28 over
    // 20 gives 1.4.
    const TPitTable fromDepth = ParsePitTableText(depth, TPitValues::Depth, "d.csv");
    EXPECT_DOUBLE_EQ(fromDepth.intensityMmPerMin[0][0], 2.0);
    EXPECT_DOUBLE_EQ(fromDepth.intensityMmPerMin[1][1], 1.9);
    EXPECT_DOUBLE_EQ(fromDepth.intensityMmPerMin[2][2], 1.4);
}

TEST(PitTable, SpreadsheetShapesAreRead)
{
    // A byte-order mark, CR LF, blanks around cells, a blank line, trailing empty cells.
    const TPitTable table = ParsePitTableText("\xEF\xBB\xBFP, 5 ,10,15,,\r\n"
                                              "2,2.0,1.5,1.2,,\r\n"
                                              "\r\n"
                                              "3, 2.2 ,1.7,1.3\r\n"
                                              "5,2.5,1.9,1.5,\r\n",
                                              TPitValues::Intensity, "t.csv");
    // Trailing empty header cells add no duration, and the blank line adds no return period.
    EXPECT_EQ(table.durationsMin, (std::vector<double>{5, 10, 15}));
    EXPECT_EQ(table.returnPeriodsYears, (std::vector<double>{2, 3, 5}));
    // Pasted from a spreadsheet: tabs.
    const TPitTable pasted =
        ParsePitTableText("P\t5\t10\t15\n2\t2\t1.5\t1.2\n3\t2.2\t1.7\t1.3\n5\t2.5\t1.9\t1.5\n", TPitValues::Intensity, "clipboard");
    // Tab separators give the same grid as the comma version.
    EXPECT_EQ(pasted.intensityMmPerMin, table.intensityMmPerMin);
}

TEST(PitTable, QAndDepthTokens)
{
    // Tokens match exactly, so "Q" in capitals is not a token.
    EXPECT_EQ(PitValuesFromToken("i"), TPitValues::Intensity);
    EXPECT_EQ(PitValuesFromToken("q"), TPitValues::Q);
    EXPECT_EQ(PitValuesFromToken("depth"), TPitValues::Depth);
    EXPECT_EQ(PitValuesFromToken("Q"), std::nullopt);
    EXPECT_EQ(PitValuesFromToken(""), std::nullopt);
}

// One refused input paired with the English message it must produce.
struct BadTable {
    const char *name;
    std::string text;
    std::string message; // English
};

// This is the smallest accepted shape, three durations by three return periods, as the "two
// durations" and "two return periods" cases show.
const std::string Good3x3 = "P,5,10,15\n2,2,1.5,1.2\n3,2.2,1.7,1.3\n5,2.5,1.9,1.5\n";

TEST(PitTable, BadTablesAreRefusedNamingRowAndColumn)
{
    // Rows are file lines counted from 1, blank lines included. Columns are cells counted from 1,
    // with P in column 1, and a repeat names its first earlier occurrence. Quotes are not CSV
    // quoting: in 2,2,"1,5",1.2 the comma splits "1,5", and the fifth cell is reported as beyond
    // the header instead of the bad '"1' in column 3.
    const BadTable cases[] = {
        {"empty", "", "t.csv: there is no header row (P,5,10,15,…)"},
        {"blank lines only", "\r\n \r\n", "t.csv: there is no header row (P,5,10,15,…)"},
        {"header without P", "T,5,10,15\n2,2,1.5,1.2\n", "t.csv row 1, column 1: the header must start with P, not 'T'"},
        {"control byte in the header", "\x01,5,10,15\n", "t.csv row 1, column 1: the header must start with P, not '\\x01'"},
        {"duration not a number", "P,5,ten,15\n",
         "t.csv row 1, column 3: 'ten' is not a valid number"},
        {"duration zero", "P,5,0,15\n", "t.csv row 1, column 3: '0' must be greater than 0"},
        {"duration twice", "P,5,10,5.0\n", "t.csv row 1, column 4: the duration 5 min repeats column 2"},
        {"empty duration between others", "P,5,,15\n", "t.csv row 1, column 3: the value is missing"},
        {"missing value at the row's end", "P,5,10,15\n2,2,1.5\n", "t.csv row 2, column 4: the value is missing"},
        {"empty value", "P,5,10,15\n2,2,,1.2\n", "t.csv row 2, column 3: the value is missing"},
        {"blank value", "P,5,10,15\n2,2, ,1.2\n", "t.csv row 2, column 3: the value is missing"},
        {"value not a number", "P,5,10,15\n2,2,1.5x,1.2\n", "t.csv row 2, column 3: '1.5x' is not a valid number"},
        {"value beyond the header", "P,5,10,15\n2,2,1.5,1,2\n", "t.csv row 2, column 5: the header has no such column ('2')"},
        {"quoted comma decimal", "P,5,10,15\n2,2,\"1,5\",1.2\n", "t.csv row 2, column 5: the header has no such column ('1.2')"},
        {"comma decimal", "P,5,10,15\n2,2,\"1,5\"\n", "t.csv row 2, column 3: '\"1' is not a valid number"},
        {"negative value", "P,5,10,15\n2,2,1.5,1.2\n3,2.2,-1.7,1.3\n",
         "t.csv row 3, column 3: '-1.7' must be greater than 0"},
        {"zero value", "P,5,10,15\n2,0,1.5,1.2\n", "t.csv row 2, column 2: '0' must be greater than 0"},
        {"infinite value", "P,5,10,15\n2,inf,1.5,1.2\n", "t.csv row 2, column 2: 'inf' is not a valid number"},
        {"P not a number", "P,5,10,15\nP=2,2,1.5,1.2\n", "t.csv row 2, column 1: 'P=2' is not a valid number"},
        {"P negative", "P,5,10,15\n-2,2,1.5,1.2\n", "t.csv row 2, column 1: '-2' must be greater than 0"},
        {"P twice, counted by file line", "P,5,10,15\n2,2,1.5,1.2\n\n3,2.2,1.7,1.3\n2.0,2.5,1.9,1.5\n",
         "t.csv row 5, column 1: the return period P=2 repeats row 2"},
        {"all P equal", "P,5,10,15\n2,2,1.5,1.2\n2,2,1.5,1.2\n2,2,1.5,1.2\n",
         "t.csv row 3, column 1: the return period P=2 repeats row 2"},
        {"two durations", "P,5,10\n2,2,1.5\n3,2.2,1.7\n5,2.5,1.9\n", "t.csv: 2 durations, at least 3 are needed"},
        {"two durations and empty header cells", "P,5,10,,\n2,2,1.5\n3,2.2,1.7\n5,2.5,1.9\n",
         "t.csv: 2 durations, at least 3 are needed"},
        {"two return periods", "P,5,10,15\n2,2,1.5,1.2\n3,2.2,1.7,1.3\n", "t.csv: 2 return periods, at least 3 are needed"},
        {"header alone", "P,5,10,15\n", "t.csv: 0 return periods, at least 3 are needed"},
        {"too many durations", [] {
             // Builds a header with MaxPitDurations + 1 durations, numbered 1 upward, which must
             // be refused on row 1 itself.
             std::string header = "P";
             for (std::size_t t = 1; t <= MaxPitDurations + 1; ++t)
                 header += "," + std::to_string(t);
             return header + "\n";
         }(),
         "t.csv row 1: more than 64 durations"},
        {"too many return periods", [] {
             // Adds MaxPitReturnPeriods + 1 rows. With the header on row 1 and the 64 the message
             // names, the 65th return period sits on row 66, the first row past the limit.
             std::string text = "P,5,10,15\n";
             for (std::size_t p = 1; p <= MaxPitReturnPeriods + 1; ++p)
                 text += std::to_string(p) + ",3,2,1\n";
             return text;
         }(),
         "t.csv row 66: more than 64 return periods"},
    };
    for (const BadTable &c : cases)
        EXPECT_EQ(EnglishError(c.text), c.message) << c.name;
    // Both cells are finite and positive, but depth 1e300 mm over 1e-300 min would be 1e600
    // mm/min, beyond double range. Only the converted intensity is refused.
    EXPECT_EQ(EnglishError("P,1e-300,10,15\n2,1e300,1.5,1.2\n", TPitValues::Depth),
              "t.csv row 2, column 2: '1e300' gives an intensity that is not finite");
    // A good table must pass, so the helper's "(accepted)" result is reachable.
    EXPECT_EQ(EnglishError(Good3x3), "(accepted)");
}

TEST(PitTable, ChineseMessagesNameRowAndColumn)
{
    try {
        // The file name is not ASCII and must appear unchanged in the message.
        ParsePitTableText("P,5,10,15\n2,2,x,1.2\n", TPitValues::Intensity, "城市.csv");
        FAIL() << "accepted";
    } catch (const PitTableError &e) {
        // what() puts the Chinese row and column wording after the file name, while the phrase
        // about the value stays in English.
        EXPECT_STREQ(e.what(), "城市.csv 第2行第3列：'x' is not a valid floating point value");
    }
}

} // namespace
} // namespace hyetra
