// The calculation book: the template we carry and the book made from it.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "DocxReadBack.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/WordExport.h"

namespace hyetra {
namespace {

using test::TReadBack;

// The four marks BuildCalcBook must replace; the template holds each once.
const char *const Placeholders[] = {CalcBookParametersPlaceholder, CalcBookChartPlaceholder,
                                    CalcBookTablePlaceholder, CalcBookResultsPlaceholder};

// The start-up model, with the totals its hyetograph gives as a fixture.
TExpressionObject StartUpModel()
{
    // The start-up parameters; the total is a fixed value, and the average is it over the
    // 120-minute storm, 0.5053 mm/min at four decimals.
    TExpressionObject model;
    model.a1 = 9.5981;
    model.c = 0.846;
    model.b = 7;
    model.n = 0.656;
    model.LG_LN = 0;
    model.Storm_RepeatYear = 2;
    model.Storm_Time = 120;
    model.Storm_Percent = 0.4;
    model.Strom_Overall_Rainfall = 60.634473401080839;
    model.Strom_Average_Rainfall_Intensity = 60.634473401080839 / 120;
    return model;
}

std::size_t Occurrences(const std::string &text, const std::string &needle)
{
    // The search goes on from at + 1, so overlapping occurrences are counted too.
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

std::string AllParagraphText(pugi::xml_node body)
{
    std::string text;
    // .//w:p also reaches paragraphs inside tables, one line for each.
    for (pugi::xpath_node p : body.select_nodes(".//w:p"))
        text += test::ParagraphText(p.node()) + "\n";
    return text;
}

std::string MakeBook(const TTableSource &table, const std::string &chartPng, int precision = 4,
                     const std::string &templateBytes = CalcBookTemplateBytes())
{
    // The template is an argument so tests can build from an altered copy.
    TDocxDocument doc = CreateNewDoc(templateBytes);
    // Precision, then decimal separator.
    BuildCalcBook(doc, StartUpModel(), {precision, '.'}, chartPng, table);
    return doc.SaveToBytes();
}

TEST(CalcBookTemplate, CarriesItsPartsAndContent)
{
    TReadBack back(CalcBookTemplateBytes());
    for (const char *part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml",
                             "word/footer1.xml", "word/_rels/document.xml.rels", "word/settings.xml"})
        EXPECT_EQ(back.parts.count(part), 1u) << part;

    const std::vector<std::string> texts = test::BodyParagraphTexts(back.Body());
    EXPECT_EQ(texts.front(), "芝加哥雨型计算书");
    const std::string all = AllParagraphText(back.Body());
    for (const char *placeholder : Placeholders)
        EXPECT_EQ(Occurrences(all, placeholder), 1u) << placeholder;

    // The section headings and the closing six paragraphs, in order.
    const std::vector<std::string> expectedOrder = {
        "一、计算依据", "二、计算", "输入参数：", "暴雨强度公式", "【*输入的参数*】", "芝加哥雨型雨量过程曲线图：",
        "【*雨量过程曲线图*】", "雨量计算数据表格：", "【*雨量计算数据表格*】", "【*计算结果*】"};
    // The headings must occur in this order, with any paragraphs allowed between them; next counts
    // how many were found.
    std::size_t next = 0;
    for (const std::string &text : texts)
        if (next < expectedOrder.size() && text == expectedOrder[next])
            ++next;
    // std::min keeps the index inside the list for the message.
    EXPECT_EQ(next, expectedOrder.size()) << "stopped before " << expectedOrder[std::min(next, expectedOrder.size() - 1)];
    // The final six paragraphs must be exactly the last six expected, from the chart label to the
    // results mark.
    const auto last6 = std::vector<std::string>(texts.end() - 6, texts.end());
    EXPECT_EQ(last6, std::vector<std::string>(expectedOrder.end() - 6, expectedOrder.end()));
    EXPECT_NE(all.find("参考文献："), std::string::npos);

    // Seven numbered equations and the storm-intensity formula, all Office Math with fractions.
    for (int n = 1; n <= 7; ++n) {
        // The numbers use full-width parentheses.
        const std::string number = "（公式" + std::to_string(n) + "）";
        EXPECT_EQ(Occurrences(all, number), 1u) << number;
        // find_child looks only at the body's direct children.
        const pugi::xml_node paragraph = back.Body().find_child([&](pugi::xml_node p) {
            return test::ParagraphText(p).find(number) != std::string::npos;
        });
        EXPECT_TRUE(paragraph.child("m:oMath")) << number;
    }
    // Seven numbered equations plus the intensity formula make 8.
    EXPECT_EQ(test::CountElements(back.Body(), "m:oMath"), 8u);
    std::size_t withFraction = 0;
    for (pugi::xpath_node math : back.Body().select_nodes(".//m:oMath"))
        withFraction += math.node().select_node(".//m:f") ? 1 : 0;
    EXPECT_EQ(withFraction, 7u) << "all but formula 4 have fractions";
    // Six superscript elements in the template's equations.
    EXPECT_EQ(test::CountElements(back.Body(), "m:sSup"), 6u);

    // A4, with a footer that shows the page number.
    const pugi::xml_node section = back.Body().child("w:sectPr");
    // 11906 × 16838 twips is A4, 210 × 297 mm.
    EXPECT_STREQ(section.child("w:pgSz").attribute("w:w").value(), "11906");
    EXPECT_STREQ(section.child("w:pgSz").attribute("w:h").value(), "16838");
    // The footer is found through its relationship id, not by guessing the part name.
    const std::string footerId = section.child("w:footerReference").attribute("r:id").value();
    pugi::xml_document rels;
    ASSERT_TRUE(rels.load_string(back.parts["word/_rels/document.xml.rels"].c_str()));
    EXPECT_STREQ(rels.child("Relationships")
                     .find_child_by_attribute("Relationship", "Id", footerId.c_str())
                     .attribute("Target")
                     .value(),
                 "footer1.xml");
    pugi::xml_document footer;
    ASSERT_TRUE(footer.load_string(back.parts["word/footer1.xml"].c_str()));
    bool pageField = false;
    for (pugi::xpath_node instr : footer.select_nodes("//w:instrText"))
        pageField = pageField || std::string(instr.node().text().get()).find(" PAGE ") != std::string::npos;
    EXPECT_TRUE(pageField);
}

TEST(CalcBookTexts, ParametersAndResults)
{
    const TExpressionObject model = StartUpModel();
    EXPECT_EQ(CalcBookParametersText(model, '.'),
              "参数：A1=9.5981  c=0.846  b=7  n=0.656\r\n设计重现期：P=2年\r\n降雨历时：t=120min\r\n峰值比例：r=0.4");
    // A comma separator changes every decimal point in the text.
    EXPECT_EQ(CalcBookParametersText(model, ','),
              "参数：A1=9,5981  c=0,846  b=7  n=0,656\r\n设计重现期：P=2年\r\n降雨历时：t=120min\r\n峰值比例：r=0,4");
    // The logarithm choice is not part of the text.
    TExpressionObject natural = model;
    natural.LG_LN = 1;
    // The logarithm flag is the only field changed, and the text stays the same.
    EXPECT_EQ(CalcBookParametersText(natural, '.'), CalcBookParametersText(model, '.'));

    const struct {
        int precision;
        const char *expected;
    } cases[] = {
        {4, "累计降雨总量：60.6345 mm\r\n平均降雨强度：0.5053 mm/min"},
        {2, "累计降雨总量：60.63 mm\r\n平均降雨强度：0.51 mm/min"},
        {0, "累计降雨总量：61 mm\r\n平均降雨强度：1 mm/min"},
    };
    // The results are rounded to the precision: 60.6345 mm at 4 decimals, 61 at 0.
    for (const auto &c : cases)
        EXPECT_EQ(CalcBookResultsText(model, {c.precision, '.'}), c.expected) << c.precision;
}

TEST(CalcBook, EveryPlaceholderIsReplaced)
{
    // 121 rows of data give a book table of 122 rows with its header.
    const test::TFixtureTable table = test::MinuteTable(121);
    TReadBack back(MakeBook(table, test::MakePng(553, 400)));
    const std::string all = AllParagraphText(back.Body());
    for (const char *placeholder : Placeholders)
        EXPECT_EQ(all.find(placeholder), std::string::npos) << placeholder;
    for (const char *mark : {"【*", "*】"})
        EXPECT_EQ(all.find(mark), std::string::npos) << mark;

    const std::vector<std::string> texts = test::BodyParagraphTexts(back.Body());
    const std::vector<std::string> parameters = {"参数：A1=9.5981  c=0.846  b=7  n=0.656", "设计重现期：P=2年",
                                                 "降雨历时：t=120min", "峰值比例：r=0.4"};
    const auto at = std::search(texts.begin(), texts.end(), parameters.begin(), parameters.end());
    ASSERT_NE(at, texts.end());
    // The chart label comes right after the four parameter lines.
    EXPECT_EQ(*(at + 4), "芝加哥雨型雨量过程曲线图：");
    EXPECT_EQ(std::vector<std::string>(texts.end() - 2, texts.end()),
              (std::vector<std::string>{"累计降雨总量：60.6345 mm", "平均降雨强度：0.5053 mm/min"}));

    // The picture at its size, the table between its label and the results.
    const pugi::xml_node extent = back.Body().select_node(".//wp:extent").node();
    // 9525 EMU per pixel, i.e. 96 dots to the inch.
    EXPECT_EQ(extent.attribute("cx").as_llong(), 553LL * 9525);
    EXPECT_EQ(extent.attribute("cy").as_llong(), 400LL * 9525);
    const pugi::xml_node tableNode = test::BodyTables(back.Body()).at(0);
    EXPECT_EQ(test::TableTexts(tableNode).size(), 122u);
    EXPECT_EQ(test::ParagraphText(tableNode.previous_sibling()), "雨量计算数据表格：");
    EXPECT_EQ(test::ParagraphText(tableNode.next_sibling()), "累计降雨总量：60.6345 mm");
}

TEST(CalcBook, EmptyTableAndNoChart)
{
    // With no rows and no picture, every mark must still be replaced: no drawing, and a table
    // holding only its header.
    const test::TFixtureTable empty;
    TReadBack back(MakeBook(empty, "", 2));
    const std::string all = AllParagraphText(back.Body());
    for (const char *placeholder : Placeholders)
        EXPECT_EQ(all.find(placeholder), std::string::npos) << placeholder;
    EXPECT_EQ(test::CountElements(back.Body(), "w:drawing"), 0u);
    EXPECT_EQ(test::TableTexts(test::BodyTables(back.Body()).at(0)).size(), 1u);
    EXPECT_NE(all.find("累计降雨总量：60.63 mm"), std::string::npos);
}

// The template as a word processor might have saved it: runs split inside every placeholder.
TEST(CalcBook, PlaceholdersSplitOverRuns)
{
    auto parts = test::Unzip(CalcBookTemplateBytes());
    std::string &document = parts["word/document.xml"];
    for (const std::string placeholder : Placeholders) {
        const std::string run = "<w:r><w:t>" + placeholder + "</w:t></w:r>";
        const std::size_t at = document.find(run);
        ASSERT_NE(at, std::string::npos) << placeholder;
        // 【* takes 4 bytes and one Chinese character 3 more, so the cut falls between two
        // characters.
        const std::size_t half = std::string("【*").size() + 3; // inside the first Chinese word
        // A proofing mark and different run properties between the halves stop a plain text match
        // across them.
        const std::string split = "<w:r><w:t>" + placeholder.substr(0, half) +
                                  R"(</w:t></w:r><w:proofErr w:type="gramStart"/><w:r><w:rPr><w:color w:val="000000"/></w:rPr><w:t>)" +
                                  placeholder.substr(half) + "</w:t></w:r>";
        document.replace(at, run.size(), split);
    }
    std::vector<std::pair<std::string, std::string>> entries(parts.begin(), parts.end());
    const test::TFixtureTable table = test::MinuteTable(3);
    TReadBack back(MakeBook(table, test::MakePng(20, 10), 4, test::Zip(entries)));
    const std::string all = AllParagraphText(back.Body());
    for (const char *placeholder : Placeholders)
        EXPECT_EQ(all.find(placeholder), std::string::npos) << placeholder;
    EXPECT_NE(all.find("峰值比例：r=0.4"), std::string::npos);
    EXPECT_EQ(test::CountElements(back.Body(), "w:drawing"), 1u);
    // Three data rows plus the header.
    EXPECT_EQ(test::TableTexts(test::BodyTables(back.Body()).at(0)).size(), 4u);
}

TEST(CalcBook, TemplateWithoutAPlaceholderIsAnError)
{
    auto parts = test::Unzip(CalcBookTemplateBytes());
    std::string &document = parts["word/document.xml"];
    // With the chart mark replaced by plain text, building must throw a DocxError naming it.
    document.replace(document.find(CalcBookChartPlaceholder), std::string(CalcBookChartPlaceholder).size(), "图");
    std::vector<std::pair<std::string, std::string>> entries(parts.begin(), parts.end());
    try {
        MakeBook(test::MinuteTable(2), test::MakePng(20, 10), 4, test::Zip(entries));
        ADD_FAILURE() << "no exception";
    } catch (const DocxError &error) {
        EXPECT_NE(std::string(error.what()).find(CalcBookChartPlaceholder), std::string::npos) << error.what();
    }
}

std::string FindOnPath(const char *program)
{
    const char *path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    // <= lets the entry after the last colon be checked; empty entries are skipped rather than
    // taken as the current folder.
    while (start <= folders.size()) {
        std::size_t colon = folders.find(':', start);
        if (colon == std::string::npos)
            colon = folders.size();
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, colon - start)) / program;
        if (!folders.substr(start, colon - start).empty() && std::filesystem::exists(candidate))
            return candidate.string();
        // Past the end, start becomes size + 1 and the loop stops.
        start = colon + 1;
    }
    return {};
}

// A word processor opens the book: LibreOffice, when installed, converts it to PDF.
TEST(CalcBook, ConvertsToPdfWithLibreOffice)
{
    const std::string soffice = FindOnPath("soffice");
    if (soffice.empty())
        GTEST_SKIP() << "soffice is not installed";
    test::TTempFolder folder;
    const std::string book = folder.Path() + "/book.docx";
    TDocxDocument doc = CreateNewDoc(CalcBookTemplateBytes());
    BuildCalcBook(doc, StartUpModel(), {4, '.'}, test::MakePng(553, 400), test::MinuteTable(121));
    doc.SaveAs(book);
    // A profile inside the temporary folder keeps soffice away from the user's own profile.
    const std::string command = "'" + soffice + "' -env:UserInstallation=file://" + folder.Path() +
                                "/profile --headless --convert-to pdf --outdir '" + folder.Path() +
                                "' '" + book + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string pdf = test::FileBytes(folder.Path() + "/book.pdf");
    // A PDF of over 1000 bytes starting with "%PDF-" counts as converted.
    ASSERT_GT(pdf.size(), 1000u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
}

} // namespace
} // namespace hyetra
