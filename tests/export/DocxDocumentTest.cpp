// The document engine: find, replace, pictures, tables, saving, and hostile input.
#include <gtest/gtest.h>

#include "DocxReadBack.h"
#include "core/FileIO.h"
#include "export/DocxDocument.h"

namespace hyetra {
namespace {

using test::TReadBack;

// Minimal content-types part: defaults for .rels and .xml, and the override that marks
// word/document.xml as the main document. The "no content types" case below leaves this part out.
const char *const ContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";
// Package relationships with the single officeDocument link to word/document.xml. The "no main
// part" case keeps this link but drops the part it points to.
const char *const PackageRels =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

// A .docx whose body is the given markup (followed by A4 section properties).
std::string DocxWithBody(const std::string &bodyXml)
{
    // The body markup goes before sectPr, so the section properties stay the body's last child,
    // which the replace and table tests check after saving.
    const std::string document =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
        bodyXml +
        R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:left="1800" w:right="1800"/></w:sectPr>)"
        R"(</w:body></w:document>)";
    // Only three parts are packed: no styles, footer or word/_rels/document.xml.rels. The engine
    // therefore has to create the relationships part the picture test reads back.
    return test::Zip({{"[Content_Types].xml", ContentTypes},
                      {"_rels/.rels", PackageRels},
                      {"word/document.xml", document}});
}

// Wraps text in one paragraph with a single run, and adds pPr only for a non-empty style. The text
// is not escaped, so any '<' or '&' in it becomes markup.
std::string Paragraph(const std::string &text, const std::string &style = "")
{
    const std::string properties =
        style.empty() ? "" : R"(<w:pPr><w:pStyle w:val=")" + style + R"("/></w:pPr>)";
    return "<w:p>" + properties + "<w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// Each case builds a fresh document and searches its whole content. The cases cover runs split by
// proof marks, bookmarks and a hyperlink, a table cell, a paragraph end, case folding and deleted
// revision text.
TEST(DocxFind, FindsTextAsAWordProcessorWould)
{
    struct Case {
        const char *what;
        std::string body;
        const char *needle;
        bool matchCase;
        bool found;
    };
    const Case cases[] = {
        {"in one run", Paragraph("Intro 【*X*】 outro"), "【*X*】", true, true},
        {"split over runs with other markup between",
         R"(<w:p><w:r><w:t>【*输入</w:t></w:r><w:proofErr w:type="spellStart"/>)"
         R"(<w:r><w:rPr><w:b/></w:rPr><w:t>的参</w:t></w:r><w:bookmarkStart w:id="0" w:name="a"/>)"
         R"(<w:hyperlink w:anchor="a"><w:r><w:t>数*】</w:t></w:r></w:hyperlink></w:p>)",
         "【*输入的参数*】", true, true},
        {"inside a table cell",
         "<w:tbl><w:tr><w:tc>" + Paragraph("cell 【*T*】") + "</w:tc></w:tr></w:tbl>" + Paragraph(""),
         "【*T*】", true, true},
        {"not across a paragraph end", Paragraph("【*A") + Paragraph("B*】"), "【*AB*】", true, false},
        {"case differs, match case", Paragraph("Rain Data"), "rain data", true, false},
        {"case differs, any case", Paragraph("Rain Data"), "rain data", false, true},
        {"deleted text is not text",
         R"(<w:p><w:del w:id="1" w:author="x"><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>)",
         "gone", true, false},
    };
    for (const Case &c : cases) {
        TDocxDocument doc = TDocxDocument::FromBytes(DocxWithBody(c.body));
        TDocxRange range = doc.Content();
        EXPECT_EQ(range.Find(c.needle, c.matchCase), c.found) << c.what;
        // Case-insensitive hits are not compared, because the found text keeps the document's own
        // case ("Rain Data") and would not equal the needle.
        if (c.found && c.matchCase) {
            EXPECT_EQ(range.Text(), c.needle) << c.what;
        }
    }
}

// Find narrows the range it is called on. After "ab" the range holds only the first "ab", so "b"
// is found inside it, but "ab " needs the following space, which lies outside and fails.
TEST(DocxFind, NarrowedRangeSearchesOnlyItself)
{
    TDocxDocument doc = TDocxDocument::FromBytes(DocxWithBody(Paragraph("ab ab")));
    TDocxRange range = doc.Content();
    ASSERT_TRUE(range.Find("ab", true));
    EXPECT_TRUE(range.Find("b", true));
    EXPECT_FALSE(range.Find("ab ", true));
}

// The placeholder is cleared and CRLF-separated lines are inserted after the empty range. This
// splits the host paragraph, so "before " joins the first line and " after" the last, while each
// new paragraph copies the Body style and each run the placeholder's bold.
TEST(DocxReplace, ReplacingKeepsTheRunAndParagraphFormatting)
{
    const std::string body =
        R"(<w:p><w:pPr><w:pStyle w:val="Body"/></w:pPr><w:r><w:t xml:space="preserve">before </w:t></w:r>)"
        R"(<w:r><w:rPr><w:b/></w:rPr><w:t>【*P*】</w:t></w:r><w:r><w:t xml:space="preserve"> after</w:t></w:r></w:p>)" +
        Paragraph("next");
    TDocxDocument doc = TDocxDocument::FromBytes(DocxWithBody(body));
    TDocxRange range = doc.Content();
    ASSERT_TRUE(range.Find("【*P*】", true));
    range.SetText("");
    // The trailing <&>\" checks that XML special characters are escaped when saved and come back
    // as literal text.
    range.InsertAfter("one\r\ntwo\r\nthree <&>\"");

    TReadBack back(doc.SaveToBytes());
    const std::vector<std::string> texts = test::BodyParagraphTexts(back.Body());
    EXPECT_EQ(texts, (std::vector<std::string>{"before one", "two", "three <&>\" after", "next"}));
    // Every new paragraph keeps the style; the inserted text keeps the placeholder's bold.
    std::vector<pugi::xml_node> paragraphs;
    for (pugi::xml_node p : back.Body().children("w:p"))
        paragraphs.push_back(p);
    // Only the first three paragraphs come from the split; the fourth, "next", was never touched.
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(paragraphs[i].child("w:pPr").child("w:pStyle").attribute("w:val").value(), "Body");
    for (const char *text : {"one", "two", "three <&>\""}) {
        // Finds the w:t holding exactly this line, then looks for bold in the properties of its
        // run, the w:t's parent.
        const auto t = back.Body().find_node([&](pugi::xml_node n) {
            return std::string_view(n.name()) == "w:t" && std::string_view(n.text().get()) == text;
        });
        ASSERT_TRUE(t) << text;
        EXPECT_TRUE(t.parent().child("w:rPr").child("w:b")) << text;
    }
}

// A lone "\n" also splits paragraphs, and Text reports each paragraph end as "\r". The range text
// leaves out the final mark, while the document's text ends with one.
TEST(DocxReplace, WholeContentAndSetText)
{
    TDocxDocument doc = TDocxDocument::FromBytes(DocxWithBody(Paragraph("a") + Paragraph("b")));
    TDocxRange range = doc.Content();
    range.SetText("x\ny");
    EXPECT_EQ(range.Text(), "x\ry");
    EXPECT_EQ(doc.Text(), "x\ry\r");
    // The section properties survive and stay last.
    TReadBack back(doc.SaveToBytes());
    EXPECT_STREQ(back.Body().last_child().name(), "w:sectPr");

    // A blank document's text comes back as one paragraph, so text appended to its whole content
    // starts no second paragraph.
    TDocxDocument other = TDocxDocument::Blank();
    TDocxRange all = other.Content();
    all.InsertAfter("appended");
    EXPECT_EQ(other.Text(), "appended\r");
}

// \x01 is a control character that XML 1.0 cannot hold, so it is dropped. \xff is not valid UTF-8
// and becomes U+FFFD (EF BF BD). The valid two-byte é passes through unchanged.
TEST(DocxReplace, TextThatXmlCannotCarryIsCleaned)
{
    TDocxDocument doc = TDocxDocument::Blank();
    TDocxRange range = doc.Content();
    range.SetText(std::string("a\x01") + "b\xff" + "c\xc3\xa9");
    TReadBack back(doc.SaveToBytes());
    EXPECT_EQ(test::BodyParagraphTexts(back.Body()).front(), "ab\xEF\xBF\xBD" "c\xc3\xa9");
}

// An edit through one range makes every other range over the document out of date. Both SetText
// and Find on second must then throw DocxError instead of acting on old positions.
TEST(DocxReplace, RangeIsOutOfDateAfterAnotherEdit)
{
    TDocxDocument doc = TDocxDocument::FromBytes(DocxWithBody(Paragraph("one two")));
    TDocxRange first = doc.Content();
    TDocxRange second = doc.Content();
    ASSERT_TRUE(first.Find("one", true));
    ASSERT_TRUE(second.Find("two", true));
    first.SetText("");
    EXPECT_THROW(second.SetText(""), DocxError);
    EXPECT_THROW(second.Find("two", true), DocxError);
}

// The picture replaces the found placeholder, which leaves the paragraph with no text. Its extent
// is in EMUs at 9525 per pixel (914400 per inch at 96 pixels per inch), so 553 x 400 pixels gives
// 5267325 x 3810000.
TEST(DocxPicture, EmbeddedAtItsPixelSize)
{
    TDocxDocument doc = TDocxDocument::FromBytes(DocxWithBody(
        R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:t>【*C*】</w:t></w:r></w:p>)"));
    TDocxRange range = doc.Content();
    ASSERT_TRUE(range.Find("【*C*】", true));
    const std::string png = test::MakePng(553, 400);
    range.InsertPicture(png);

    TReadBack back(doc.SaveToBytes());
    EXPECT_EQ(test::BodyParagraphTexts(back.Body()).front(), "");
    const pugi::xml_node extent = back.Body().select_node(".//wp:inline/wp:extent").node();
    ASSERT_TRUE(extent);
    EXPECT_EQ(extent.attribute("cx").as_llong(), 553LL * 9525);
    EXPECT_EQ(extent.attribute("cy").as_llong(), 400LL * 9525);

    // Follows the blip's r:embed id through the document relationships to the media part. It then
    // checks that the stored bytes equal the PNG and that a png default was added to the content
    // types.
    const std::string relId =
        back.Body().select_node(".//a:blip").node().attribute("r:embed").value();
    pugi::xml_document rels;
    ASSERT_TRUE(rels.load_string(back.parts["word/_rels/document.xml.rels"].c_str()));
    const pugi::xml_node rel =
        rels.child("Relationships").find_child_by_attribute("Relationship", "Id", relId.c_str());
    ASSERT_TRUE(rel) << relId;
    EXPECT_EQ(back.parts["word/" + std::string(rel.attribute("Target").value())], png);
    EXPECT_NE(back.parts["[Content_Types].xml"].find(R"(Extension="png")"), std::string::npos);
    // The picture is a child of the paragraph, so it keeps the paragraph's centring.
    EXPECT_TRUE(back.Body().child("w:p").select_node("w:r/w:drawing"));
}

// Bytes 0-7 of a PNG are the signature and bytes 12-15 the first chunk's type. Writing 'X' at byte
// 12 keeps the signature but breaks IHDR, and a 20-byte prefix ends inside that chunk.
TEST(DocxPicture, RejectsWhatIsNotAPng)
{
    const std::string png = test::MakePng(4, 3);
    std::string wrongChunk = png;
    wrongChunk[12] = 'X';
    for (const std::string &bytes : {std::string(), std::string("GIF89a"), png.substr(0, 20), wrongChunk}) {
        TDocxDocument doc = TDocxDocument::Blank();
        TDocxRange range = doc.Content();
        EXPECT_THROW(range.InsertPicture(bytes), DocxError);
    }
}

// The table takes the place of the whole paragraph that held the placeholder, and its neighbours
// keep their order. Afterwards the finding range is stale, and row 2 of a 2-row table is out of
// bounds; both throw DocxError.
TEST(DocxTable, TakesThePlaceholderParagraphsPlace)
{
    TDocxDocument doc = TDocxDocument::FromBytes(
        DocxWithBody(Paragraph("head") + Paragraph("【*T*】") + Paragraph("tail")));
    TDocxRange range = doc.Content();
    ASSERT_TRUE(range.Find("【*T*】", true));
    TDocxTable table = doc.AddTable(range, 2, 3);
    // Indices are zero-based (row, column), so (1, 2) is the last cell. Its CRLF text becomes two
    // paragraphs, which TableTexts reads back joined by "\n".
    table.SetCellText(1, 2, "x\r\ny");
    table.SetShading(0, 1, 0x123456);
    table.SetPreferredWidth(2, 150);
    EXPECT_THROW(range.SetText("stale"), DocxError);
    EXPECT_THROW(table.SetCellText(2, 0, "no such row"), DocxError);

    TReadBack back(doc.SaveToBytes());
    std::vector<std::string> order;
    for (pugi::xml_node block : back.Body().children())
        order.push_back(block.name() + std::string(":") +
                        (std::string_view(block.name()) == "w:p" ? test::ParagraphText(block) : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"w:p:head", "w:tbl:", "w:p:tail", "w:sectPr:"}));
    const pugi::xml_node tbl = test::BodyTables(back.Body()).front();
    EXPECT_EQ(test::TableTexts(tbl), (std::vector<std::vector<std::string>>{{"", "", ""}, {"", "", "x\ny"}}));
    // XPath counts from 1, so tr[1]/tc[2] is row 0, column 1 as shaded above. The fill is written
    // as six hex digits.
    EXPECT_STREQ(tbl.select_node("w:tr[1]/w:tc[2]/w:tcPr/w:shd").node().attribute("w:fill").value(), "123456");
    // 3000 is 150 x 20, because grid column widths are in twentieths of a point.
    EXPECT_STREQ(tbl.select_node("w:tblGrid/w:gridCol[3]").node().attribute("w:w").value(), "3000");
    // Every cell ends with a paragraph, as word processors require.
    for (pugi::xpath_node cell : tbl.select_nodes(".//w:tc"))
        EXPECT_STREQ(cell.node().last_child().name(), "w:p");
}

// Over the whole content, every old paragraph goes and an empty paragraph follows the table. With
// the placeholder at a paragraph's end, the text before it stays in that paragraph and the table
// and an empty paragraph follow.
TEST(DocxTable, AsTheWholeContentAndAtTheEnd)
{
    {
        TDocxDocument doc = TDocxDocument::FromBytes(DocxWithBody(Paragraph("old") + Paragraph("older")));
        TDocxRange range = doc.Content();
        doc.AddTable(range, 1, 1);
        TReadBack back(doc.SaveToBytes());
        std::vector<std::string> names;
        for (pugi::xml_node block : back.Body().children())
            names.push_back(block.name());
        // A paragraph follows the table: a body never ends with one.
        EXPECT_EQ(names, (std::vector<std::string>{"w:tbl", "w:p", "w:sectPr"}));
    }
    {
        TDocxDocument doc = TDocxDocument::FromBytes(DocxWithBody(Paragraph("text 【*T*】")));
        TDocxRange range = doc.Content();
        ASSERT_TRUE(range.Find("【*T*】", true));
        doc.AddTable(range, 1, 1);
        TReadBack back(doc.SaveToBytes());
        std::vector<std::string> names;
        for (pugi::xml_node block : back.Body().children())
            names.push_back(block.name());
        EXPECT_EQ(names, (std::vector<std::string>{"w:p", "w:tbl", "w:p", "w:sectPr"}));
        EXPECT_EQ(test::ParagraphText(back.Body().first_child()), "text ");
    }
}

// Every case must fail with a DocxError whose message contains "not a valid Word". Any other
// exception type escapes the catch and fails the test. "damaged" XORs one byte in the middle of a
// good archive, and "oversized" is one byte over MaxDocxPartBytes.
TEST(DocxOpen, MalformedInputThrowsWithAMessage)
{
    const std::string good = DocxWithBody(Paragraph("fine"));
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a zip", "this is plain text, not a document"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"damaged", flipped},
        {"no main part", test::Zip({{"[Content_Types].xml", ContentTypes}, {"_rels/.rels", PackageRels}})},
        {"no content types", test::Zip({{"word/document.xml", "<w:document/>"}})},
        {"broken XML", test::Zip({{"[Content_Types].xml", ContentTypes},
                                  {"_rels/.rels", PackageRels},
                                  {"word/document.xml", "<w:document><w:body></w:document>"}})},
        {"not a Word body", test::Zip({{"[Content_Types].xml", ContentTypes},
                                       {"_rels/.rels", PackageRels},
                                       {"word/document.xml", "<html><body/></html>"}})},
        {"oversized part", test::Zip({{"[Content_Types].xml", ContentTypes},
                                      {"_rels/.rels", PackageRels},
                                      {"word/document.xml", std::string(MaxDocxPartBytes + 1, ' ')}})},
    };
    for (const auto &c : cases) {
        try {
            TDocxDocument::FromBytes(c.bytes);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const DocxError &error) {
            EXPECT_NE(std::string(error.what()).find("not a valid Word"), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

// Saving twice to one path checks overwriting. The folder must then hold only out.docx, so no
// temporary file is left beside it, and FromFile must read the saved text back.
TEST(DocxSave, WritesWholeAndLeavesNoTemporaryFiles)
{
    test::TTempFolder folder;
    const std::string path = folder.Path() + "/out.docx";
    TDocxDocument doc = TDocxDocument::Blank();
    TDocxRange range = doc.Content();
    range.SetText("saved");
    doc.SaveAs(path);
    doc.SaveAs(path); // over an existing file
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.docx"});
    TReadBack back(test::FileBytes(path));
    EXPECT_EQ(test::BodyParagraphTexts(back.Body()).front(), "saved");
    // What we save, we read again.
    EXPECT_EQ(TDocxDocument::FromFile(path).Text(), "saved\r");

    // A target folder that does not exist makes SaveAs throw FileError, and the message has to
    // name the target path.
    try {
        doc.SaveAs(folder.Path() + "/missing/out.docx");
        ADD_FAILURE() << "no exception";
    } catch (const FileError &error) {
        EXPECT_NE(std::string(error.what()).find("missing/out.docx"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace hyetra
