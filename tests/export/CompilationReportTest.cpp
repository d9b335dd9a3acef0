// The compilation report read back: its sections in order, the table, parameters, errors and
// verdict it states, its equations and pictures, in both languages, and the records' sections.
#include <gtest/gtest.h>

#include <cmath>

#include "DocxReadBack.h"
#include "core/Numbers.h"
#include "export/CalcBookTemplate.h"
#include "export/CompilationReport.h"
#include "export/WordExport.h"

namespace hyetra {
namespace {

using test::TReadBack;

// i = 11.98(1 + 0.811·lgP)/(t + 8)^0.711 at P = 1…100 a and eleven durations.
TPitTable KnownTable()
{
    // The intensities are computed from the formula itself, so fitting the total form can recover
    // 11.98, 0.811, 8 and 0.711 exactly; the parameter table and the zero errors below depend on
    // that.
    TPitTable table;
    table.durationsMin = {5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180};
    table.returnPeriodsYears = {1, 2, 3, 5, 10, 20, 30, 50, 100};
    // Each return period gets one row and each duration one column, so intensityMmPerMin[k][j] is
    // P = returnPeriodsYears[k] at t = durationsMin[j]: nine rows of eleven. At P = 1, lgP is 0
    // and the row is simply 11.98/(t + 8)^0.711.
    for (const double p : table.returnPeriodsYears) {
        table.intensityMmPerMin.emplace_back();
        for (const double t : table.durationsMin)
            table.intensityMmPerMin.back().push_back(11.98 * (1 + 0.811 * std::log10(p)) / std::pow(t + 8, 0.711));
    }
    return table;
}

// With pugixml, a missing pPr or pStyle gives a null node whose attribute value is empty, so an
// unstyled paragraph never matches a named style.
std::string StyleOf(pugi::xml_node paragraph)
{
    return paragraph.child("w:pPr").child("w:pStyle").attribute("w:val").value();
}

std::vector<std::string> TextsOfStyle(const TReadBack &back, const std::string &style)
{
    // Only the body's direct paragraphs are visited, in document order, so paragraphs inside table
    // cells are never counted as titles or headings.
    std::vector<std::string> texts;
    for (pugi::xml_node p : back.Body().children("w:p"))
        if (StyleOf(p) == style)
            texts.push_back(test::ParagraphText(p));
    return texts;
}

// Only lead bytes need checking: UTF-8 continuation bytes lie in 80–BF, so a byte from E4 to E9
// can only open a three-byte sequence.
bool HasChinese(const std::string &text)
{
    // The CJK ideographs U+4E00–U+9FFF are three bytes from E4 B8 80 to E9 BF BF.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xE4 && byte <= 0xE9)
            return true;
    }
    return false;
}

// Each report starts from the template of its own language, names "city.csv" as its source and
// uses two 40 × 30 pictures as its charts. A null records pointer leaves out the records'
// sections. The saved bytes are what TReadBack parses.
std::string Report(const TPitTable &table, const TFitRequest &request, const TFormulaCompilation &compilation,
                   TLanguage language, const TCompilationRecords *records = nullptr)
{
    TTextOptions text;
    text.language = language;
    TDocxDocument doc = CreateNewDoc(CalcBookTemplateBytes(language));
    BuildCompilationReport(doc, {.table = table,
                                 .request = request,
                                 .compilation = compilation,
                                 .source = "city.csv",
                                 .text = text,
                                 .fitChart = TBookPicture(test::MakePng(40, 30)),
                                 .intensityChart = TBookPicture(test::MakePng(40, 30)),
                                 .records = records});
    return doc.SaveToBytes();
}

TEST(CompilationReport, StatesTheTableMethodFormulasErrorsAndVerdictInEitherLanguage)
{
    const TPitTable table = KnownTable();
    const TFitRequest request;
    // The formulas are compiled once and shared by both languages, so the two reports differ only
    // in their wording.
    const TFormulaCompilation compilation = CompileFormulas(table, request);
    // Each language has its title, its six first-level headings, the words that open a verdict
    // paragraph, the words that mark a limit as met, and the corner cell of the P–i–t tables.
    const struct {
        TLanguage language;
        std::string title;
        std::vector<std::string> sections;
        std::string verdictStart, met, tableCorner;
    } cases[] = {
        {TLanguage::Chinese, "暴雨强度公式编制报告",
         {"一、基础资料", "二、编制方法", "三、公式参数", "四、拟合曲线", "五、误差分析", "六、暴雨强度查算表"},
         "平均绝对均方根误差", "：满足", "P(a) \\ t(min)"},
        {TLanguage::English, "Storm-intensity formula compilation report",
         {"1 Data", "2 Method", "3 Fitted formulas", "4 Fitted curves", "5 Errors", "6 Intensity table"},
         "Mean absolute RMS error", ": met", "P (a) \\ t (min)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const TReadBack back(Report(table, request, compilation, c.language));
        EXPECT_EQ(TextsOfStyle(back, "Title"), std::vector<std::string>{c.title});
        EXPECT_EQ(TextsOfStyle(back, "Heading1"), c.sections);

        std::string text;
        for (const std::string &p : test::BodyParagraphTexts(back.Body()))
            text += p + "\n";
        // The template's placeholders open with this mark, so finding it would mean a placeholder
        // was left unfilled. The whole text is printed on failure.
        EXPECT_EQ(text.find("【*"), std::string::npos) << text;
        // Nothing of the template's own text stays.
        EXPECT_EQ(text.find("芝加哥"), std::string::npos);
        EXPECT_EQ(text.find("Chicago"), std::string::npos);
        // For English, the equations' m:t runs are gathered and checked on their own, so Chinese
        // inside Office Math would also be caught.
        if (c.language == TLanguage::English) {
            EXPECT_FALSE(HasChinese(text)) << text;
            std::string equations;
            for (pugi::xpath_node t : back.Body().select_nodes(".//m:t"))
                equations += t.node().text().get();
            EXPECT_FALSE(HasChinese(equations)) << equations;
        }
        // Both limits that the verdicts are judged against must be stated in the text.
        for (const char *limit : {"0.05 mm/min", "5 %"})
            EXPECT_NE(text.find(limit), std::string::npos) << limit;

        // The P–i–t table in two tables of six durations and five, i to 4 decimals.
        const auto tables = test::BodyTables(back.Body());
        ASSERT_GE(tables.size(), 2u);
        const auto first = test::TableTexts(tables[0]);
        const auto second = test::TableTexts(tables[1]);
        // The eleven durations are split six and five. Each half repeats the corner cell so that
        // it can be read on its own.
        EXPECT_EQ(first[0], (std::vector<std::string>{c.tableCorner, "5", "10", "15", "20", "30", "45"}));
        EXPECT_EQ(second[0], (std::vector<std::string>{c.tableCorner, "60", "90", "120", "150", "180"}));
        // Ten rows: the header and one row for each of the nine return periods.
        ASSERT_EQ(first.size(), 10u);
        // Row 3 is the third data row, P = returnPeriodsYears[2] = 3. Column 2 is t =
        // durationsMin[1] = 10, so the cell must equal intensityMmPerMin[2][1] written to four
        // decimals.
        EXPECT_EQ(first[3][0], "3");
        EXPECT_EQ(first[3][2], FormatFixed(table.intensityMmPerMin[2][1], 4));

        // The total formula's parameters, recovered from an exact table, to six digits.
        const auto total = test::TableTexts(tables[2]);
        // A header and one row of values. Trailing zeros are not written, so b appears as 8.
        ASSERT_EQ(total.size(), 2u);
        EXPECT_EQ(total[0], (std::vector<std::string>{"A1 (mm/min)", "C", "b (min)", "n", "L(P)"}));
        EXPECT_EQ(total[1], (std::vector<std::string>{"11.98", "0.811", "8", "0.711", "lgP"}));

        // Each form's equation and the four error measures; the chart and the intensity curves.
        EXPECT_EQ(test::CountElements(back.Body(), "m:oMath"), 3u + 1u + 4u);
        // One drawing for the fit chart and one for the intensity chart, the two pictures Report
        // passes in.
        EXPECT_EQ(test::CountElements(back.Body(), "w:drawing"), 2u);

        // The exact total formula meets both limits; its errors per P are nil.
        std::vector<std::string> verdicts;
        // rfind(prefix, 0) == 0 tests for a prefix: only paragraphs that open with the verdict
        // words count.
        for (const std::string &p : test::BodyParagraphTexts(back.Body()))
            if (p.rfind(c.verdictStart, 0) == 0)
                verdicts.push_back(p);
        ASSERT_EQ(verdicts.size(), 3u);
        std::size_t mets = 0;
        // The search restarts one byte past each hit, so every occurrence is counted. Two means
        // the first verdict reports both limits as met.
        for (std::size_t at = 0; (at = verdicts[0].find(c.met, at)) != std::string::npos; ++at)
            ++mets;
        EXPECT_EQ(mets, 2u) << verdicts[0];
        // Picks the first table whose second header cell is X_P, in either template's spacing of
        // the unit. If none is found it returns an empty table, so the size assertion fails
        // instead of indexing out of range.
        const auto totalErrors = [&] {
            for (const pugi::xml_node t : tables) {
                const auto texts = test::TableTexts(t);
                if (texts[0][1] == "X_P(mm/min)" || texts[0][1] == "X_P (mm/min)")
                    return texts;
            }
            return std::vector<std::vector<std::string>>{};
        }();
        ASSERT_EQ(totalErrors.size(), 1u + 9u + 1u); // every P of the table, then the mean over 2–20 a
        // The first data row is P = 1. Because the formula reproduces the table exactly, its error
        // is zero to four decimals.
        EXPECT_EQ(totalErrors[1][0], "1");
        EXPECT_EQ(totalErrors[1][1], "0.0000");
    }
}

TEST(CompilationReport, AFormNotAskedForIsNeitherDescribedNorReported)
{
    const TPitTable table = KnownTable();
    TFitRequest request;
    // Only the per-period form is requested, so the total formula must appear nowhere in the
    // report.
    request.forms = {TFitForm::PerPeriod};
    const TFormulaCompilation compilation = CompileFormulas(table, request);
    const TReadBack back(Report(table, request, compilation, TLanguage::Chinese));
    // The per-period heading appears twice, and no heading of any other form appears.
    EXPECT_EQ(TextsOfStyle(back, "Heading2"),
              (std::vector<std::string>{"三联表（P–i–t表）", "单一重现期公式", "单一重现期公式"}));
    std::string text;
    for (const std::string &p : test::BodyParagraphTexts(back.Body()))
        text += p + "\n";
    EXPECT_EQ(text.find("总公式 i ="), std::string::npos);
    EXPECT_NE(text.find("按单一重现期公式计算。"), std::string::npos) << text;
    // The intensity table of the lines lists every P of the table.
    const auto tables = test::BodyTables(back.Body());
    // One row for each pair of P and duration, 9 × 11 = 99, plus the header row.
    EXPECT_EQ(test::TableTexts(tables.back()).size(), 1u + 9u * 11u);
}

TEST(CompilationReport, RecordsAddTheirYearsSamplesCurvesAndPeakRatio)
{
    TCompilationRecords records;
    records.station = "54511";
    records.source = "station.csv";
    TRecordSamples &samples = records.samples;
    samples.durationsMin = {5, 10, 15};
    // The 2003 entry carries false, so it is the one year left out: five years listed and four
    // used.
    samples.years = {{2001, 0, 0, true}, {2002, 60, 0.01, true}, {2003, 80000, 15.2, false}, {2004, 0, 0, true},
                     {2005, 0, 0, true}};
    samples.yearsUsed = 4;
    // The row labels and depths cover only the four years used, in order, with one depth per
    // duration. 2004 is therefore the third data row.
    samples.rowLabels = {2001, 2002, 2004, 2005};
    samples.depthsMm = {{8.1, 12.5, 15.0}, {10.2, 16.0, 19.9}, {6.4, 9.9, 12.1}, {12.8, 20.1, 24.7}};
    records.analysis = AnalyseFrequencies(samples, records.frequency);
    // The weighted 0.398 agrees with weighting the two rows by duration: (60·0.375 + 120·0.41)/180
    // = 71.7/180 ≈ 0.3983.
    records.peakRatio = TPeakRatio{{{60, 20, 0.375}, {120, 18, 0.41}}, 0.398};
    // One frequency chart for each of the three durations, 5, 10 and 15 min.
    records.frequencyCharts = {TBookPicture(test::MakePng(20, 20)), TBookPicture(test::MakePng(20, 20)),
                               TBookPicture(test::MakePng(20, 20))};

    // The analysis is written as P–i–t CSV and parsed back as intensities. The table being fitted
    // is therefore the one the records produced.
    const TPitTable table = ParsePitTableText(PitCsvText(records.analysis), TPitValues::Intensity, "records");
    const TFitRequest request;
    const TFormulaCompilation compilation = CompileFormulas(table, request);
    for (const TLanguage language : {TLanguage::Chinese, TLanguage::English}) {
        const bool zh = language == TLanguage::Chinese;
        SCOPED_TRACE(zh ? "zh" : "en");
        const TReadBack back(Report(table, request, compilation, language, &records));
        std::string text;
        for (const std::string &p : test::BodyParagraphTexts(back.Body()))
            text += p + "\n";
        EXPECT_NE(text.find(zh ? "站点：54511；资料年份：2001–2005年，共5年，采用4年。" : "Station: 54511; years 2001–2005, 5 years, 4 used."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(zh ? "剔除的年份：2003。" : "Years left out: 2003."), std::string::npos);
        EXPECT_NE(text.find("P_m = m/(n + 1)"), std::string::npos);
        EXPECT_NE(text.find("3.5·Cv"), std::string::npos);
        if (!zh)
            EXPECT_FALSE(HasChinese(text)) << text;

        const auto tables = test::BodyTables(back.Body());
        ASSERT_GE(tables.size(), 5u);
        const auto coverage = test::TableTexts(tables[0]);
        // A header row and one row for each of the five years. Row 3 is 2003, with its third field
        // written to two decimals and its flag shown as no.
        ASSERT_EQ(coverage.size(), 6u);
        EXPECT_EQ(coverage[3], (std::vector<std::string>{"2003", "80000", "15.20", zh ? "否" : "no"}));
        const auto sampleTable = test::TableTexts(tables[1]);
        EXPECT_EQ(sampleTable[0], (std::vector<std::string>{zh ? "年份" : "Year", "5", "10", "15"}));
        EXPECT_EQ(sampleTable[3], (std::vector<std::string>{"2004", "6.4", "9.9", "12.1"}));
        const auto curves = test::TableTexts(tables[2]);
        // A header row and one row per duration. The first row is t = 5 with the four used years
        // as its sample count, followed by the chosen curve's mean to two decimals.
        ASSERT_EQ(curves.size(), 4u);
        EXPECT_EQ(curves[1][0], "5");
        EXPECT_EQ(curves[1][1], "4");
        EXPECT_EQ(curves[1][2], FormatFixed(ChosenCurve(records.analysis, 0).mean, 2));
        const auto peak = test::TableTexts(tables[3]);
        // A header row, the two duration rows, and the weighted row, whose middle cell is empty.
        ASSERT_EQ(peak.size(), 4u);
        EXPECT_EQ(peak[1], (std::vector<std::string>{"60", "20", "0.375"}));
        EXPECT_EQ(peak[3], (std::vector<std::string>{zh ? "按历时加权" : "Duration-weighted", "", "0.398"}));
        // Then the P–i–t table the records gave, P = 2…100 a.
        const auto pit = test::TableTexts(tables[4]);
        // Eight return periods from 2 a upward, so the records' table has no row for 1 a.
        EXPECT_EQ(pit.size(), 1u + 8u);
        EXPECT_EQ(pit[1][0], "2");

        // A frequency chart per duration, the fit chart and the intensity curves.
        EXPECT_EQ(test::CountElements(back.Body(), "w:drawing"), 3u + 2u);
        // At least one Figure caption for each frequency chart.
        EXPECT_EQ(TextsOfStyle(back, "Figure").size() >= 3u, true);
    }
}

} // namespace
} // namespace hyetra
