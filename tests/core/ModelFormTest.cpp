/*
 * Tests the model form in both directions. ModelFormTexts turns a model and its design-storm
 * settings into editable texts, and ReadModelForm checks those texts, returning the first problem
 * with the field to focus, or nothing after storing the values. The table of refused cases fixes
 * the order of the checks and requires that a refusal leave the model and the settings untouched.
 * The edge cases show what is still accepted, and the last test stores a Q-form, lnP,
 * comma-decimal entry and shows it back as typed.
 */
#include "core/ModelForm.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/IntensityUnit.h"
#include "core/RainModelFile.h"

namespace hyetra {
namespace {

// Texts of the start-up model with default settings, in the given decimal separator; each test
// starts its form from these.
TModelFormTexts StartUpTexts(char decimalSeparator = '.')
{
    TExpressionObject model;
    WriteStartUpModel(model);
    return ModelFormTexts(model, {}, decimalSeparator);
}

// One refusal: a change applied to the start-up texts, the exact Chinese message expected, and the
// field to focus, which is nullopt for the number errors that point at no single field.
struct RefusedCase {
    const char *name;
    void (*change)(TModelFormTexts &);
    const char *message;
    std::optional<TModelFormField> focus;
};

// The first problem wins: blanks in the form's order, then the peak ratio, then the numbers,
// then the step.
const RefusedCase RefusedCases[] = {
    {"blank a1 before a bad r", [](TModelFormTexts &t) { t.a1 = " "; t.peakRatio = "2"; }, "[A1]不能为空！", TModelFormField::A1},
    {"blank n before blank step", [](TModelFormTexts &t) { t.n = ""; t.step = ""; }, "[n]不能为空！", TModelFormField::N},
    {"blank list", [](TModelFormTexts &t) { t.returnPeriods = "\t"; }, "重现期不能为空！", TModelFormField::ReturnPeriods},
    {"blank step", [](TModelFormTexts &t) { t.step = ""; }, "时段不能为空！", TModelFormField::Step},
    {"r out of range before a bad b", [](TModelFormTexts &t) { t.peakRatio = "1"; t.b = "x"; },
     "峰值比例只能取值(0~1)之间，不包括0和1", TModelFormField::PeakRatio},
    {"r not a number", [](TModelFormTexts &t) { t.peakRatio = "0.4x"; }, "输入的数据有错误，只能输入数字，请重新检查", std::nullopt},
    {"bad number in the list", [](TModelFormTexts &t) { t.returnPeriods = "2,x"; }, "输入的数据有错误，只能输入数字，请重新检查", std::nullopt},
    {"step longer than T", [](TModelFormTexts &t) { t.step = "200"; }, "时段必须大于0，且不超过降雨历时", TModelFormField::Step},
    {"block method checks step 1 too", [](TModelFormTexts &t) { t.stormTime = "0"; t.method = TStormMethod::Block; },
     "时段必须大于0，且不超过降雨历时", TModelFormField::Step},
    // The formula's ranges, in the form's order, before anything is computed.
    {"P of 0 in a list", [](TModelFormTexts &t) { t.returnPeriods = "2,0,5"; }, "重现期P=0：必须大于0",
     TModelFormField::ReturnPeriods},
    {"negative single P", [](TModelFormTexts &t) { t.returnPeriods = "-2"; }, "重现期P=-2：必须大于0",
     TModelFormField::ReturnPeriods},
    {"P twice", [](TModelFormTexts &t) { t.returnPeriods = "2，5，2"; }, "重现期P=2出现了两次",
     TModelFormField::ReturnPeriods},
    {"A1 of 0", [](TModelFormTexts &t) { t.a1 = "0"; }, "A1=0：必须大于0", TModelFormField::A1},
    {"negative Aq names Aq", [](TModelFormTexts &t) { t.a1 = "-1670"; t.qForm = true; }, "Aq=-1670：必须大于0",
     TModelFormField::A1},
    {"negative b before n of 0", [](TModelFormTexts &t) { t.b = "-0.5"; t.n = "0"; }, "b=-0.5：不能小于0",
     TModelFormField::B},
    {"n of 0", [](TModelFormTexts &t) { t.n = "0"; }, "n=0：必须大于0", TModelFormField::N},
    // 1 + C·lg P: c = -4 fails at P = 2 (1 - 1.204); c = 1.2 fails at P = 0.1 (1 - 1.2).
    {"c too small for P above 1", [](TModelFormTexts &t) { t.c = "-4"; t.returnPeriods = "1,2"; },
     "c=-4：重现期P=2年时1 + C·lgP=-0.204119982655925，必须大于0，即c必须大于-3.32192809488736", TModelFormField::C},
    {"c too large for P below 1", [](TModelFormTexts &t) { t.c = "1.2"; t.returnPeriods = "0.1"; },
     "c=1.2：重现期P=0.1年时1 + C·lgP=-0.2，必须大于0，即c必须小于1", TModelFormField::C},
    {"c with lnP", [](TModelFormTexts &t) { t.c = "-1"; t.lnP = true; t.returnPeriods = "3"; },
     "c=-1：重现期P=3年时1 + C·lnP=-0.0986122886681098，必须大于0，即c必须大于-0.910239226626837",
     TModelFormField::C},
    {"point step that does not divide T", [](TModelFormTexts &t) { t.step = "7"; },
     "时段7min不能整除降雨历时T=120min：瞬时强度法要求时段整除降雨历时；最后一个时段较短时请改用时段平均法",
     TModelFormField::Step},
};

// Each change sits on the accepted side of a limit that RefusedCases checks. A b of 0 is accepted
// where a negative b is refused. A P below 1 keeps 1 + C·lgP positive with the start-up c. A block
// step of 7 is accepted, while the point method refuses it.
TEST(ModelForm, TakesTheEdgesOfTheRanges)
{
    // b = 0, P below 1 with a c that keeps 1 + C·lgP positive, a step of 0.1 that divides T only
    // up to rounding, and a block step that leaves a short last block.
    for (const auto &change : std::vector<void (*)(TModelFormTexts &)>{
             [](TModelFormTexts &t) { t.b = "0"; },
             [](TModelFormTexts &t) { t.returnPeriods = "0.5,1,100"; },
             [](TModelFormTexts &t) { t.step = "0.1"; },
             [](TModelFormTexts &t) { t.step = "7"; t.method = TStormMethod::Block; },
         }) {
        TModelFormTexts texts = StartUpTexts();
        change(texts);
        TExpressionObject model;
        TDesignStormSettings settings;
        // A returned problem fails the test and prints the model text as stored so far.
        EXPECT_FALSE(ReadModelForm(texts, '.', model, settings)) << RainModelFileText(model, '.');
    }
}

TEST(ModelForm, RefusesWithTheFirstProblemAndStoresNothing)
{
    for (const RefusedCase &c : RefusedCases) {
        SCOPED_TRACE(c.name);
        TModelFormTexts texts = StartUpTexts();
        c.change(texts);
        TExpressionObject model;
        // The model starts as the start-up model, so any value written by a refused read shows up
        // as a change in its file text.
        WriteStartUpModel(model);
        const TExpressionObject before = model;
        TDesignStormSettings settings;
        // A marker value that a refused read must leave at 5.
        settings.stepMin = 5;
        const auto problem = ReadModelForm(texts, '.', model, settings);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(problem->focus, c.focus);
        EXPECT_EQ(RainModelFileText(model, '.'), RainModelFileText(before, '.'));
        EXPECT_EQ(settings.stepMin, 5);
    }
}

TEST(ModelForm, StoresAQFormSetAndShowsItBackAsTyped)
{
    // With ',' as separator the start-up c is shown as "0,846".
    TModelFormTexts texts = StartUpTexts(',');
    EXPECT_EQ(texts.c, "0,846");
    texts.a1 = "1670";
    texts.qForm = true;
    texts.lnP = true;
    // The full-width comma separates the list, as in the duplicate-P case, and the first period
    // becomes the model's Storm_RepeatYear.
    texts.returnPeriods = "5，10";
    texts.step = "2,5";
    texts.method = TStormMethod::Block;
    TExpressionObject model;
    TDesignStormSettings settings;
    ASSERT_FALSE(ReadModelForm(texts, ',', model, settings));
    // The typed Aq is stored in the model divided by QFactor, while the settings keep 1670 as
    // typed, so the form can show the typed value back.
    EXPECT_DOUBLE_EQ(model.a1, 1670 / QFactor);
    EXPECT_EQ(model.LG_LN, 1);
    EXPECT_EQ(model.Storm_RepeatYear, 5);
    EXPECT_EQ(settings, (TDesignStormSettings{.stepMin = 2.5, .method = TStormMethod::Block,
                                              .returnPeriods = {5, 10}, .qForm = true, .aq = 1670}));

    // Shown back, the list is joined with ';' whatever separator was typed, and the a1 field shows
    // Aq rather than the stored a1.
    const TModelFormTexts shown = ModelFormTexts(model, settings, ',');
    EXPECT_EQ(shown.a1, "1670");
    EXPECT_EQ(shown.returnPeriods, "5;10");
    EXPECT_EQ(shown.step, "2,5");
    EXPECT_TRUE(shown.lnP);
}

} // namespace
} // namespace hyetra
