// The calculation book of design storms: the step, the method and the return periods in the
// book, the block method's equations, a table per storm, the summary, and the picture's print
// resolution; and the engine operations that book needs.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "DocxReadBack.h"
#include "core/IntensityUnit.h"
#include "core/MassCurve.h"
#include "core/Numbers.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/WordExport.h"
#include "tests/support/StormSettings.h"

namespace hyetra {
namespace {

using test::TReadBack;

// The start-up model's values appear in the parameter tests below: A1 = 9.5981, c = 0.846, b = 7,
// n = 0.656, and its own return period of 2 a.
TExpressionObject StartUpModel()
{
    TExpressionObject model;
    WriteStartUpModel(model);
    return model;
}


// Paragraphs are collected at any depth, table cells included, with one line each. Placeholders
// and equation numbers are searched for anywhere.
std::string AllText(pugi::xml_node body)
{
    std::string text;
    for (pugi::xpath_node p : body.select_nodes(".//w:p"))
        text += test::ParagraphText(p.node()) + "\n";
    return text;
}

std::size_t Occurrences(const std::string &text, const std::string &needle)
{
    std::size_t count = 0;
    // The search restarts one past each hit, so overlapping matches also count.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// A book from the default template with the start-up model. The storm set is computed at the
// text's precision, and the saved bytes are returned.
std::string MakeStormBook(const TDesignStormSettings &settings, const TTextOptions &text = {},
                          const TBookPicture &chart = TBookPicture(test::MakePng(40, 30)))
{
    const TExpressionObject model = StartUpModel();
    TDocxDocument doc = CreateNewDoc(CalcBookTemplateBytes());
    BuildDesignStormBook(doc, model, settings, ComputeStormSet(model, settings, text.precision, false), text, chart);
    return doc.SaveToBytes();
}

TEST(DesignStormBook, CoversTheStepTheMethodAndTheSet)
{
    const struct {
        const char *what;
        TDesignStormSettings settings;
        std::size_t storms;
        std::size_t rowsPerStorm; // data rows
        // Over the 120 min duration, the block method gives 120/Δt blocks, so 24 at Δt = 5. The
        // point method gives 120/Δt + 1 instants, so 121 at Δt = 1 and 13 at Δt = 10.
        bool block;
    } cases[] = {
        {"block, step 5, four return periods", test::StormSettings(5, TStormMethod::Block, {2, 5, 10, 50}), 4, 24, true},
        {"block, step 5, the model's P", test::StormSettings(5, TStormMethod::Block, {}), 1, 24, true},
        {"point, step 1, two return periods", test::StormSettings(1, TStormMethod::Point, {2, 20}), 2, 121, false},
        {"point, step 10, the model's P", test::StormSettings(10, TStormMethod::Point, {}), 1, 13, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TReadBack back(MakeStormBook(c.settings));
        const std::string all = AllText(back.Body());
        for (const char *mark : {"【*", "*】"})
            EXPECT_EQ(all.find(mark), std::string::npos);

        // One data table per storm, headed by its P when there are several, then the summary.
        const std::vector<pugi::xml_node> tables = test::BodyTables(back.Body());
        // One data table per storm plus the summary table, and no other tables.
        ASSERT_EQ(tables.size(), c.storms + 1);
        // An empty list falls back to the model's own P, so this yields one period and the periods
        // appear in table order.
        const std::vector<double> periods = ReturnPeriodsOf(StartUpModel(), c.settings);
        for (std::size_t k = 0; k < c.storms; ++k) {
            const auto texts = test::TableTexts(tables[k]);
            EXPECT_EQ(texts.size(), c.rowsPerStorm + 1) << k;
            EXPECT_EQ(texts.front(), (std::vector<std::string>{"时间(min)", "降雨强度(mm/min)", "降雨总量(mm)"}));
            // The paragraph just before a table is its caption: the storm's P when there are
            // several storms, a generic caption when there is one.
            const std::string before = test::ParagraphText(tables[k].previous_sibling());
            if (c.storms > 1)
                EXPECT_EQ(before, "重现期P=" + FormatGeneral(periods[k]) + "年");
            else
                EXPECT_EQ(before, "雨量计算数据表格：");
        }
        const auto summary = test::TableTexts(tables.back());
        EXPECT_EQ(summary.size(), c.storms + 1);
        EXPECT_EQ(test::ParagraphText(tables.back().previous_sibling()), "计算结果汇总：");
        for (std::size_t k = 0; k < c.storms; ++k)
            EXPECT_EQ(summary[k + 1][0], FormatGeneral(periods[k]));

        // The mass-curve equations only for the block method, numbered on from the template's seven.
        for (int n = 8; n <= 11; ++n)
            EXPECT_EQ(Occurrences(all, "（公式" + std::to_string(n) + "）"), c.block ? 1u : 0u) << n;
        // The block method adds four Office Math elements, one for each of equations 8–11.
        EXPECT_EQ(test::CountElements(back.Body(), "m:oMath"), c.block ? 12u : 8u);
        EXPECT_EQ(all.find("累计雨量曲线") != std::string::npos, c.block);
        // The step is written in general format, so 5 appears as "5" and 0.5 as "0.5".
        EXPECT_NE(all.find("时段：Δt=" + FormatGeneral(c.settings.stepMin) + "min"), std::string::npos);
    }
}

TEST(DesignStormBook, MassCurveSectionFollowsTheParameters)
{
    TReadBack back(MakeStormBook(test::StormSettings(5, TStormMethod::Block, {2, 5})));
    const std::vector<std::string> texts = test::BodyParagraphTexts(back.Body());
    const auto method = std::find_if(texts.begin(), texts.end(),
                                     [](const std::string &t) { return t.rfind("计算方法：", 0) == 0; });
    ASSERT_NE(method, texts.end());
    // The paragraph right after the method line names the period-average intensity.
    EXPECT_EQ(*(method + 1), "时段平均强度");
    const auto chartHeading = std::find(texts.begin(), texts.end(), "芝加哥雨型雨量过程曲线图：");
    const auto eq11 = std::find_if(texts.begin(), texts.end(),
                                   [](const std::string &t) { return t.find("（公式11）") != std::string::npos; });
    EXPECT_LT(method, eq11);
    EXPECT_LT(eq11, chartHeading);
    // The equations are Office Math in the template's equation paragraphs.
    for (pugi::xpath_node math : back.Body().select_nodes("w:p[w:pPr/w:pStyle/@w:val='Equation']"))
        EXPECT_TRUE(math.node().child("m:oMath"));
    // The mass curve M(t) has two branches, which only an equation array can hold.
    EXPECT_TRUE(back.Body().select_node(".//m:oMath//m:eqArr")) << "M(t) has its two branches";
}

// The summary against the mass curve computed here: H = D(T) and the largest block.
TEST(DesignStormBook, SummaryRowsInTheTextUnit)
{
    const TExpressionObject model = StartUpModel();
    const double P = 5;
    // A = A1(1 + c·lgP) at P = 5. With the start-up values this is about 9.5981 × (1 + 0.846 ×
    // 0.699), roughly 15.27.
    const double A = model.a1 * (1 + model.c * std::log10(P));
    const TChicagoShape shape{A, model.b, model.n, model.Storm_Time, model.Storm_Percent};
    const double H = FormulaDepth(shape, 120);
    double peak = 0;
    // Steps t = 0, 5, …, 115 cover the 24 blocks. Each block's mean intensity is the mass curve's
    // rise over the block divided by 5 min, and the largest one is kept.
    for (double t = 0; t < 120; t += 5)
        peak = std::max(peak, (MassCurve(shape, t + 5) - MassCurve(shape, t)) / 5);

    const struct {
        TIntensityUnit unit;
        double factor;
        const char *header;
    } cases[] = {
        {TIntensityUnit::MmPerMin, 1, "平均雨强i(mm/min)"},
        {TIntensityUnit::MmPerHour, 60, "平均雨强i(mm/h)"},
        {TIntensityUnit::LitresPerSecondHa, 167, "平均雨强i(L/(s·hm²))"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header);
        TTextOptions text;
        text.intensityUnit = c.unit;
        TReadBack back(MakeStormBook(test::StormSettings(5, TStormMethod::Block, {2, P}), text));
        const auto summary = test::TableTexts(test::BodyTables(back.Body()).back());
        // A header row, then the rows for P = 2 and P = 5. Row 2 is P = 5.
        ASSERT_EQ(summary.size(), 3u);
        EXPECT_EQ(summary[0][2], c.header);
        const TTextOptions four{.precision = 4, .decimalSeparator = '.', .intensityUnit = c.unit};
        EXPECT_EQ(summary[2], (std::vector<std::string>{"5", PrecisionText(H, four), PrecisionText(H / 120 * c.factor, four),
                                                         PrecisionText(peak * c.factor, four)}));
    }
    TReadBack back(MakeStormBook(test::StormSettings(5, TStormMethod::Block, {2})));
    // A lone P = 2 fixes the depth's absolute value, not just its agreement with the formula.
    EXPECT_EQ(test::TableTexts(test::BodyTables(back.Body()).back())[1][1], "60.2284");
}

TEST(DesignStormBook, ParametersText)
{
    const TExpressionObject model = StartUpModel();
    // The model's parameters always lead the lines. Lines are joined by \r\n, and the last has
    // none after it.
    const std::string common = "参数：A1=9.5981  c=0.846  b=7  n=0.656\r\n";
    TDesignStormSettings qForm = test::StormSettings(5, TStormMethod::Point, {});
    qForm.qForm = true;
    qForm.aq = 1602.88;
    const struct {
        const char *what;
        TDesignStormSettings settings;
        TTextOptions text;
        std::string expected;
    } cases[] = {
        {"a block set", test::StormSettings(5, TStormMethod::Block, {2, 5, 10, 50}), {},
         common + "设计重现期：P=2、5、10、50年\r\n降雨历时：t=120min\r\n峰值比例：r=0.4\r\n时段：Δt=5min\r\n"
                  "计算方法：时段平均（各时段的平均强度，由累计雨量曲线求得）"},
        {"q form, point, decimal comma, L/(s·hm²)", qForm, {4, ',', TIntensityUnit::LitresPerSecondHa},
         "参数：A1=9,5981  c=0,846  b=7  n=0,656\r\n设计重现期：P=2年\r\n降雨历时：t=120min\r\n峰值比例：r=0,4\r\n"
         "时段：Δt=5min\r\n计算方法：瞬时强度（各时段起点的瞬时强度，时段雨量为 i·Δt）\r\n"
         "公式形式：q=167i，Aq=1602,88 L/(s·hm²)，A1=Aq/167=9,5981\r\n强度单位：L/(s·hm²)（q=167i）"},
        {"a half-minute step in mm/h", test::StormSettings(0.5, TStormMethod::Point, {}), {4, '.', TIntensityUnit::MmPerHour},
         common + "设计重现期：P=2年\r\n降雨历时：t=120min\r\n峰值比例：r=0.4\r\n时段：Δt=0.5min\r\n"
                  "计算方法：瞬时强度（各时段起点的瞬时强度，时段雨量为 i·Δt）\r\n强度单位：mm/h"},
    };
    // Default text options mean mm/min, so the first case has no unit line.
    for (const auto &c : cases)
        EXPECT_EQ(DesignStormParametersText(model, c.settings, c.text), c.expected) << c.what;

    // A1 = Aq / 167 is nobody's typed number: it is written to the chosen decimals, Aq as typed.
    TExpressionObject beijing = model;
    qForm.aq = 2001;
    beijing.a1 = 2001 / QFactor;
    // 2001/167 ≈ 11.98204, so four decimals keep a trailing zero (11.9820) and two give 11.98,
    // while Aq stays 2001 as typed. With the default unit, the formula-form line is last, which is
    // why ends_with can test it.
    for (const auto &[precision, a1] : {std::pair{4, "11.9820"}, std::pair{2, "11.98"}}) {
        const std::string lines = DesignStormParametersText(beijing, qForm, {precision, '.'});
        EXPECT_EQ(lines.rfind(std::string("参数：A1=") + a1 + "  c=", 0), 0) << lines;
        EXPECT_TRUE(lines.ends_with(std::string("Aq=2001 L/(s·hm²)，A1=Aq/167=") + a1)) << lines;
    }
}

// The equation runs' texts of a saved book.
std::vector<std::string> EquationTexts(const std::string &book)
{
    TReadBack back(book);
    std::vector<std::string> texts;
    // Every m:t run is collected in document order. A logarithm written as its own run counts
    // once.
    for (pugi::xpath_node t : back.Body().select_nodes(".//m:t"))
        texts.push_back(t.node().text().get());
    return texts;
}

TEST(CalcBookFormula, WritesTheLogarithmTheModelComputesWith)
{
    for (const TLanguage language : {TLanguage::Chinese, TLanguage::English}) {
        for (const std::uint8_t lgLn : {0, 1}) {
            SCOPED_TRACE(std::string(lgLn ? "lnP" : "lgP") + (language == TLanguage::English ? " en" : " zh"));
            TExpressionObject model = StartUpModel();
            // LG_LN 0 means the model uses lg and 1 means ln.
            model.LG_LN = lgLn;
            const TTextOptions text{4, '.', TIntensityUnit::MmPerMin, language};
            const TDesignStormSettings blocks = test::StormSettings(5, TStormMethod::Block, {2, 5});
            TDocxDocument setBook = CreateNewDoc(CalcBookTemplateBytes(language));
            BuildDesignStormBook(setBook, model, blocks, ComputeStormSet(model, blocks, 4, false), text,
                                 TBookPicture(test::MakePng(40, 30)));
            TDocxDocument oneBook = CreateNewDoc(CalcBookTemplateBytes(language));
            BuildCalcBook(oneBook, model, text, TBookPicture(test::MakePng(40, 30)), test::MinuteTable(3));
            const char *used = lgLn ? "ln" : "lg";
            const char *other = lgLn ? "lg" : "ln";
            for (const std::string &book : {setBook.SaveToBytes(), oneBook.SaveToBytes()}) {
                const std::vector<std::string> equations = EquationTexts(book);
                // Both the storm-set book and the single book must write the logarithm the model
                // uses exactly once in their equations, and never the other one.
                EXPECT_EQ(std::count(equations.begin(), equations.end(), used), 1);
                EXPECT_EQ(std::count(equations.begin(), equations.end(), other), 0);
            }
            // The block method's section names A = A1(1 + C lgP) in its text.
            const std::string all = AllText(TReadBack(setBook.SaveToBytes()).Body());
            // In running text the term is written as " lgP" or " lnP", with a leading space.
            EXPECT_NE(all.find(std::string(" ") + used + "P"), std::string::npos) << all;
            EXPECT_EQ(all.find(std::string(" ") + other + "P"), std::string::npos) << all;
        }
    }
}

TEST(DesignStormBook, OnlyNonDefaultSettingsNeedIt)
{
    const TExpressionObject model = StartUpModel();
    TDesignStormSettings qForm;
    qForm.qForm = true;
    const struct {
        const char *what;
        TDesignStormSettings settings;
        bool needed;
    } cases[] = {
        {"defaults", {}, false},
        {"the model's own P as a list", test::StormSettings(1, TStormMethod::Point, {2}), false},
        {"another P", test::StormSettings(1, TStormMethod::Point, {5}), true},
        {"a set", test::StormSettings(1, TStormMethod::Point, {2, 5}), true},
        {"step 5", test::StormSettings(5, TStormMethod::Point, {}), true},
        {"block at step 1", test::StormSettings(1, TStormMethod::Block, {}), true},
        {"q form", qForm, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NeedsDesignStormBook(model, c.settings), c.needed) << c.what;
}

// At 553 × 400 layout pixels the picture prints 146.3 mm wide, as the 96 dpi picture did; drawn
// with 1729 × 1251 pixels (3.125 times, rounded up to whole pixels) it prints at 300 dpi.
TEST(DesignStormBook, PicturePrintsAtItsSizeWithItsPixels)
{
    // The printed size in points at 0.75 pt per 96 dpi pixel: 414.75 × 300.
    const TPictureSize printed{553 * 0.75, 400 * 0.75};
    const struct {
        const char *what;
        bool stormBook;
    } cases[] = {{"design-storm book", true}, {"default book", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TBookPicture chart(test::MakePng(1729, 1251), printed);
        std::string bytes;
        if (c.stormBook) {
            bytes = MakeStormBook(test::StormSettings(5, TStormMethod::Block, {2, 5}), {}, chart);
        } else {
            TDocxDocument doc = CreateNewDoc(CalcBookTemplateBytes());
            BuildCalcBook(doc, StartUpModel(), {}, chart, test::MinuteTable(3));
            bytes = doc.SaveToBytes();
        }
        TReadBack back(bytes);
        const pugi::xml_node extent = back.Body().select_node(".//wp:extent").node();
        // The extent is in EMU, 9525 per 96 dpi pixel: 553 × 9525 = 5,267,325.
        EXPECT_EQ(extent.attribute("cx").as_llong(), 553LL * 9525);
        EXPECT_EQ(extent.attribute("cy").as_llong(), 400LL * 9525);
        // At 914400 EMU per inch the width is about 5.7604 in, and 1729/5.7604 ≈ 300.15 dpi.
        const double dpi = 1729 / (extent.attribute("cx").as_double() / 914400);
        EXPECT_GE(dpi, 300);
        std::size_t pictures = 0;
        // There is exactly one media part, and its bytes equal the chart's PNG, so the pixels are
        // stored as given.
        for (const auto &[name, part] : back.parts)
            if (name.rfind("word/media/", 0) == 0) {
                ++pictures;
                EXPECT_EQ(part, chart.png);
            }
        EXPECT_EQ(pictures, 1u);
    }
}

TEST(DocxEngine, ParagraphStyleAndBlocks)
{
    TDocxDocument doc = CreateNewDoc(CalcBookTemplateBytes());
    TDocxRange range = doc.Content();
    ASSERT_TRUE(range.Find(CalcBookResultsPlaceholder, true));
    // Setting the style must replace any existing pStyle rather than add a second one, as the
    // count below checks.
    range.SetParagraphStyle("Heading3");
    // The wrapping element binds the w prefix to the main namespace. Its children are inserted
    // after the found paragraph in their own order.
    range.InsertBlocksAfter(R"(<b xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                            R"(<w:p><w:r><w:t>一</w:t></w:r></w:p><w:tbl/><w:p><w:r><w:t>二</w:t></w:r></w:p></b>)");
    EXPECT_EQ(range.Text(), CalcBookResultsPlaceholder) << "the range keeps its text";
    TReadBack back(doc.SaveToBytes());
    const pugi::xml_node placeholder = back.Body().find_child(
        [](pugi::xml_node p) { return test::ParagraphText(p) == CalcBookResultsPlaceholder; });
    EXPECT_STREQ(placeholder.child("w:pPr").child("w:pStyle").attribute("w:val").value(), "Heading3");
    EXPECT_EQ(placeholder.child("w:pPr").select_nodes("w:pStyle").size(), 1u);
    EXPECT_EQ(test::ParagraphText(placeholder.next_sibling()), "一");
    EXPECT_STREQ(placeholder.next_sibling().next_sibling().name(), "w:tbl");
    EXPECT_EQ(test::ParagraphText(placeholder.next_sibling().next_sibling().next_sibling()), "二");

    const struct {
        const char *what;
        std::string fragment;
    } refused[] = {
        {"not well-formed", "<b xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:p>"},
        {"a run outside a paragraph",
         R"(<b xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:r/></b>)"},
        {"the body's section properties",
         R"(<b xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:sectPr/></b>)"},
        {"another namespace for w", R"(<b xmlns:w="urn:other"><w:p/></b>)"},
        {"a prefix the document binds otherwise",
         R"(<b xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:m="urn:other"><w:p/></b>)"},
    };
    // Each fragment goes into a fresh document. After the throw its text must be unchanged, so a
    // refused insert leaves nothing behind.
    for (const auto &c : refused) {
        TDocxDocument fresh = CreateNewDoc(CalcBookTemplateBytes());
        TDocxRange whole = fresh.Content();
        const std::string before = fresh.Text();
        EXPECT_THROW(whole.InsertBlocksAfter(c.fragment), DocxError) << c.what;
        EXPECT_EQ(fresh.Text(), before) << c.what;
    }
}

TEST(DocxEngine, PictureSizesThatCannotBePrinted)
{
    // Zero width, negative height, a 2000 pt width and a NaN height must each be refused with
    // DocxError.
    const TPictureSize sizes[] = {{0, 100}, {100, -1}, {2000, 100}, {100, std::nan("")}};
    for (const TPictureSize size : sizes) {
        TDocxDocument doc = CreateNewDoc("");
        TDocxRange range = doc.Content();
        EXPECT_THROW(range.InsertPicture(test::MakePng(10, 10), size), DocxError)
            << size.widthPoints << " x " << size.heightPoints;
    }
}

} // namespace
} // namespace hyetra
