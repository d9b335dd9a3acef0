// The Word outputs in English: the English template shares every part without words with the
// Chinese one, the books and the Word table read back hold no Chinese character, and their
// figures, tables and equations are the Chinese documents' own.
#include <gtest/gtest.h>

#include <sstream>

#include "DocxReadBack.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/WordExport.h"
#include "tests/support/ChineseCharacters.h"
#include "tests/support/StormSettings.h"

namespace hyetra {
namespace {

using test::TReadBack;

// The parts a reader reads: the body, the footer and the document's title.
const char *const WordParts[] = {"word/document.xml", "word/footer1.xml", "docProps/core.xml"};

// The two options differ only in language, so books built with them should have identical figures
// and equations.
constexpr TTextOptions Chinese{4, '.', TIntensityUnit::MmPerMin, TLanguage::Chinese};
constexpr TTextOptions English{4, '.', TIntensityUnit::MmPerMin, TLanguage::English};

// Every Office Math equation of the body, as markup.
std::vector<std::string> Equations(const TReadBack &back)
{
    // Each equation is printed raw, without indentation, so two documents compare equal only when
    // their markup matches exactly.
    std::vector<std::string> equations;
    for (pugi::xpath_node math : back.Body().select_nodes(".//m:oMath")) {
        std::ostringstream out;
        math.node().print(out, "", pugi::format_raw);
        equations.push_back(out.str());
    }
    return equations;
}

// The data rows of every table (the header rows left out).
std::vector<std::vector<std::string>> TableFigures(const TReadBack &back)
{
    // Drops each table's first row as its header and appends the rest across all tables, so the
    // figures of several tables compare as one list.
    std::vector<std::vector<std::string>> rows;
    for (pugi::xml_node table : test::BodyTables(back.Body())) {
        const auto texts = test::TableTexts(table);
        rows.insert(rows.end(), texts.begin() + 1, texts.end());
    }
    return rows;
}

// Only listed parts that exist in the package are checked, so a document without a footer or core
// properties still passes.
void ExpectNoChinese(const TReadBack &back)
{
    for (const char *part : WordParts) {
        if (back.parts.count(part)) {
            EXPECT_EQ(test::FirstChineseCharacter(back.parts.at(part)), "") << part;
        }
    }
}

// Returns count paragraphs starting at the first one equal to first. When that paragraph is
// missing or too few follow, it returns an empty list, so the caller's EXPECT_EQ prints the whole
// mismatch.
std::vector<std::string> ParagraphsFrom(const TReadBack &back, const std::string &first, std::size_t count)
{
    const std::vector<std::string> texts = test::BodyParagraphTexts(back.Body());
    const auto at = std::find(texts.begin(), texts.end(), first);
    if (at == texts.end() || static_cast<std::size_t>(texts.end() - at) < count)
        return {};
    return {at, at + static_cast<std::ptrdiff_t>(count)};
}

// Every Chinese template part must also exist in the English one. The three word parts must
// differ, the rest must be byte-identical, and equal part counts then rule out any extra English
// part.
TEST(EnglishCalcBookTemplate, HasTheChineseTemplatesPartsWithEnglishWords)
{
    const auto chinese = test::Unzip(CalcBookTemplateBytes(TLanguage::Chinese));
    const auto english = test::Unzip(CalcBookTemplateBytes(TLanguage::English));
    ASSERT_FALSE(english.empty());
    for (const auto &[name, bytes] : chinese) {
        ASSERT_EQ(english.count(name), 1u) << name;
        const bool hasWords = std::find_if(std::begin(WordParts), std::end(WordParts), [&](const char *part) {
                                  return name == part;
                              }) != std::end(WordParts);
        if (hasWords)
            EXPECT_NE(english.at(name), bytes) << name;
        else
            EXPECT_EQ(english.at(name), bytes) << name << " is shared";
    }
    EXPECT_EQ(english.size(), chinese.size()) << "an English part that replaces none";

    TReadBack back(CalcBookTemplateBytes(TLanguage::English));
    EXPECT_EQ(test::BodyParagraphTexts(back.Body()).front(), "Chicago Design Storm Calculation Report");
    // The English template's equations must equal those of CalcBookTemplateBytes() called without
    // a language.
    EXPECT_EQ(Equations(back), Equations(TReadBack(CalcBookTemplateBytes())));
    // The placeholders stay the Chinese template's, once each; nothing else is Chinese.
    std::string all;
    for (const std::string &text : test::BodyParagraphTexts(back.Body()))
        all += text + "\n";
    // Each placeholder must appear exactly once. It is then cut out, so the Chinese-character
    // check only sees the rest of the text.
    for (const char *placeholder : {CalcBookParametersPlaceholder, CalcBookChartPlaceholder, CalcBookTablePlaceholder,
                                    CalcBookResultsPlaceholder}) {
        const std::size_t at = all.find(placeholder);
        ASSERT_NE(at, std::string::npos) << placeholder;
        EXPECT_EQ(all.find(placeholder, at + 1), std::string::npos) << placeholder;
        all.erase(at, std::string(placeholder).size());
    }
    EXPECT_EQ(test::FirstChineseCharacter(all), "");
    // Each number from (1) to (7) is searched for followed by the joining "\n", so each must end a
    // paragraph.
    for (int n = 1; n <= 7; ++n)
        EXPECT_NE(all.find("(" + std::to_string(n) + ")\n"), std::string::npos) << "equation " << n;
}

TEST(EnglishCalcBook, StartUpStormBookIsEnglishWithTheChineseFigures)
{
    TExpressionObject model = test::StartUpModel();
    TRainfallPoints points;
    CalcChicagoRainModel(model, points, 4, false);
    // Builds the same book from the same model, points and picture in the given language, then
    // saves it and reads it back.
    const auto book = [&](const TTextOptions &text) {
        TDocxDocument doc = CreateNewDoc(CalcBookTemplateBytes(text.language));
        BuildCalcBook(doc, model, text, TBookPicture(test::MakePng(40, 30)), TPointsTable(points, text));
        return TReadBack(doc.SaveToBytes());
    };
    // The Chinese book serves only as the reference for the English book's table figures and
    // equations.
    const TReadBack english = book(English), chinese = book(Chinese);
    ExpectNoChinese(english);

    EXPECT_EQ(ParagraphsFrom(english, "Parameters: A1=9.5981  c=0.846  b=7  n=0.656", 5),
              (std::vector<std::string>{"Parameters: A1=9.5981  c=0.846  b=7  n=0.656", "Design return period: P=2 yr",
                                        "Storm duration: t=120 min", "Peak ratio: r=0.4",
                                        "Hyetograph of the Chicago storm:"}));
    const std::vector<std::string> texts = test::BodyParagraphTexts(english.Body());
    EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()),
              (std::vector<std::string>{"Total depth: 60.6345 mm", "Average intensity: 0.5053 mm/min"}));
    const auto tables = test::BodyTables(english.Body());
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(test::TableTexts(tables[0]).front(),
              (std::vector<std::string>{"Time (min)", "Intensity (mm/min)", "Cumulative depth (mm)"}));
    EXPECT_EQ(test::ParagraphText(tables[0].previous_sibling()), "Rainfall data table:");

