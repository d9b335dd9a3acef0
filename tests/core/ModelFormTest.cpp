#include "core/ModelForm.h"

#include <gtest/gtest.h>

#include "core/IntensityUnit.h"
#include "core/RainModelFile.h"

namespace hyetra {
namespace {

TModelFormTexts StartUpTexts(char decimalSeparator = '.')
{
    TExpressionObject model;
    WriteStartUpModel(model);
    return ModelFormTexts(model, {}, decimalSeparator);
}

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
};

TEST(ModelForm, RefusesWithTheFirstProblemAndStoresNothing)
{
    for (const RefusedCase &c : RefusedCases) {
        SCOPED_TRACE(c.name);
        TModelFormTexts texts = StartUpTexts();
        c.change(texts);
        TExpressionObject model;
        WriteStartUpModel(model);
        const TExpressionObject before = model;
        TDesignStormSettings settings;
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
    TModelFormTexts texts = StartUpTexts(',');
    EXPECT_EQ(texts.c, "0,846");
    texts.a1 = "1670";
    texts.qForm = true;
    texts.lnP = true;
    texts.returnPeriods = "5，10";
    texts.step = "2,5";
    texts.method = TStormMethod::Block;
    TExpressionObject model;
    TDesignStormSettings settings;
    ASSERT_FALSE(ReadModelForm(texts, ',', model, settings));
    EXPECT_DOUBLE_EQ(model.a1, 1670 / QFactor);
    EXPECT_EQ(model.LG_LN, 1);
    EXPECT_EQ(model.Storm_RepeatYear, 5);
    EXPECT_EQ(settings, (TDesignStormSettings{.stepMin = 2.5, .method = TStormMethod::Block,
                                              .returnPeriods = {5, 10}, .qForm = true, .aq = 1670}));

    const TModelFormTexts shown = ModelFormTexts(model, settings, ',');
    EXPECT_EQ(shown.a1, "1670");
    EXPECT_EQ(shown.returnPeriods, "5;10");
    EXPECT_EQ(shown.step, "2,5");
    EXPECT_TRUE(shown.lnP);
}

} // namespace
} // namespace hyetra
