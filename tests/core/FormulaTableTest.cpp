// The formula table as CSV and as rain model file lines: every form back and forth, and each
// refusal naming where it stands.
#include <gtest/gtest.h>

#include "MakerSettings.h"
#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "core/RainModelFile.h"

using namespace hyetra;

namespace {

// Five tables, one for each header kind the reader knows: total formula, one line per return
// period, interval formulas, zone with duration ranges, and duration ranges alone. Each is written
// with CRLF line ends and in the exact text FormulaCsvText produces, so the round trip below can
// compare bytes. "Hill, east" is quoted because it holds the separator.
const char *Forms[] = {
    "A1,C,b,n,log\r\n2001,0.811,8,0.711,lg\r\n",
    "P,A,b,n\r\n1,3510,16.2,0.612\r\n2,4520,18.5,0.633\r\n10,10980,29.7,0.741\r\n",
    "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\r\n"
    "1,10,7025,2921,0.5,20.94,1.828,0.8,0.6235,0.0334,0.1\r\n"
    "10,100,11830,3134,8,19.85,4.435,6,0.6941,0.0144,4\r\n",
    "zone,t_from,t_to,P,A,b,n\r\n"
    "城区,5,180,2,4520,18.5,0.633\r\n城区,180,1440,2,3300,25,0.7\r\n\"Hill, east\",5,1440,2,4000,20,0.65\r\n",
    "t_from,t_to,A1,C,b,n,log\r\n5,120,10,0.8,7,0.65,ln\r\n120,1440,8,0.9,9,0.7,ln\r\n",
};

TEST(FormulaTable, CsvTextReadsBackAsTyped)
{
    for (const char *csv : Forms) {
        const TStormFormula formula = ReadFormulaCsv(csv, true, "f.csv");
        // Writing the read formula must give the input back byte for byte. A table that is not in
        // the writer's canonical form would fail here even when it reads correctly.
        EXPECT_EQ(FormulaCsvText(formula), csv);
        EXPECT_EQ(ReadFormulaCsv(FormulaCsvText(formula), true, "f.csv"), formula);
        // The dialog's cells with a decimal comma hold the same formula.
        EXPECT_EQ(ReadFormulaTable(FormulaTableOf(formula, ','), true, ','), formula);
    }
}

// Values that need 16 or 17 digits (a fitted b, a p3 just below its range's P_from) read back
// exactly: 15 digits would move b, and would round p3 up to P_from, which the reader refuses.
TEST(FormulaTable, ValuesBeyondFifteenDigitsReadBackExactly)
{
    const char *csv = "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\r\n"
                      "1,10,7025,2921,0.5,20.94,0.01,0.9999999999999999,0.6235,0.0334,0.1\r\n"
                      "10,100,11830,3134,8,2.4444444444444445E30,4.435,6,0.6941,0.0144,4\r\n";
    const TStormFormula formula = ReadFormulaCsv(csv, true, "f.csv");
    // The written text must keep the 17-digit values and the exponent form E30 exactly as given.
    EXPECT_EQ(FormulaCsvText(formula), csv);
    EXPECT_EQ(ReadFormulaCsv(FormulaCsvText(formula), true, "f.csv"), formula);
}

TEST(FormulaTable, SpreadsheetPasteWithTabsBlankLinesAndTrailingCells)
{
    // The paste begins with a UTF-8 byte order mark, has a header in mixed case, LF line ends,
    // tabs instead of commas, an empty line, a line holding only spaces, and two empty trailing
    // cells. None of these may reach the parsed lines.
    const TStormFormula formula =
        ReadFormulaCsv("\xEF\xBB\xBFp,a,B,N\n\n1\t3510\t16.2\t0.612\t\t\n  \n2\t4520\t18.5\t0.633\n", false, "paste");
    ASSERT_EQ(formula.form, TFormulaForm::Lines);
    ASSERT_EQ(formula.parts.size(), 1u);
    // Both the blank line and the whitespace-only line are dropped, which leaves exactly the two
    // data rows.
    EXPECT_EQ(formula.parts[0].lines, (std::vector<TReturnPeriodLine>{{1, 3510, 16.2, 0.612}, {2, 4520, 18.5, 0.633}}));
}

struct BadTable {
    const char *name;
    const char *csv;
    const char *message; // English, with the file, the line and the column
};

const BadTable BadTables[] = {
    {"unknown header", "P,A,b\n1,2,3\n",
     "f.csv line 1: The header 'P,A,b' is not a formula table's: it must be A1,C,b,n,log (total formula), P,A,b,n "
     "(one line per return period) or P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3 (interval formulas), "
     "optionally after zone and/or t_from,t_to"},
    {"no rows", "P,A,b,n\n", "f.csv line 1: The formula table has no rows"},
    {"a value missing", "P,A,b,n\n1,3510,16.2,0.612\n2,4520,18.5\n",
     "f.csv line 3: The line has 3 values; the header has 4 columns"},
    {"an empty cell", "P,A,b,n\n1,3510,,0.612\n", "f.csv line 2, b: [b] cannot be empty."},
    {"not a number", "P,A,b,n\n1,35l0,16,0.612\n", "f.csv line 2, A: '35l0' is not a valid number"},
    {"two lines for one P", "P,A,b,n\n1,3510,16.2,0.612\n\n1,4520,18.5,0.633\n",
     "f.csv line 4, P: The return period P=1 already has a line (line 2)"},
    {"n not positive", "P,A,b,n\n1,3510,16.2,0\n", "f.csv line 2, n: n=0: it must be greater than 0"},
    {"b negative", "A1,C,b,n,log\n10,0.8,-1,0.7,lg\n", "f.csv line 2, b: b=-1: it must not be less than 0"},
    {"P not positive", "P,A,b,n\n0,3510,16.2,0.6\n", "f.csv line 2, P: The return period P=0 must be greater than 0"},
    {"bad logarithm", "A1,C,b,n,log\n10,0.8,7,0.7,log10\n", "f.csv line 2, log: 'log10': the logarithm must be lg or ln"},
    {"a total formula twice", "A1,C,b,n,log\n10,0.8,7,0.7,lg\n11,0.8,7,0.7,lg\n",
     "f.csv line 3: The total formula of this zone and duration range already has a line (line 2)"},
    {"overlapping ranges",
     "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\n"
     "1,10,7025,2921,0.5,20.94,1.828,0.8,0.6235,0.0334,0.1\n"
     "5,100,11830,3134,4,19.85,4.435,4,0.6941,0.0144,4\n",
     "f.csv line 3, P_from: The range [5, 100) overlaps the range [1, 10) of line 2"},
    {"P - p3 not positive",
     "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\n"
     "1,10,7025,2921,0.5,20.94,1.828,1,0.6235,0.0334,0.1\n",
     "f.csv line 2, b_p3: P − p3 = 1 − 1 ≤ 0: P − p3 must be greater than 0 over the range"},
    {"n falls below 0 in the range",
     "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\n"
     "1,100,7025,2921,0.5,20.94,1.828,0.8,0.2,-0.1,0.1\n",
     "f.csv line 2, n_p1: n(P=100)=-0.260416968565451: it must be greater than 0"},
    {"an empty range",
     "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\n"
     "10,10,7025,2921,0.5,20.94,1.828,0.8,0.6,0.01,0.1\n",
     "f.csv line 2, P_to: P_to=10: it must be greater than P_from=10"},
    {"overlapping duration parts", "t_from,t_to,A1,C,b,n,log\n5,180,10,0.8,7,0.7,lg\n120,1440,8,0.9,9,0.7,lg\n",
     "f.csv line 3, t_from: The duration range 120–1440 overlaps the duration range 5–180 of line 2"},
    {"a duration part backwards", "t_from,t_to,A1,C,b,n,log\n180,5,10,0.8,7,0.7,lg\n",
     "f.csv line 2, t_to: t_to=5: it must be greater than t_from=180"},
    {"an empty zone", "zone,A1,C,b,n,log\n ,10,0.8,7,0.7,lg\n", "f.csv line 2, zone: The zone name is empty"},
};

class FormulaTableRefusals : public ::testing::TestWithParam<BadTable> {};

// Only THyetraError is caught. Any other exception escapes and fails the case, just as a read that
// is accepted does.
TEST_P(FormulaTableRefusals, NameTheFileLineAndColumn)
{
    try {
        ReadFormulaCsv(GetParam().csv, false, "f.csv");
        FAIL() << "accepted";
    } catch (const THyetraError &e) {
        EXPECT_EQ(MessageText(e.message(), TLanguage::English), GetParam().message);
    }
}

// Test names may hold only letters, digits and underscores, so every other character becomes an
// underscore. For example, "P - p3 not positive" becomes P___p3_not_positive.
INSTANTIATE_TEST_SUITE_P(Csv, FormulaTableRefusals, ::testing::ValuesIn(BadTables), [](const auto &info) {
    std::string name = info.param.name;
    // The cast to unsigned char keeps the multi-byte UTF-8 characters away from isalnum, which is
    // undefined for negative char values.
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(FormulaTable, DialogCellsNameTheirRowAndColumn)
{
    // The second data row holds "x" under b, so the refusal must point at that row and that
    // column.
    TFormulaTable table{{"P", "A", "b", "n"}, {{"1", "3510", "16.2", "0.612"}, {"2", "4520", "x", "0.633"}}, {1, 2}};
    try {
        ReadFormulaTable(table, false);
        FAIL() << "accepted";
    } catch (const FormulaTableError &e) {
        // The table error reports a row index counted from zero among the data rows plus a column
        // name, not a file line as the CSV reader does.
        EXPECT_EQ(e.row(), 1u);
        EXPECT_EQ(e.column(), "b");
    }
}

// The rain model file with a formula of its own.
class FormulaModelFile : public ::testing::Test {
protected:
    // Each test starts from the start-up model, so a1 and b compared later come only from
    // ApplyFormulaToModel.
    void SetUp() override { WriteStartUpModel(model); }
    TExpressionObject model;
    TDesignStormSettings settings;

    // The formula and zone are stored in settings before ApplyFormulaToModel, which takes them
    // from there. The returned text is written from both model and settings. Every call overwrites
    // the fixture's settings and model, so a comparison after a call checks that call.
    std::string Saved(const char *csv, bool qForm, std::string zone = {}, char decimalSeparator = '.')
    {
        settings.formula = ReadFormulaCsv(csv, qForm, "f.csv");
        settings.zone = std::move(zone);
        ApplyFormulaToModel(model, settings);
        return RainModelFileText(model, decimalSeparator, settings);
    }
};

TEST_F(FormulaModelFile, EveryFormReadsBack)
{
    // Each form is tried with the second reader flag both ways and with both decimal separators,
    // giving 5 × 2 × 2 = 20 round trips.
    for (const char *csv : Forms)
        for (const bool qForm : {false, true})
            for (const char separator : {'.', ','}) {
                const std::string text = Saved(csv, qForm, {}, separator);
                TExpressionObject read;
                TDesignStormSettings readSettings;
                // The text is read back with the same separator it was written with. Passing
                // readSettings is what brings the formula lines back out of the text.
                ParseRainModelText(text, read, separator, "m.txt", &readSettings);
                EXPECT_EQ(readSettings, settings) << text;
                EXPECT_EQ(read.a1, model.a1);
                EXPECT_EQ(read.b, model.b);
                // Writing the model read back must reproduce the same text, so nothing is lost or
                // reordered in the file form.
                EXPECT_EQ(RainModelFileText(read, separator, readSettings), text);
            }
}

TEST_F(FormulaModelFile, LinesAfterTheNineHoldTheFormulaAtTheModelsP)
{
    // The zone "Hill, east" is chosen. Its row gives b=20, n=0.65 and A=4000 at P=2 over 5–1440,
    // which the nine leading values follow.
    const std::string text = Saved(Forms[3], true, "Hill, east");
    EXPECT_EQ(text, std::string("SIGN=") + maker::RainModelFileSign +
                        "\r\na1=23.9520958083832\r\nc=0\r\nb=20\r\nn=0.65\r\nLG_LN=0\r\n重现期=2\r\n降雨历时=120\r\n"
                        "峰值比例=0.4\r\n公式形式=q\r\nAq=4000\r\n公式列=zone,t_from,t_to,P,A,b,n\r\n"
                        "公式行=城区,5,180,2,4520,18.5,0.633\r\n公式行=城区,180,1440,2,3300,25,0.7\r\n"
                        "公式行=\"Hill, east\",5,1440,2,4000,20,0.65\r\n分区=Hill, east\r\n");
    // A version that knows no formula lines reads the storm of the model's P from a1..n.
    std::string older = text.substr(0, text.find("公式列"));
    TExpressionObject read;
    // The text is cut just before 公式列 and read without settings, so only the plain model values
    // are parsed.
    ParseRainModelText(older, read, '.', "m.txt");
    EXPECT_EQ(read.a1, model.a1);
    EXPECT_EQ(read.b, 20);
}

struct BadModelLine {
    const char *name;
    const char *replace, *with;
    const char *message;
};

// Each case replaces one line of the saved Forms[3] text, and the line numbers in the messages
// follow the sixteen-line layout above. "no header" removes the 公式列 line together with its CRLF,
// so its message names no line.
const BadModelLine BadModelLines[] = {
    {"a bad cell", "公式行=城区,180,1440,2,3300,25,0.7", "公式行=城区,180,1440,2,3300,25,-0.7",
     "m.txt line 14, 公式行 n: n=-0.7: it must be greater than 0"},
    {"a row too short", "公式行=城区,180,1440,2,3300,25,0.7", "公式行=城区,180,1440,2,3300,25",
     "m.txt line 14, 公式行: The line has 6 values; the header has 7 columns"},
    {"an unknown header", "公式列=zone,t_from,t_to,P,A,b,n", "公式列=zone,P,A,b",
     "m.txt line 12, 公式列: The header 'zone,P,A,b' is not a formula table's: it must be A1,C,b,n,log (total "
     "formula), P,A,b,n (one line per return period) or P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3 "
     "(interval formulas), optionally after zone and/or t_from,t_to"},
    {"no header", "公式列=zone,t_from,t_to,P,A,b,n\r\n", "", "m.txt: the value 公式列 is missing"},
    {"a zone not there", "分区=Hill, east", "分区=Hill",
     "m.txt line 16, 分区: There is no zone 'Hill'; the formula's zones: 城区, Hill, east"},
    {"a P without a line", "重现期=2", "重现期=5",
     "m.txt line 7, 重现期: The return period P=5 yr has no line in the formula; its return periods: 2"},
    {"a T outside the parts", "降雨历时=120", "降雨历时=2000",
     "m.txt line 8, 降雨历时: The storm duration T=2000 min lies outside every duration range; the ranges: 5–1440"},
};

// The fixture supplies Saved, model and settings, and the parameter supplies the line to replace.
class FormulaModelFileRefusals : public FormulaModelFile, public ::testing::WithParamInterface<BadModelLine> {};

TEST_P(FormulaModelFileRefusals, NameTheFileLineAndKeyAndChangeNothing)
{
    const BadModelLine &c = GetParam();
    std::string text = Saved(Forms[3], true, "Hill, east");
    // This guards the replace below, which would throw out_of_range if the searched text were
    // absent. Only the first occurrence is replaced.
    ASSERT_NE(text.find(c.replace), std::string::npos);
    text.replace(text.find(c.replace), std::string(c.replace).size(), c.with);
    TExpressionObject read;
    // The target starts from a filled model, so a refused read can be checked against a copy taken
    // before it.
    WriteStartUpModel(read);
    const TExpressionObject before = read;
    TDesignStormSettings readSettings;
    try {
        ParseRainModelText(text, read, '.', "m.txt", &readSettings);
        FAIL() << "accepted";
    } catch (const RainModelValueError &e) {
        // Only RainModelValueError is expected. Any other exception type fails the case.
        EXPECT_EQ(MessageText(e.message(), TLanguage::English), c.message);
    }
    // A refusal must leave the model as it was and the settings at their defaults. The model is
    // checked through a1 alone.
    EXPECT_EQ(read.a1, before.a1);
    EXPECT_EQ(readSettings, TDesignStormSettings{});
}

// Test names are built the same way as for the CSV refusals: characters other than letters and
// digits become underscores.
INSTANTIATE_TEST_SUITE_P(File, FormulaModelFileRefusals, ::testing::ValuesIn(BadModelLines), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

} // namespace
