// The intensity table of a formula: values against the Beijing formula worked by hand, the
// duration lists and their refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/FormulaTable.h"
#include "core/Hyetograph.h"
#include "core/IntensityTable.h"
#include "core/Numbers.h"

using namespace hyetra;

namespace {

// Beijing: q = 2001(1 + 0.811·lgP)/(t + 8)^0.711, i = q/167.
TExpressionObject Beijing()
{
    TExpressionObject model;
    // a1 holds the intensity coefficient: q's 2001 divided by QFactor, so q = a1·QFactor·(1 +
    // c·lgP)/(t + b)^n.
    model.a1 = 2001 / QFactor;
    model.c = 0.811;
    model.b = 8;
    model.n = 0.711;
    return model;
}

std::string CsvLine(const TIntensityTableRow &row, const TTextOptions &text)
{
    std::string line;
    // Joins the row's cell texts with commas and no line end, as one CSV line without its CRLF.
    for (int column = 0; column < IntensityTableColumns; ++column)
        line += (column ? "," : "") + IntensityTableCellText(row, column, text);
    return line;
}

} // namespace

TEST(IntensityTable, BeijingValuesMatchTheFormulaWorkedByHand)
{
    const TFormulaIntensity beijing = TotalFormulaIntensity(Beijing());
    const struct {
        double P, t;
        const char *line; // P, t, q, i, depth at four decimals, mm/min
    } cases[] = {
        {1, 5, "1,5,323.0229,1.9343,9.6713"},
        {2, 10, "2,10,318.8717,1.9094,19.0941"},
        {10, 60, "10,60,180.4063,1.0803,64.8166"},
        {100, 180, "100,180,126.7516,0.7590,136.6185"},
    };
    for (const auto &c : cases) {
        // The formula returns an optional, and value() requires that it gave an intensity.
        const TIntensityTableRow row{c.P, c.t, beijing(c.P, c.t).value()};
        EXPECT_EQ(CsvLine(row, {}), c.line);
    }
}

TEST(IntensityTable, DepthComesFromTheUnroundedIntensityAndIInTheChosenUnit)
{
    const TIntensityTableRow row{1, 5, TotalFormulaIntensity(Beijing())(1, 5).value()};
    // i rounds to 1.93, whose 5 minutes would make 9.65 mm; the depth is 9.67.
    EXPECT_EQ(CsvLine(row, {.precision = 2}), "1,5,323.02,1.93,9.67");
    // In mm/h, i is multiplied by 60: 1.93427·60 = 116.06. The depth stays in mm.
    EXPECT_EQ(CsvLine(row, {.precision = 2, .intensityUnit = TIntensityUnit::MmPerHour}), "1,5,323.02,116.06,9.67");
    // With ',' as decimal separator the fields run together: P 2.5, t 7.5, q 167.0 from i = 1, i
    // 1.0 and depth 7.5.
    EXPECT_EQ(CsvLine({2.5, 7.5, 1}, {.precision = 1, .decimalSeparator = ','}), "2,5,7,5,167,0,1,0,7,5");
}

TEST(IntensityTable, CsvHasOneLinePerReturnPeriodAndDurationUnderHeadersInTheLanguage)
{
    const std::vector<TIntensityTableRow> rows =
        IntensityTableRows(TotalFormulaIntensity(Beijing()), {5, 1}, ParseDurations("5,10,15", '.'));
    // Two periods times three durations give six rows. The periods keep the given order (5 before
    // 1), and the durations vary fastest.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].returnPeriod, 5);
    EXPECT_EQ(rows[2].durationMin, 15);
    EXPECT_EQ(rows[3].returnPeriod, 1);
    EXPECT_EQ(rows[3].durationMin, 5);

    const std::string chinese = IntensityTableCsvText(rows, {});
    EXPECT_EQ(chinese.substr(0, chinese.find("\r\n")),
              "重现期P(年),历时t(min),暴雨强度q(L/(s·hm²)),降雨强度i(mm/min),降雨量H(mm)");
    EXPECT_NE(chinese.find("\r\n1,5,323.0229,1.9343,9.6713\r\n"), std::string::npos);
    EXPECT_EQ(chinese.substr(chinese.size() - 2), "\r\n");

    const std::string english =
        IntensityTableCsvText(rows, {.intensityUnit = TIntensityUnit::MmPerHour, .language = TLanguage::English});
    EXPECT_EQ(english.substr(0, english.find("\r\n")),
              "Return period P (years),Duration t (min),Intensity q (L/(s·hm²)),Intensity i (mm/h),Depth H (mm)");
    // With no rows, the CSV is the header line alone, its only CRLF at the end.
    EXPECT_EQ(IntensityTableCsvText({}, {}).find("\r\n"), IntensityTableCsvText({}, {}).size() - 2);
}

TEST(IntensityTable, DurationLists)
{
    const struct {
        const char *text;
        std::size_t count;
        double first, last;
    } cases[] = {
        {"5,10,15", 3, 5, 15},
        {"1:180:1", 180, 1, 180},
        {"1:1440:1", 1440, 1, 1440},
        {"0.5:2:0.5", 4, 0.5, 2},
        {"1:1.2:0.1", 3, 1, 1.2},        // 0.2 / 0.1 is a hair under 2
        {"5:7:5", 1, 5, 5},              // a step past the end gives the start alone
        {"5，10；15 20", 4, 5, 20},       // as a return-period list is typed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<double> durations = ParseDurations(c.text, '.');
        ASSERT_EQ(durations.size(), c.count);
        EXPECT_EQ(durations.front(), c.first);
        EXPECT_DOUBLE_EQ(durations.back(), c.last);
    }
    EXPECT_EQ(ParseDurations(StandardTableDurations, '.').size(), 11u);
    // With ',' as decimal separator, "0,5:2,5:0,5" means 0.5 to 2.5 by 0.5, so five durations.
    EXPECT_EQ(ParseDurations("0,5:2,5:0,5", ',').size(), 5u);
}

