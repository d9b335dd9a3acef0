// The Word data export: the table's layout and texts, default names and the extension rule.
#include <gtest/gtest.h>

#include "DocxReadBack.h"
#include "core/RainModel.h"
#include "export/WordExport.h"

namespace hyetra {
namespace {

using test::TReadBack;

TEST(WordDataExport, TableOfTheDefaultModelsRows)
{
    // The temporary folder must end up holding only the saved document, with no other files left
    // beside it.
    test::TTempFolder folder;
    const std::string path = folder.Path() + "/data.docx";
    // A fixture table of 121 rows, whose rows the saved table must reproduce cell for cell.
    const test::TFixtureTable source = test::MinuteTable(121);
    SaveRainDataDocx(source, path);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"data.docx"});

    TReadBack back(test::FileBytes(path));
    const std::vector<pugi::xml_node> tables = test::BodyTables(back.Body());
    ASSERT_EQ(tables.size(), 1u);
    // The table is the whole content: nothing but the paragraph that must follow it.
    for (const std::string &text : test::BodyParagraphTexts(back.Body()))
        EXPECT_EQ(text, "");

    const auto texts = test::TableTexts(tables[0]);
    // A header row plus one row per source row: 1 + 121.
    ASSERT_EQ(texts.size(), 122u);
    EXPECT_EQ(texts[0], (std::vector<std::string>{"时间(min)", "降雨强度(mm/min)", "降雨总量(mm)"}));
    for (int k = 0; k < 121; ++k)
        EXPECT_EQ(texts[static_cast<std::size_t>(k) + 1], source.rows[static_cast<std::size_t>(k)]) << k;

    const char *const twips[] = {"2000", "3000", "3000"}; // 100, 150, 150 points
    int rowIndex = 0;
    for (pugi::xml_node row : tables[0].children("w:tr")) {
        int column = 0;
        for (pugi::xml_node cell : row.children("w:tc")) {
            const pugi::xml_node width = cell.child("w:tcPr").child("w:tcW");
            // "dxa" marks widths in twentieths of a point, the unit of the strings in twips.
            EXPECT_STREQ(width.attribute("w:type").value(), "dxa");
            EXPECT_STREQ(width.attribute("w:w").value(), twips[column]);
            const pugi::xml_node shading = cell.child("w:tcPr").child("w:shd");
            // Only the header row is shaded; data rows must carry no shading element at all.
            if (rowIndex == 0)
                EXPECT_STREQ(shading.attribute("w:fill").value(), "E0E0E0");
            else
                EXPECT_FALSE(shading) << rowIndex;
            ++column;
        }
        EXPECT_EQ(column, 3);
        ++rowIndex;
    }
    int gridColumn = 0;
    // The grid columns must list the same widths as the cells, or Word may lay the table out
    // differently.
    for (pugi::xml_node col : tables[0].child("w:tblGrid").children("w:gridCol"))
        EXPECT_STREQ(col.attribute("w:w").value(), twips[gridColumn++]);
    EXPECT_EQ(gridColumn, 3);
    // All four outer edges and both inner rule sets must be single lines.
    for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"})
        EXPECT_STREQ(tables[0].child("w:tblPr").child("w:tblBorders").child(side).attribute("w:val").value(),
                     "single")
            << side;
}

TEST(WordDataExport, CellTextsAreKeptAsTyped)
{
    test::TFixtureTable source;
    // XML-special characters, an already escaped "&amp;", a CDATA closer, an empty cell and a
    // comma must all come back exactly as given.
    source.rows = {{"00", "<&>\"", "]]> &amp;"}, {"01", "", "1,5"}};
    TDocxDocument doc = CreateNewDoc("");
    InsertRainDataTable(doc, source, "");
    TReadBack back(doc.SaveToBytes());
    const auto texts = test::TableTexts(test::BodyTables(back.Body()).at(0));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], source.rows[0]);
    EXPECT_EQ(texts[2], source.rows[1]);
}

TEST(WordDataExport, HeaderOnlyTableAndMissingPlaceholder)
{
    test::TFixtureTable empty;
    TDocxDocument doc = CreateNewDoc("");
    // With no rows the table keeps its header row only.
    InsertRainDataTable(doc, empty, "");
    TReadBack back(doc.SaveToBytes());
    EXPECT_EQ(test::TableTexts(test::BodyTables(back.Body()).at(0)).size(), 1u);

    TDocxDocument other = CreateNewDoc("");
    // A placeholder that is not in the document throws instead of inserting the table elsewhere.
    EXPECT_THROW(InsertRainDataTable(other, empty, "【*nowhere*】"), DocxError);
}

TEST(WordDataExport, CreateNewDocReportsAnUnreadableTemplate)
{
    try {
        CreateNewDoc("not a document");
        ADD_FAILURE() << "no exception";
    } catch (const DocxError &error) {
        // The error text must mention Word, whatever else it says.
        EXPECT_NE(std::string(error.what()).find("Word"), std::string::npos) << error.what();
    }
}

TEST(WordOutputNames, DefaultNames)
{
    TExpressionObject model;
    model.Storm_RepeatYear = 2;
    model.Storm_Time = 120;
    model.Storm_Percent = 0.4;
    // The name carries P, T and R; the second argument is the decimal separator used in the
    // numbers.
    EXPECT_EQ(WordDataDefaultName(model, '.'), "芝加哥雨型计算数据P=2年 T=120分 R=0.4.docx");
    EXPECT_EQ(CalcBookDefaultName(model, '.'), "芝加哥雨型计算书P=2年 T=120分 R=0.4.docx");
    model.Storm_RepeatYear = 0.5;
    model.Storm_Time = 1440;
    model.Storm_Percent = 0.375;
    // With ',' as separator, 0.5 and 0.375 are written as "0,5" and "0,375".
    EXPECT_EQ(WordDataDefaultName(model, ','), "芝加哥雨型计算数据P=0,5年 T=1440分 R=0,375.docx");
}

TEST(WordOutputNames, DocxExtensionRule)
{
    const struct {
        const char *path;
        const char *expected;
    } cases[] = {
        {"/home/u/data", "/home/u/data.docx"},
        {"/home/u/data.csv", "/home/u/data.docx"},
        {"/home/u/data.docx", "/home/u/data.docx"},
        {"/home/u/P=2 R=0.4", "/home/u/P=2 R=0.docx"},
        {"/home/u.v/data", "/home/u.v/data.docx"},
        {"/home/u/a.b.c", "/home/u/a.b.docx"},
        {"relative", "relative.docx"},
    };
    // Only a dot after the last slash starts an extension, and it is replaced: "P=2 R=0.4" loses
    // ".4", "a.b.c" loses only ".c", while the dot in "u.v" is part of a folder and left alone.
    for (const auto &c : cases)
        EXPECT_EQ(WithDocxExtension(c.path), c.expected) << c.path;
}

} // namespace
} // namespace hyetra
