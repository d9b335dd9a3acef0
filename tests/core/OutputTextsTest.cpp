// The reader's language: the locale rule, the tokens, the text tables and the English headers
// and labels built from them. The Chinese texts are held by the tests of each output.
#include <gtest/gtest.h>

#include "core/LabelTexts.h"
#include "core/OutputTexts.h"
#include "core/StormSetTexts.h"
#include "core/TableTexts.h"
#include "tests/support/ChineseCharacters.h"
#include "tests/support/StormSettings.h"

namespace hyetra {
namespace {

// Each case gives LC_ALL, LC_MESSAGES and LANG in that order, with a null pointer meaning unset.
// In the table, no locale, "C", "C.UTF-8", "POSIX" and the "zh" locales give Chinese, and the
// other listed codes give English.
TEST(Language, FollowsTheFirstLocaleVariableThatIsSet)
{
    const struct {
        const char *lcAll, *lcMessages, *lang;
        TLanguage expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, TLanguage::Chinese},
        {"", "", "", TLanguage::Chinese},
        {nullptr, nullptr, "C", TLanguage::Chinese},
        {nullptr, nullptr, "C.UTF-8", TLanguage::Chinese},
        {nullptr, nullptr, "POSIX", TLanguage::Chinese},
        {nullptr, nullptr, "zh_CN.UTF-8", TLanguage::Chinese},
        {nullptr, nullptr, "zh_TW.Big5", TLanguage::Chinese},
        {nullptr, nullptr, "zh", TLanguage::Chinese},
        {nullptr, nullptr, "en_US.UTF-8", TLanguage::English},
        {nullptr, nullptr, "de_DE", TLanguage::English},
        {nullptr, nullptr, "pt_BR.UTF-8@euro", TLanguage::English},
        // LC_ALL before LC_MESSAGES before LANG; an empty one counts as unset.
        {"C", nullptr, "en_US.UTF-8", TLanguage::Chinese},
        {"en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", TLanguage::English},
        {"", "zh_CN.UTF-8", "en_US.UTF-8", TLanguage::Chinese},
        {nullptr, "pl_PL.UTF-8", "zh_CN.UTF-8", TLanguage::English},
        {"", "", "fr_CA", TLanguage::English},
    };
    for (const auto &c : cases) {
        // Values are printed in quotes and null as unset, so a failing case tells an empty
        // variable apart from a missing one.
        const auto shown = [](const char *value) { return value ? "\"" + std::string(value) + "\"" : "unset"; };
        EXPECT_EQ(LanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << shown(c.lcAll) << " " << shown(c.lcMessages) << " " << shown(c.lang);
    }
}

TEST(Language, TokensReadBackAndNothingElseIsALanguage)
{
    // Each language's token must parse back to the same language.
    for (const TLanguage language : {TLanguage::Chinese, TLanguage::English})
        EXPECT_EQ(LanguageFromToken(LanguageToken(language)), language);
    EXPECT_STREQ(LanguageToken(TLanguage::Chinese), "zh");
    EXPECT_STREQ(LanguageToken(TLanguage::English), "en");
    // Matching is exact: capitals, a region suffix, a full name, a trailing blank and an unknown
    // code each give no language.
    for (const char *token : {"", "EN", "zh_CN", "english", "en ", "de"})
        EXPECT_EQ(LanguageFromToken(token), std::nullopt) << token;
}

// FillText replaces each "{}" from left to right with the next argument, so "P={}年 T={}分" with "2"
// and "120" gives "P=2年 T=120分".
TEST(OutputTexts, FillTextTakesTheArgumentsInOrder)
{
    EXPECT_EQ(FillText("P={}年 T={}分", {"2", "120"}), "P=2年 T=120分");
    EXPECT_EQ(FillText("{}{}", {"a", "b"}), "ab");
    EXPECT_EQ(FillText("no slot", {"x"}), "no slot");
    // A surplus argument is dropped, and a slot with no argument stays a literal "{}": here the
    // first slot takes "one" and the second is kept.
    EXPECT_EQ(FillText("{} and {}", {"one"}), "one and {}");
    EXPECT_EQ(FillText("{}", {"{}"}), "{}"); // an argument is not a pattern
    EXPECT_EQ(FillText("", {}), "");
}

// Every text is in both tables, and the English one holds no Chinese character.
TEST(OutputTexts, EveryTextExistsInEachLanguage)
{
    using Text = std::string_view TOutputTexts::*;
    // Pointers to members let one loop check the same field in both language tables.
    const Text texts[] = {
        &TOutputTexts::timeHeader, &TOutputTexts::intensityHeader, &TOutputTexts::depthHeader,
        &TOutputTexts::setIntensityHeader, &TOutputTexts::setDepthHeader, &TOutputTexts::labelReturnPeriod,
        &TOutputTexts::labelDuration, &TOutputTexts::labelPeakRatio, &TOutputTexts::labelTotalDepth,
        &TOutputTexts::labelAverageIntensity, &TOutputTexts::summaryPeriod, &TOutputTexts::wordDataName,
        &TOutputTexts::calcBookName, &TOutputTexts::bookParameters, &TOutputTexts::periodSeparator,
        &TOutputTexts::bookResults, &TOutputTexts::bookStep, &TOutputTexts::bookBlockMethod,
        &TOutputTexts::bookPointMethod, &TOutputTexts::bookEndMethod, &TOutputTexts::bookQForm, &TOutputTexts::bookUnit,
        &TOutputTexts::bookQNote, &TOutputTexts::bookStormHeading, &TOutputTexts::bookSummaryLead,
        &TOutputTexts::summaryReturnPeriod, &TOutputTexts::summaryTotalDepth,
        &TOutputTexts::summaryAverageIntensity, &TOutputTexts::summaryPeakIntensity,
    };
    // The entry count times the size of a string_view must equal the struct's size. Adding a field
    // to TOutputTexts without listing it here then fails the build, as long as every field is a
    // string_view.
    static_assert(sizeof(texts) / sizeof(texts[0]) * sizeof(std::string_view) == sizeof(TOutputTexts),
                  "a text of TOutputTexts is missing here");
    const TOutputTexts &chinese = OutputTexts(TLanguage::Chinese);
    const TOutputTexts &english = OutputTexts(TLanguage::English);
    for (std::size_t k = 0; k < std::size(texts); ++k) {
        EXPECT_FALSE((chinese.*texts[k]).empty()) << k;
        EXPECT_FALSE((english.*texts[k]).empty()) << k;
        // FirstChineseCharacter gives an empty string when the text has none, so a Chinese
        // character left in the English table fails with its index.
        EXPECT_EQ(test::FirstChineseCharacter(english.*texts[k]), "") << k;
        // The same numbers go into both.
        const auto slots = [](std::string_view text) {
            std::size_t count = 0;
            // The search resumes two bytes past each match, so "{}{}" counts 2 and "{{}}" counts
            // 1.
            for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2))
                ++count;
            return count;
        };
        // Equal slot counts keep FillText from dropping an argument, or leaving a bare "{}", in
        // one language only.
        EXPECT_EQ(slots(chinese.*texts[k]), slots(english.*texts[k])) << k;
    }
}

