// The package and its parts: a document opened blank or from a template, its parts parsed on
// first use, saved back into one archive; the body-level blocks. The document engine's other
// files reach the parts through TDocxDocument::Impl (DocxInternals.h).
#include "export/DocxInternals.h"

#include "core/FileIO.h"

namespace hyetra {

namespace docx_internals {

using pugi::xml_node;

namespace {

// Open looks in this part for the officeDocument relationship. When the part is absent, Open falls
// back to word/document.xml.
const char *const PackageRelsPart = "_rels/.rels";
// Serialize starts each rewritten part with this text, because the save itself is told to write no
// declaration.
const char *const XmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// The empty document that a blank document starts from.
const char *const BlankContentTypes =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>)"
    R"(<Override PartName="/word/fontTable.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml"/>)"
    R"(</Types>)";
// Its officeDocument relationship is the one Open follows to word/document.xml in a blank
// document.
const char *const BlankPackageRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";
// Relationships of word/document.xml, stored under the name RelationshipsPartOf gives for that
// part. The targets are relative to the word/ folder, so "styles.xml" resolves to word/styles.xml.
const char *const BlankDocumentRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable" Target="fontTable.xml"/>)"
    R"(</Relationships>)";
// A4 portrait with the usual Chinese margins (2.54 cm top and bottom, 3.17 cm left and right).
const char *const BlankDocument =
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body><w:p/>)"
    R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>)"
    R"(<w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" w:footer="992" w:gutter="0"/>)"
    R"(<w:cols w:space="425"/></w:sectPr></w:body></w:document>)";
// SimSun (宋体) for Chinese text, by its Latin name, which LibreOffice replaces with a free
// serif CJK face where SimSun is missing.
const char *const BlankStyles =
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr>)"
    R"(<w:rFonts w:ascii="Times New Roman" w:eastAsia="SimSun" w:hAnsi="Times New Roman" w:cs="Times New Roman"/>)"
    R"(<w:kern w:val="2"/><w:sz w:val="21"/><w:szCs w:val="21"/>)"
    R"(<w:lang w:val="en-US" w:eastAsia="zh-CN" w:bidi="ar-SA"/></w:rPr></w:rPrDefault>)"
    R"(<w:pPrDefault><w:pPr><w:jc w:val="both"/></w:pPr></w:pPrDefault></w:docDefaults>)"
    R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)"
    R"(<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont"><w:name w:val="Default Paragraph Font"/><w:uiPriority w:val="1"/><w:semiHidden/><w:unhideWhenUsed/></w:style>)"
    R"(<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:uiPriority w:val="99"/><w:semiHidden/><w:unhideWhenUsed/>)"
    R"(<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/>)"
    R"(<w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>)"
    R"(</w:styles>)";
const char *const BlankSettings =
    R"(<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:defaultTabStop w:val="420"/><w:characterSpacingControl w:val="compressPunctuation"/>)"
    R"(<w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>)"
    R"(</w:settings>)";
const char *const BlankFontTable =
    R"(<w:fonts xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:font w:name="Times New Roman"><w:panose1 w:val="02020603050405020304"/><w:charset w:val="00"/><w:family w:val="roman"/><w:pitch w:val="variable"/></w:font>)"
    R"(<w:font w:name="SimSun"><w:altName w:val="宋体"/><w:panose1 w:val="02010600030101010101"/><w:charset w:val="86"/><w:family w:val="auto"/><w:pitch w:val="variable"/></w:font>)"
    R"(</w:fonts>)";

} // namespace

namespace {

// Collects pugixml's output in memory. Each call to write appends to what the earlier calls wrote.
class TStringWriter : public pugi::xml_writer {
public:
    std::string bytes;
    void write(const void *data, std::size_t size) override
    {
        bytes.append(static_cast<const char *>(data), size);
    }
};

} // namespace