    EXPECT_EQ(TableFigures(english), TableFigures(chinese));
    // The single rainfall table holds 121 rows once its header row is dropped.
    EXPECT_EQ(TableFigures(english).size(), 121u);
    EXPECT_EQ(Equations(english), Equations(chinese));
    // The picture given to BuildCalcBook appears as exactly one drawing in the body.
    EXPECT_EQ(test::CountElements(english.Body(), "w:drawing"), 1u);
}

// A set of three return periods by the block method from a q-form formula, in L/(s·hm²).
TEST(EnglishCalcBook, DesignStormBookIsEnglishWithTheChineseFigures)
{
    TExpressionObject model = test::StartUpModel();
    TDesignStormSettings settings = test::StormSettings(5, TStormMethod::Block, {2, 5, 10});
    // In q form, A1 is derived from Aq through QFactor, which the expected text shows as 167:
    // 1602.8827 / 167 = 9.5981.
    settings.qForm = true;
    settings.aq = 1602.8827;
    model.a1 = settings.aq / QFactor;
    const std::vector<TDesignStorm> storms = ComputeStormSet(model, settings, 4, false);
    const auto book = [&](TLanguage language) {
        TTextOptions text{4, '.', TIntensityUnit::LitresPerSecondHa, language};
        TDocxDocument doc = CreateNewDoc(CalcBookTemplateBytes(language));
        BuildDesignStormBook(doc, ModelShowingStorm(model, storms.front()), settings, storms, text,
                             TBookPicture(test::MakePng(40, 30)));
        return TReadBack(doc.SaveToBytes());
    };
    const TReadBack english = book(TLanguage::English), chinese = book(TLanguage::Chinese);
    ExpectNoChinese(english);

    EXPECT_EQ(ParagraphsFrom(english, "Design return period: P=2, 5, 10 yr", 8),
              (std::vector<std::string>{
                  "Design return period: P=2, 5, 10 yr", "Storm duration: t=120 min", "Peak ratio: r=0.4",
                  "Time step: Δt=5 min", "Method: block average (the average intensity of each step, from the mass curve)",
                  "Formula form: q=167i, Aq=1602.8827 L/(s·hm²), A1=Aq/167=9.5981",
                  "Intensity unit: L/(s·hm²) (q=167i)", "Block average intensity"}));
    const auto tables = test::BodyTables(english.Body());
    // There are four tables: one per return period, each after its heading paragraph, and the
    // summary table last.
    ASSERT_EQ(tables.size(), 4u);
    const char *const headings[] = {"Return period P=2 yr", "Return period P=5 yr", "Return period P=10 yr"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(test::ParagraphText(tables[k].previous_sibling()), headings[k]);
        EXPECT_EQ(test::TableTexts(tables[k]).front(),
                  (std::vector<std::string>{"Time (min)", "Intensity (L/(s·hm²))", "Cumulative depth (mm)"}));
    }
    EXPECT_EQ(test::ParagraphText(tables[3].previous_sibling()), "Summary of results:");
    EXPECT_EQ(test::TableTexts(tables[3]).front(),
              (std::vector<std::string>{"Return period P\n(years)", "Total depth H\n(mm)",
                                        "Average intensity i\n(L/(s·hm²))", "Peak intensity\n(L/(s·hm²))"}))
        << "each unit on a line of its own";

    EXPECT_EQ(TableFigures(english), TableFigures(chinese));
    EXPECT_EQ(Equations(english), Equations(chinese));
    // The loop below checks that each of the numbers (8) to (11) ends a paragraph.
    EXPECT_EQ(Equations(english).size(), 12u) << "the template's eight and the block method's four";
    std::string all;
    for (const std::string &text : test::BodyParagraphTexts(english.Body()))
        all += text + "\n";
    for (int n = 8; n <= 11; ++n)
        EXPECT_NE(all.find("(" + std::to_string(n) + ")\n"), std::string::npos) << "equation " << n;
}

