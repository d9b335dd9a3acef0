// The formula forms against values worked out by hand from their equations, their boundary
// rules, and the storms a set takes from them.
#include <gtest/gtest.h>

#include <cmath>

#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "core/MassCurve.h"

using namespace hyetra;

namespace {

// Beijing: q = 2001(1 + 0.811·lgP)/(t + 8)^0.711, L/(s·hm²).
const char *BeijingCsv = "A1,C,b,n,log\r\n2001,0.811,8,0.711,lg\r\n";

// One line per P, shaped like a southern city's published set (q form).
const char *SouthernLinesCsv = "P,A,b,n\n"
                               "1,3510,16.2,0.612\n"
                               "2,4520,18.5,0.633\n"
                               "3,5870,21.0,0.662\n"
                               "5,7640,24.4,0.694\n"
                               "10,10980,29.7,0.741\n"
                               "20,14350,34.8,0.779\n"
                               "30,17260,38.5,0.806\n"
                               "50,21430,43.6,0.842\n"
                               "100,26880,49.2,0.878\n";

// Two ranges, p3 between 0.1 and 8.
const char *IntervalCsv = "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\n"
                          "1,10,7025,2921,0.5,20.94,1.828,0.8,0.6235,0.0334,0.1\n"
                          "10,100,11830,3134,8,19.85,4.435,6,0.6941,0.0144,4\n";

TStormFormula Read(const char *csv, bool qForm) { return ReadFormulaCsv(csv, qForm, "formula.csv"); }

struct HandValue {
    const char *name;
    const char *csv;
    double P, t;
    double value; // i (mm/min) read in i form; q (L/(s·hm²)) read in q form
    double a, b, n; // A or A1 as published, b, n
};

// Worked out from the printed equations with a calculator, not from our code.
const HandValue HandValues[] = {
    {"Beijing P=2 t=10", BeijingCsv, 2, 10, 318.8716869, 2001, 8, 0.711},
    {"Beijing P=10 t=60", BeijingCsv, 10, 60, 180.4063010, 2001, 8, 0.711},
    {"line P=1 t=60", SouthernLinesCsv, 1, 60, 247.4860214, 3510, 16.2, 0.612},
    {"line P=10 t=5", SouthernLinesCsv, 10, 5, 792.8996010, 10980, 29.7, 0.741},
    {"line P=100 t=60", SouthernLinesCsv, 100, 60, 436.3849737, 26880, 49.2, 0.878},
    {"range P=1", IntervalCsv, 1, 30, 453.5983902, 5000.317086, 17.99794750, 0.6199809588},
    {"range P=9.99", IntervalCsv, 9.99, 30, 822.5919222, 13597.94699, 24.99471593, 0.7000369065},
    // On the boundary the upper range, not the lower one's 822.6459.
    {"range P=10", IntervalCsv, 10, 30, 772.1242029, 14002.32326, 25.99821549, 0.7199013364},
    {"range P=20", IntervalCsv, 20, 30, 953.4272468, 19617.69744, 31.55421926, 0.7340252776},
    // The highest range holds its end.
    {"range P=100", IntervalCsv, 100, 30, 1030.487009, 26001.28540, 39.99951236, 0.7598266140},
};

class FormulaHandValues : public ::testing::TestWithParam<HandValue> {};

TEST_P(FormulaHandValues, IntensityInBothForms)
{
    const HandValue &c = GetParam();
    // In i form the same numbers are mm/min; in q form they are L/(s·hm²) and i = q/167.
    const TResolvedFormula iForm = ResolveFormula(Read(c.csv, false), "", c.P, 120);
    EXPECT_NEAR(iForm.Intensity(c.P, c.t), c.value, 1e-6 * c.value);
    const TResolvedFormula qForm = ResolveFormula(Read(c.csv, true), "", c.P, 120);
    EXPECT_NEAR(qForm.Intensity(c.P, c.t), c.value / 167, 1e-6 * c.value / 167);
    EXPECT_NEAR(qForm.use.a, c.a, 1e-6 * c.a);
    EXPECT_NEAR(qForm.b, c.b, 1e-8 * (1 + c.b));
    EXPECT_NEAR(qForm.n, c.n, 1e-8);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormulaHandValues, ::testing::ValuesIn(HandValues),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(StormFormula, TotalFormKeepsCAndTheLogarithm)
{
    // lnP: A1 = 9.5981, C = 0.846, b = 7, n = 0.656 at P = 5, t = 30: 2.121526321 mm/min.
    const TResolvedFormula resolved = ResolveFormula(Read("A1,C,b,n,log\n9.5981,0.846,7,0.656,ln\n", false), "", 5, 120);
    EXPECT_EQ(resolved.c, 0.846);
    EXPECT_EQ(resolved.lgLn, 1);
    EXPECT_NEAR(resolved.Intensity(5, 30), 2.121526321, 1e-8);
}

struct Refusal {
    const char *name;
    const char *csv;
    const char *zone;
    double P, T;
    const char *message; // English
};

const char *PartsCsv = "zone,t_from,t_to,A1,C,b,n,log\n"
                       "North,5,180,2001,0.811,8,0.711,lg\n"
                       "North,180,1440,1602,0.9,12,0.8,lg\n"
                       "South,5,120,2500,0.7,10,0.72,lg\n";

const Refusal Refusals[] = {
    {"P not in the lines", SouthernLinesCsv, "", 4, 120,
     "The return period P=4 yr has no line in the formula; its return periods: 1, 2, 3, 5, 10, 20, 30, 50, 100"},
    {"P below every range", IntervalCsv, "", 0.5, 120,
     "The return period P=0.5 yr lies outside every range; the ranges: [1, 10), [10, 100]"},
    {"P above every range", IntervalCsv, "", 100.5, 120,
     "The return period P=100.5 yr lies outside every range; the ranges: [1, 10), [10, 100]"},
    {"T outside the parts", PartsCsv, "North", 2, 1500,
     "The storm duration T=1500 min lies outside every duration range; the ranges: 5–180, 180–1440"},
    {"T outside the zone's parts", PartsCsv, "South", 2, 180,
     "The storm duration T=180 min lies outside every duration range; the ranges: 5–120"},
    {"zone not there", PartsCsv, "East", 2, 60, "There is no zone 'East'; the formula's zones: North, South"},
    {"1 + C lnP not positive", "A1,C,b,n,log\n10,-2,7,0.6,ln\n", "", 2, 60,
     "At P=2 yr, 1 + C·lnP = -0.386294361119891, which must be greater than 0"},
};

class FormulaRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(FormulaRefusals, NameWhatTheFormulaHolds)
{
    const Refusal &c = GetParam();
    try {
        ResolveFormula(Read(c.csv, false), c.zone, c.P, c.T);
        FAIL() << "accepted";
    } catch (const FormulaError &e) {
        EXPECT_EQ(MessageText(e.message(), TLanguage::English), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FormulaRefusals, ::testing::ValuesIn(Refusals), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(StormFormula, PartsAndZones)
{
    const TStormFormula formula = Read(PartsCsv, true);
    // On the shared boundary the shorter part wins; just past it, the longer part.
    EXPECT_EQ(ResolveFormula(formula, "North", 2, 180).use.a, 2001);
    EXPECT_EQ(ResolveFormula(formula, "North", 2, 180.5).use.a, 1602);
    EXPECT_EQ(ResolveFormula(formula, "North", 2, 5).use.a, 2001);
    EXPECT_EQ(ResolveFormula(formula, "North", 2, 1440).use.a, 1602);
    // No zone named: the first.
    EXPECT_EQ(ResolveFormula(formula, "", 2, 60).use.zone, "North");
    EXPECT_EQ(ResolveFormula(formula, "South", 2, 60).use.a, 2500);
    EXPECT_EQ(FormulaZones(formula), (std::vector<std::string>{"North", "South"}));

    const TFormulaUse use = ResolveFormula(formula, "North", 2, 240).use;
    EXPECT_EQ(FormulaUseText(use, TLanguage::English), "zone North, durations 180–1440 min, the total formula, Aq=1602, b=12, n=0.8");
    EXPECT_EQ(FormulaUseText(use, TLanguage::Chinese), "分区“North”，历时180–1440min，总公式，Aq=1602，b=12，n=0.8");
}

TEST(StormFormula, UseTextNamesTheLineOrTheRange)
{
    const TStormFormula lines = Read(SouthernLinesCsv, true);
    EXPECT_EQ(FormulaUseText(ResolveFormula(lines, "", 5, 60).use, TLanguage::English),
              "the line of P=5 yr, Aq=7640, b=24.4, n=0.694");
    const TStormFormula ranges = Read(IntervalCsv, false);
    EXPECT_TRUE(FormulaUseText(ResolveFormula(ranges, "", 2, 60).use, TLanguage::Chinese).starts_with("重现期区间[1, 10)的公式，A="));
    EXPECT_NE(FormulaUseText(ResolveFormula(ranges, "", 100, 60).use, TLanguage::English).find("the range [10, 100],"),
              std::string::npos);
}

// Each storm of a set takes its own P's A, b and n: with the block method its depth is the
// formula's depth over T, A·T/(T + b)^n, worked out by hand for P = 2 and 10 at T = 120.
TEST(StormFormula, EachStormOfASetUsesItsOwnLine)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    TDesignStormSettings settings;
    settings.method = TStormMethod::Block;
    settings.stepMin = 5;
    settings.returnPeriods = {2, 10};
    settings.formula = Read(SouthernLinesCsv, true);
    ApplyFormulaToModel(model, settings);
    EXPECT_NEAR(model.a1, 4520 / 167.0, 1e-12);
    EXPECT_EQ(model.c, 0);
    EXPECT_EQ(model.b, 18.5);
    EXPECT_TRUE(settings.qForm);
    EXPECT_EQ(settings.aq, 4520);
    const std::vector<TDesignStorm> storms = ComputeStormSet(model, settings, 4, false);
    ASSERT_EQ(storms.size(), 2u);
    // 4520·120/138.5^0.633/167 and 10980·120/149.7^0.741/167.
    EXPECT_NEAR(storms[0].totalDepth, 143.2404, 1e-3);
    EXPECT_NEAR(storms[1].totalDepth, 192.8536, 1e-3);

    settings.returnPeriods = {2, 4};
    EXPECT_EQ(MessageText(*FormulaModelProblem(model, settings), TLanguage::English).substr(0, 29),
              "The return period P=4 yr has ");
    EXPECT_THROW(ComputeStormSet(model, settings, 4, false), FormulaError);
}

// The one-minute point storm of a formula is the one-minute hyetograph of its A, b and n.
TEST(StormFormula, OneMinuteStormMatchesTheHyetographOfItsLine)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    model.Storm_RepeatYear = 10;
    TDesignStormSettings settings;
    settings.formula = Read(IntervalCsv, false);
    EXPECT_FALSE(IsOneMinuteHyetograph(model, settings));
    ApplyFormulaToModel(model, settings);
    const std::vector<TDesignStorm> storms = ComputeStormSet(model, settings, 4, false);
    TExpressionObject total = model;
    TRainfallPoints points;
    CalcChicagoRainModel(total, points, 4, false);
    ASSERT_EQ(storms.front().steps.size(), points.size());
    EXPECT_EQ(storms.front().totalDepth, total.Strom_Overall_Rainfall);
    EXPECT_NEAR(model.a1, 14002.32326, 1e-4);
}

} // namespace