// Writes a parsed part back in UTF-8, whatever encoding it was read in, with no indentation
// (format_raw).
static std::string Serialize(const pugi::xml_document &xml)
{
    TStringWriter writer;
    // The declaration must be in the buffer before save runs, since the writer only appends after
    // it.
    writer.bytes = XmlDeclaration;
    xml.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

// parse_ws_pcdata_single keeps a whitespace-only text node when it is its element's only child, so
// a w:t holding a single space keeps its text. encoding_auto lets pugixml detect the encoding from
// the bytes.
static std::unique_ptr<pugi::xml_document> Parse(const std::string &name, const std::string &bytes)
{
    auto xml = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result =
        xml->load_buffer(bytes.data(), bytes.size(),
                         pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    // The part name, pugixml's description and the byte offset go into the error. Nothing is
    // cached for a part that fails.
    if (!result)
        throw NotADocument(TMessageId::DocxPartNotWellFormed,
                           {name, result.description(), std::to_string(result.offset)});
    // Held on the heap so that a reference returned by Xml keeps pointing at the same document as
    // the cache gains entries.
    return xml;
}

// The folder of a part name, trailing slash included: "word/document.xml" gives "word/", and a
// name with no slash gives an empty string.
std::string FolderOf(const std::string &part)
{
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target relative to `folder`, as a part name without a leading slash.
static std::string ResolvePart(const std::string &folder, const std::string &target)
{
    // A target with a leading slash ignores the folder. Otherwise the two are joined, so "word/"
    // plus "../media/a.png" gives "word/../media/a.png".
    const std::string joined = !target.empty() && target[0] == '/' ? target : folder + target;
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The <= makes the loop take the segment after the last slash, or the whole string when there
    // is none. An empty joined string yields one empty segment, which is skipped.
    while (start <= joined.size()) {
        std::size_t slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string segment = joined.substr(start, slash - start);
        // ".." drops the previous segment and does nothing at the top, so "word/../media/a.png"
        // becomes "media/a.png" and "../x" becomes "x". Empty and "." segments vanish, which
        // collapses doubled or leading slashes.
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string part;
    // Rejoined with single slashes and no leading slash, the form the names in parts take.
    for (const std::string &segment : segments)
        part += (part.empty() ? "" : "/") + segment;
    return part;
}

// "word/document.xml" gives "word/_rels/document.xml.rels", and a top-level "a.xml" gives
// "_rels/a.xml.rels".
std::string RelationshipsPartOf(const std::string &part)
{
    const std::string folder = FolderOf(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

} // namespace docx_internals

using namespace docx_internals;
using pugi::xml_node;

// Exact-name linear search over the stored parts; null when no part has that name.
TZipEntry *TDocxDocument::Impl::FindPart(const std::string &name)
{
    for (TZipEntry &part : parts)
        if (part.name == name)
            return &part;
    return nullptr;
}

// Parses a part on its first request and caches the tree. Later calls return that same tree, so
// edits made through one reference are seen by the next caller and by SaveToBytes. A name with no
// stored part throws DocxPartMissing.
pugi::xml_document &TDocxDocument::Impl::Xml(const std::string &name)
{
    // Once a name is cached, its raw bytes in parts are no longer read here.
    auto found = xml.find(name);
    if (found != xml.end())
        return *found->second;
    TZipEntry *part = FindPart(name);
    if (!part)
        throw NotADocument(TMessageId::DocxPartMissing, {name});
    auto parsed = Parse(name, part->bytes);
    // The reference is taken before ownership moves into the cache; the document object itself
    // stays where it is.
    pugi::xml_document &result = *parsed;
    xml.emplace(name, std::move(parsed));
    return result;
}

// Adds a part holding `empty` only when the name is neither stored nor cached, then parses it like
// any other part. For an existing part, `empty` is ignored, and it must itself be well-formed XML.
pugi::xml_document &TDocxDocument::Impl::XmlOrNew(const std::string &name, const char *empty)
{
    if (!FindPart(name) && xml.find(name) == xml.end())
        parts.push_back({name, empty});
    return Xml(name);
}

// Runs after parts is filled and before any edit: it parses the content types, finds the main part
// and sets body, which AppendBlock, ClearBody, Text and every range rely on.
void TDocxDocument::Impl::Open()
{
    if (!FindPart(ContentTypesPart))
        throw NotADocument(TMessageId::DocxPartMissing, {ContentTypesPart});
    // Parsed now so that a missing or malformed content types part fails at open rather than
    // later.
    Xml(ContentTypesPart);
    // Cleared so that the fallback below applies whenever no usable relationship is found.
    mainPart.clear();
    if (FindPart(PackageRelsPart)) {
        // The first relationship whose Type ends in /officeDocument and whose TargetMode is not
        // External wins. Its target resolves from the package root, so "/word/document.xml" gives
        // "word/document.xml".
        for (xml_node rel : Xml(PackageRelsPart).child("Relationships").children("Relationship"))
            if (EndsWith(rel.attribute("Type").value(), "/officeDocument") &&
                std::string_view(rel.attribute("TargetMode").value()) != "External") {
                mainPart = ResolvePart("", rel.attribute("Target").value());
                break;
            }
    }
    if (mainPart.empty())
        mainPart = "word/document.xml";
    xml_node root = Xml(mainPart).document_element();
    // The root must be named w:document with the w prefix bound to WordNamespace. A root that
    // binds the same namespace to another prefix fails the name test and is refused.
    if (!Is(root, "w:document") ||
        std::string_view(root.attribute("xmlns:w").value()) != WordNamespace)
        throw NotADocument(TMessageId::DocxNotABody, {mainPart});
    // Kept as a node of the cached tree; every body-level operation starts from it.
    body = root.child("w:body");
    if (!body)
        throw NotADocument(TMessageId::DocxNoBody, {mainPart});
}

// The body-level section properties stay last; new blocks go before them.
xml_node TDocxDocument::Impl::SectionProperties()
{
    // Non-empty only when the very last child of the body is a w:sectPr element. If a comment or
    // any other node follows it, the result is empty and AppendBlock appends at the end.
    return body.last_child().type() == pugi::node_element && Is(body.last_child(), "w:sectPr")
               ? body.last_child()
               : xml_node();
}

xml_node TDocxDocument::Impl::AppendBlock(const char *name)
{
    if (xml_node section = SectionProperties())
        return body.insert_child_before(name, section);
    return body.append_child(name);
}

// Removes every block of the body but its section properties.
void TDocxDocument::Impl::ClearBody()
{
    // Found before the loop so the section properties survive. With none found, every child is
    // removed, text and comments included.
    xml_node keep = SectionProperties();
    for (xml_node node = body.first_child(); node;) {
        // The sibling is taken before removal, since a removed node no longer links to the rest of
        // the body.
        xml_node next = node.next_sibling();
        if (node != keep)
            body.remove_child(node);
        node = next;
    }
}

// Page width less the left and right margins, with missing attributes read as 0. For the blank
// document, 11906 - 1800 - 1800 = 8306. A result of 720 or less, including 0 - 0 - 0 when there
// are no section properties, falls back to 9026.
long long TDocxDocument::Impl::TextWidthTwips()
{
    xml_node section = SectionProperties();
    const long long page = section.child("w:pgSz").attribute("w:w").as_llong(0);
    const long long left = section.child("w:pgMar").attribute("w:left").as_llong(0);
    const long long right = section.child("w:pgMar").attribute("w:right").as_llong(0);
    const long long width = page - left - right;
    return width > 720 ? width : 9026;
}

// Declares xmlns:prefix on the document root (the body's parent) when it is absent; an existing
// declaration with the same URI is left alone. If the prefix is already bound to another URI, it
// throws DocxPrefixTaken with `action` as the reason rather than rebinding it.
void TDocxDocument::Impl::EnsureRootNamespace(const char *prefix, const char *uri, TMessageId action)
{
    xml_node root = body.parent();
    const std::string name = std::string("xmlns:") + prefix;
    pugi::xml_attribute declared = root.attribute(name.c_str());
    if (!declared)
        root.append_attribute(name.c_str()) = uri;
    else if (std::string_view(declared.value()) != uri)
        throw DocxError({TMessageId::DocxPrefixTaken, {prefix}, {{action}}});
}

// Every paragraph in reading order, table cells included, followed by a carriage return.
// Paragraphs "a" and "b" give "a\rb\r", and an empty body gives "".
std::string TDocxDocument::Impl::Text()
{
    std::string text;
    for (xml_node paragraph : Paragraphs(body))
        text += ParagraphText(paragraph) + "\r";
    return text;
}

// A move-only handle over Impl. Its special members are defined here, where Impl is a complete
// type, as destroying a unique_ptr requires.
TDocxDocument::TDocxDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TDocxDocument::TDocxDocument(TDocxDocument &&) noexcept = default;
TDocxDocument &TDocxDocument::operator=(TDocxDocument &&) noexcept = default;
TDocxDocument::~TDocxDocument() = default;

// A minimal package held as text. Open parses the content types, the package relationships and the
// document at once; styles, settings and the font table stay as bytes until something asks for
// them.
TDocxDocument TDocxDocument::Blank()
{
    auto impl = std::make_unique<Impl>();
    impl->parts = {{ContentTypesPart, BlankContentTypes},
                   {PackageRelsPart, BlankPackageRels},
                   {"word/document.xml", BlankDocument},
                   {"word/_rels/document.xml.rels", BlankDocumentRels},
                   {"word/styles.xml", BlankStyles},
                   {"word/settings.xml", BlankSettings},
                   {"word/fontTable.xml", BlankFontTable}};
    impl->Open();
    return TDocxDocument(std::move(impl));
}

TDocxDocument TDocxDocument::FromBytes(std::string_view templateBytes)
{
    // Both reading the archive and Open can throw; a document is built around the Impl only after
    // Open succeeds.
    auto impl = std::make_unique<Impl>();
    impl->parts = ReadZipArchive(templateBytes);
    impl->Open();
    return TDocxDocument(std::move(impl));
}

TDocxDocument TDocxDocument::FromFile(const std::string &templatePath)
{
    // The template file is read with MaxDocxTotalBytes as its size limit.
    return FromBytes(ReadFileWhole(templatePath, MaxDocxTotalBytes));
}

// A range over the whole body, stamped with the document's current generation. CheckRange refuses
// the range once that generation no longer matches the document's.
TDocxRange TDocxDocument::Content()
{
    TDocxRange range;
    range.state_->doc = impl_.get();
    range.state_->generation = impl_->generation;
    range.state_->whole = true;
    return range;
}

// Parts keep their stored order, except that the content types part is written first. A part that
// was parsed is written from its tree through Serialize; one never parsed is copied as it was
// read.
std::string TDocxDocument::SaveToBytes() const
{
    std::vector<TZipEntry> entries;
    entries.reserve(impl_->parts.size());
    // The content types come first, as readers that stream the archive expect.
    for (int pass = 0; pass < 2; ++pass)
        for (const TZipEntry &part : impl_->parts) {
            // Pass 0 keeps only the content types part and pass 1 keeps every other part; the two
            // tests are compared as booleans.
            if ((part.name == ContentTypesPart) != (pass == 0))
                continue;
            auto parsed = impl_->xml.find(part.name);
            entries.push_back({part.name, parsed != impl_->xml.end() ? Serialize(*parsed->second)
                                                                     : part.bytes});
        }
    return WriteZipArchive(entries);
}

void TDocxDocument::SaveAs(const std::string &path) const
{
    // The whole archive is built in memory before the file is written.
    WriteFileWhole(path, SaveToBytes());
}

std::string TDocxDocument::Text() const { return impl_->Text(); }

} // namespace hyetra