TEST(EnglishWordTable, HeadersInEnglishAndTheTablesTexts)
{
    TRainfallPoints points;
    TExpressionObject model = test::StartUpModel();
    CalcChicagoRainModel(model, points, 4, false);
    // These options use another unit and a comma separator. The cells are compared with
    // TableCellText called with the same options, so the Word table must print each cell exactly
    // as that function does.
    const TTextOptions perHour{3, ',', TIntensityUnit::MmPerHour, TLanguage::English};
    TReadBack back(RainDataDocument(TPointsTable(points, perHour)).SaveToBytes());
    ExpectNoChinese(back);
    const auto texts = test::TableTexts(test::BodyTables(back.Body()).at(0));
    // The table has 122 rows: the header plus one row per point, which is why point k sits at row
    // k + 1.
    ASSERT_EQ(texts.size(), 122u);
    EXPECT_EQ(texts[0], (std::vector<std::string>{"Time (min)", "Intensity (mm/h)", "Cumulative depth (mm)"}));
    for (std::size_t k = 0; k < points.size(); ++k)
        EXPECT_EQ(texts[k + 1], (std::vector<std::string>{TableCellText(points[k], 0, perHour),
                                                          TableCellText(points[k], 1, perHour),
                                                          TableCellText(points[k], 2, perHour)}))
            << k;
}

TEST(EnglishWordTable, DefaultNames)
{
    TExpressionObject model = test::StartUpModel();
    EXPECT_EQ(WordDataDefaultName(model, '.', TLanguage::English), "Chicago storm data P=2yr T=120min r=0.4.docx");
    EXPECT_EQ(CalcBookDefaultName(model, '.', TLanguage::English),
              "Chicago storm calculation report P=2yr T=120min r=0.4.docx");
    // With a fractional return period and a comma separator, both 0.5 and r=0.4 take the comma in
    // the file name.
    model.Storm_RepeatYear = 0.5;
    EXPECT_EQ(CalcBookDefaultName(model, ',', TLanguage::English),
              "Chicago storm calculation report P=0,5yr T=120min r=0,4.docx");
}

} // namespace
} // namespace hyetra