TEST(OutputTexts, EnglishHeadersAndLabels)
{
    // The labels below read the model after CalcChicagoRainModel has run on it with 4 and false.
    TExpressionObject model = test::StartUpModel();
    TRainfallPoints points;
    CalcChicagoRainModel(model, points, 4, false);
    // The fields are, in order, the number of decimals, the decimal separator, the intensity unit
    // and the language. commaPerHour shows the separator and the unit acting on the figures.
    const TTextOptions english{4, '.', TIntensityUnit::MmPerMin, TLanguage::English};
    const TTextOptions commaPerHour{2, ',', TIntensityUnit::MmPerHour, TLanguage::English};
    const struct {
        std::string text, expected;
    } cases[] = {
        {TableHeaderText(0, TIntensityUnit::MmPerMin, TLanguage::English), "Time (min)"},
        {TableHeaderText(1, TIntensityUnit::LitresPerSecondHa, TLanguage::English), "Intensity (L/(s·hm²))"},
        {TableHeaderText(2, TIntensityUnit::MmPerHour, TLanguage::English), "Cumulative depth (mm)"},
        {StormIntensityHeaderText(2.5, commaPerHour), "Intensity P=2,5 yr (mm/h)"},
        {StormDepthHeaderText(100, commaPerHour), "Cumulative depth P=100 yr (mm)"},
        {LabelPText(model, '.', TLanguage::English), "Return period P=2 yr"},
        {LabelTText(model, '.', TLanguage::English), "Duration t=120 min"},
        {LabelRText(model, ',', TLanguage::English), "Peak ratio r=0,4"},
        {LabelOverallText(model, english), "Total depth H=60.6345 mm"},
        {LabelAverageText(model, english), "Average intensity i=0.5053 mm/min"},
        {LabelAverageText(model, commaPerHour), "Average intensity i=30,32 mm/h"},
        // The language's own texts, and the default is Chinese.
        {LabelPText(model, '.'), "重现期   P=2年"},
        {LabelOverallText(model, {4, '.'}), "降雨总量H=60.6345mm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text, c.expected);
}

// Only the header line changes with the language; every figure stays.
TEST(OutputTexts, EnglishCsvHasTheChineseFigures)
{
    // These are two block-method storms for P=2 and P=5. The set CSV gives each storm an intensity
    // column and a depth column after one shared time column.
    const std::vector<TDesignStorm> storms =
        test::StartUpStorms(30, test::StormSettings(5, TStormMethod::Block, {2, 5}));
    const TTextOptions chinese{3, '.', TIntensityUnit::MmPerHour};
    TTextOptions english = chinese;
    english.language = TLanguage::English;
    // CSV lines end in CR LF. body keeps everything from the first line break on, and header keeps
    // everything before it.
    const auto body = [](const std::string &csv) { return csv.substr(csv.find("\r\n")); };
    const auto header = [](const std::string &csv) { return csv.substr(0, csv.find("\r\n")); };

    const std::string setChinese = StormSetCsvText(storms, chinese), setEnglish = StormSetCsvText(storms, english);
    EXPECT_EQ(header(setEnglish), "Time (min),Intensity P=2 yr (mm/h),Cumulative depth P=2 yr (mm),"
                                  "Intensity P=5 yr (mm/h),Cumulative depth P=5 yr (mm)");
    EXPECT_EQ(body(setEnglish), body(setChinese));

    const TRainfallPoints points = storms.front().Points();
    // One storm's points go into a single table, and the English and Chinese tables are compared
    // the same way as the set.
    const std::string oneChinese = TableCsvText(TPointsTable(points, chinese));
    const std::string oneEnglish = TableCsvText(TPointsTable(points, english));
    EXPECT_EQ(header(oneEnglish), "Time (min),Intensity (mm/h),Cumulative depth (mm)");
    EXPECT_EQ(header(oneChinese), "时间(min),降雨强度(mm/h),降雨总量(mm)");
    EXPECT_EQ(body(oneEnglish), body(oneChinese));
}

} // namespace
} // namespace hyetra