TEST(IntensityTable, BadDurationListsAreNamed)
{
    const struct {
        const char *text;
        TMessageId id;
    } cases[] = {
        {"1:2", TMessageId::DurationsInvalid},       {"1:2:3:4", TMessageId::DurationsInvalid},
        {"1:180:0", TMessageId::DurationsInvalid},   {"180:1:1", TMessageId::DurationsInvalid},
        {"0:180:1", TMessageId::DurationNotPositive}, {"5,-1", TMessageId::DurationNotPositive},
        {"5,0", TMessageId::DurationNotPositive},    {"1:1e9:1", TMessageId::TooManyDurations},
        {"5,x", TMessageId::NotAFloat},              {"", TMessageId::NotAFloat},
        {"1:x:1", TMessageId::NotAFloat},            {"1:inf:1", TMessageId::NotAFloat},
    };
    for (const auto &c : cases) {
        try {
            ParseDurations(c.text, '.');
            ADD_FAILURE() << c.text << " accepted";
        } catch (const THyetraError &e) {
            EXPECT_EQ(e.message().id, c.id) << c.text << ": " << e.what();
        }
    }
}

TEST(IntensityTable, AFormulaWithoutAFiniteOrPositiveIntensityIsRefused)
{
    // Returns the id of the CalculationError raised for P = 2, t = 5. SystemReason marks that none
    // was thrown.
    const auto refusal = [](TFormulaIntensity formula) {
        try {
            IntensityTableRows(formula, {2}, {5});
        } catch (const CalculationError &e) {
            return e.message().id;
        }
        return TMessageId::SystemReason;
    };
    EXPECT_EQ(refusal([](double, double) { return std::optional<double>(-1.0); }), TMessageId::NegativeTableIntensity);
    EXPECT_EQ(refusal([](double, double) { return std::optional<double>(std::numeric_limits<double>::infinity()); }),
              TMessageId::NotFiniteAtMinute);
    EXPECT_EQ(refusal([](double, double) { return std::optional<double>(); }), TMessageId::NoTableIntensity);
}

// A formula of the model's own: each P takes its own line, each t the part whose durations hold
// it (the shorter at a shared boundary), in the settings' zone; what the formula lacks is refused
// with its own words. Values worked by hand from q = A/(t + b)^n, i = q/167.
TEST(IntensityTable, AModelsFormulaGivesEachPeriodItsLineAndEachDurationItsPart)
{
    TDesignStormSettings settings;
    // The zone's parts split the durations at 120 minutes, with one line per return period in each
    // part. The other zone has a single part.
    settings.formula = ReadFormulaCsv("zone,t_from,t_to,P,A,b,n\n"
                                      "南区,5,120,2,5210,18.5,0.66\n"
                                      "南区,5,120,5,8470,21,0.71\n"
                                      "南区,120,1440,2,6900,25,0.72\n"
                                      "南区,120,1440,5,9900,27,0.75\n"
                                      "北区,5,1440,2,6150,19.8,0.68\n",
                                      true, "test");
    settings.zone = "南区";
    // The formula takes A, b and n from the zone's line for P and the part holding t, then divides
    // q by QFactor as the model's own formula does.
    const TFormulaIntensity formula = ModelFormulaIntensity(Beijing(), settings);
    const struct {
        double P, t, q;
    } cases[] = {
        {2, 10, 5210 / std::pow(28.5, 0.66)},
        {2, 120, 5210 / std::pow(138.5, 0.66)}, // the boundary: the shorter part
        {2, 180, 6900 / std::pow(205, 0.72)},
        {5, 60, 8470 / std::pow(81, 0.71)},
        {5, 180, 9900 / std::pow(207, 0.75)},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(formula(c.P, c.t).value() * QFactor, c.q, 1e-9 * c.q) << c.P << " " << c.t;
    settings.zone = "北区";
    EXPECT_NEAR(ModelFormulaIntensity(Beijing(), settings)(2, 10).value() * QFactor, 6150 / std::pow(29.8, 0.68), 1e-9);

    // Returns the FormulaError id for one P and t, or SystemReason when none is thrown.
    const auto refusal = [&](double P, double t) {
        try {
            IntensityTableRows(ModelFormulaIntensity(Beijing(), settings), {P}, {t});
        } catch (const FormulaError &e) {
            return e.message().id;
        }
        return TMessageId::SystemReason;
    };
    // P = 3 has no line in the zone, t = 2 is below every part, and 西区 is no zone of the table.
    EXPECT_EQ(refusal(3, 10), TMessageId::FormulaReturnPeriodNoLine);
    EXPECT_EQ(refusal(2, 2), TMessageId::FormulaDurationOutsideParts);
    settings.zone = "西区";
    EXPECT_EQ(refusal(2, 10), TMessageId::FormulaZoneNotFound);

    // Without a formula of its own, the model's total formula as before.
    EXPECT_EQ(ModelFormulaIntensity(Beijing(), {})(2, 10), TotalFormulaIntensity(Beijing())(2, 10));
}
