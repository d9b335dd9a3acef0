/*
 * Holds a .docx package in memory, whether read from bytes, read from a file or built from a blank
 * template. Each part is kept as raw bytes and parsed into a pugixml tree on first use, and
 * SaveToBytes writes parsed parts back from their trees. TDocxDocument owns an Impl with the
 * parts, the parsed trees, the main part's name, its body node and a generation counter.
 * TDocxRange and TDocxTable keep raw node pointers plus the generation they were made at. An edit
 * that calls Changed() raises the generation, and CheckRange then refuses every other handle still
 * holding the old value. Text positions are UTF-8 byte offsets into a paragraph's joined w:t text,
 * and edits split runs and paragraphs as needed to reach them.
 */
#include "export/DocxDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <pugixml.hpp>

#include "core/FileIO.h"

namespace hyetra {

namespace {

using pugi::xml_node;

// Part names in the zip carry no leading slash, matching the names ResolvePart returns and those
// the blank package uses.
const char *const ContentTypesPart = "[Content_Types].xml";
const char *const PackageRelsPart = "_rels/.rels";
const char *const WordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char *const RelNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char *const WordDrawingNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char *const DrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char *const PictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char *const ImageRelType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// Prepended to every serialized part; Serialize tells pugixml to write no declaration of its own,
// so each part gets exactly this one.
const char *const XmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Each of these builders nests a specific reason under a general headline message; `args` fills
// the reason's placeholders.
DocxError CannotEdit(TMessageId reason) { return DocxError({TMessageId::DocxCannotEdit, {}, {{reason}}}); }

DocxError CannotInsertPicture(TMessageId reason, std::vector<std::string> args = {})
{
    return DocxError({TMessageId::DocxCannotInsertPicture, {}, {{reason, std::move(args)}}});
}

DocxError CannotInsertBlocks(TMessageId reason, std::vector<std::string> args = {})
{
    return DocxError({TMessageId::DocxCannotInsertBlocks, {}, {{reason, std::move(args)}}});
}

// 914400 English Metric Units to the inch; a pixel shown at 96 dpi is 0.75 points.
constexpr double EmuPerPoint = 12700;
// Example: a PNG 200 pixels wide is shown 150 points wide, which InsertPicture writes as 150 ×
// 12700 = 1905000 EMU.
constexpr double PointsPerPixel = 0.75;
// Cap on either dimension read from the PNG header; zero or larger sizes are refused before
// anything is changed.
constexpr std::uint32_t MaxPicturePixels = 100000;
// 22 × 72 = 1584 points; a shown width or height must lie in (0, 1584].
constexpr double MaxPicturePoints = 22 * 72; // the widest page a word processor takes
constexpr int MaxTableRows = 32767;
constexpr int MaxTableColumns = 63;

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
// The only package relationship points at word/document.xml, which Open then takes as the main
// part.
const char *const BlankPackageRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";
// Uses ids rId1 to rId3; AddImagePart takes the first unused rId number, so a picture added to a
// blank document gets rId4.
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
// Each part name listed here must match an Override in BlankContentTypes and a Target in
// BlankDocumentRels, or readers of the saved file will not find it.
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

// ---- markup helpers -------------------------------------------------------------------

bool Is(xml_node node, const char *name)
{
    // Compares the qualified name as written, prefix included, so the same namespace bound to
    // another prefix does not match; text and other non-element nodes never match.
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

bool EndsWith(std::string_view text, std::string_view tail)
{
    // Example: EndsWith("w:pPr", "Pr") is true; used for property elements and relationship types.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Pre-order walk without recursion, so deep markup cannot exhaust the stack.
xml_node NextNode(xml_node node, xml_node root, bool descend)
{
    // With descend false the node's children are skipped. Otherwise the walk climbs until it finds
    // a next sibling, stopping at `root` so it never leaves the subtree, and returns a null node
    // once the subtree is done.
    if (descend)
        if (xml_node child = node.first_child())
            return child;
    for (; node && node != root; node = node.parent())
        if (xml_node sibling = node.next_sibling())
            return sibling;
    return {};
}

std::string TextOf(xml_node t)
{
    // Only direct text and CDATA children count; any element nested inside the w:t adds nothing.
    std::string text;
    for (xml_node child = t.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return text;
}

void SetTextOf(xml_node t, std::string_view text)
{
    // Leaves a single text node, then marks the element xml:space="preserve" so leading and
    // trailing spaces survive; an existing xml:space attribute is kept as it is.
    while (xml_node child = t.first_child())
        t.remove_child(child);
    t.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    if (!t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
}

// The paragraphs of the body in reading order, table cells included; a paragraph's own
// nested content (text boxes) is not part of the body's text.
std::vector<xml_node> Paragraphs(xml_node body)
{
    // The walk enters every element other than a paragraph, so paragraphs inside tables, cells and
    // other wrappers are found in document order.
    std::vector<xml_node> result;
    for (xml_node node = body.first_child(); node;) {
        bool descend = node.type() == pugi::node_element;
        if (Is(node, "w:p")) {
            result.push_back(node);
            descend = false;
        }
        node = NextNode(node, body, descend);
    }
    return result;
}

// One w:t and the byte span its text takes in the paragraph text. Pieces follow each other without
// gaps, and an emptied w:t gives a zero-length piece at the offset where it stands.
struct TPiece {
    xml_node t;
    std::size_t start;
    std::size_t length;
};

// Markup whose text is not part of the paragraph's own text.
bool OutsideParagraphText(xml_node node)
{
    // A subtree whose root is one of these is skipped entirely when a paragraph's text is
    // collected.
    static const char *const names[] = {"w:p",         "w:drawing",  "w:pict",
                                        "w:object",    "w:del",      "w:moveFrom",
                                        "m:oMath",     "m:oMathPara", "mc:AlternateContent",
                                        "w:pPr",       "w:rPr"};
    for (const char *name : names)
        if (Is(node, name))
            return true;
    return false;
}

std::vector<TPiece> Pieces(xml_node paragraph, std::string *text = nullptr)
{
    // Offsets count UTF-8 bytes, not characters: "中a" gives 4. Wrappers not listed in
    // OutsideParagraphText, such as w:ins or w:hyperlink, are entered, so their w:t text counts.
    std::vector<TPiece> pieces;
    std::size_t at = 0;
    for (xml_node node = paragraph.first_child(); node;) {
        bool descend = node.type() == pugi::node_element;
        if (Is(node, "w:t")) {
            std::string piece = TextOf(node);
            pieces.push_back({node, at, piece.size()});
            at += piece.size();
            if (text)
                *text += piece;
            descend = false;
        } else if (descend && OutsideParagraphText(node)) {
            descend = false;
        }
        node = NextNode(node, paragraph, descend);
    }
    return pieces;
}

// The same walk as Pieces, keeping only the joined text.
std::string ParagraphText(xml_node paragraph)
{
    std::string text;
    Pieces(paragraph, &text);
    return text;
}

// The piece that text inserted at `offset` joins: a piece emptied at that place (where cleared
// text stood) first, else the piece that the offset ends or lies in. -1 when there is none.
int PieceAt(const std::vector<TPiece> &pieces, std::size_t offset)
{
    // Example: pieces "ab"[0,2), ""[2,2), "cd"[2,4) at offset 2. At i=0, found becomes 0 because 2
    // ≤ 0+2. At i=1, the empty piece starts at 2 and is returned. Without it the result would stay
    // 0, the end of "ab". An offset past every piece, or an empty list, gives -1.
    int found = -1;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TPiece &piece = pieces[i];
        if (piece.start > offset)
            break;
        if (piece.length == 0 && piece.start == offset)
            return static_cast<int>(i);
        if (found < 0 && offset <= piece.start + piece.length)
            found = static_cast<int>(i);
    }
    return found;
}

// Copies a node's attributes, leaving out the identities that must stay unique.
void CopyAttributes(xml_node from, xml_node to)
{
    // Skipping w14:paraId and w14:textId keeps a cloned paragraph or container from repeating its
    // original's ids.
    for (pugi::xml_attribute attribute : from.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "w14:paraId" || name == "w14:textId")
            continue;
        to.append_copy(attribute);
    }
}

xml_node PropertiesOf(xml_node node)
{
    for (xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) {
            if (EndsWith(child.name(), "Pr"))
                return child;
            return {};
        }
    return {};
}

// A copy of a container without its content: element name, attributes and properties.
xml_node ShallowCloneAfter(xml_node original)
{
    // The clone goes straight after the original in the same parent and holds only the copied
    // properties.
    xml_node clone = original.parent().insert_child_after(original.name(), original);
    CopyAttributes(original, clone);
    if (xml_node properties = PropertiesOf(original))
        clone.append_copy(properties);
    return clone;
}

// Moves `first` and all its following siblings to the end of `target`.
void MoveTail(xml_node first, xml_node target)
{
    // `next` is read before the move because append_move detaches `first` from its siblings.
    while (first) {
        xml_node next = first.next_sibling();
        target.append_move(first);
        first = next;
    }
}

// The run properties that text typed into an empty paragraph takes: those of its mark.
void CopyMarkProperties(xml_node paragraph, xml_node run)
{
    // Only the mark's w:rPr inside w:pPr is used. Revision children are stripped from the copy so
    // the new run does not take on the mark's revision markup.
    xml_node mark = paragraph.child("w:pPr").child("w:rPr");
    if (!mark)
        return;
    xml_node properties = run.prepend_copy(mark);
    for (const char *revision : {"w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rPrChange"})
        while (xml_node child = properties.child(revision))
            properties.remove_child(child);
}

// A new paragraph after `paragraph` with its formatting; a section break moves along, as it
// belongs to the paragraph that ends the section.
xml_node NewParagraphAfter(xml_node paragraph)
{
    // The copy keeps any w:sectPr while the original loses it, so exactly one of the two
    // paragraphs carries the section break.
    xml_node next = paragraph.parent().insert_child_after("w:p", paragraph);
    CopyAttributes(paragraph, next);
    if (xml_node properties = paragraph.child("w:pPr")) {
        next.append_copy(properties);
        if (xml_node section = properties.child("w:sectPr"))
            properties.remove_child(section);
    }
    return next;
}

// Splits the text piece's run (and the containers up to the paragraph) at byte `k` of the
// piece; returns the first node that belongs to the right-hand part, a direct child of
// `upTo`'s level (the run's parent when upTo is the run's parent).
xml_node SplitAt(const TPiece &piece, std::size_t k, xml_node upTo)
{
    // Example: "hello" in a run inside a hyperlink, with k=2 and upTo the paragraph. The w:t keeps
    // "he", and a copy holding "llo" goes right after it. The run is then cloned and "llo" moves
    // into the clone with any later run content. The hyperlink is cloned the same way, and the
    // hyperlink clone is returned. Reaching upTo's parent or a null parent throws, and content
    // controls are refused rather than split.
    const std::string text = TextOf(piece.t);
    xml_node right = piece.t.parent().insert_copy_after(piece.t, piece.t);
    SetTextOf(piece.t, std::string_view(text).substr(0, k));
    SetTextOf(right, std::string_view(text).substr(k));
    while (right.parent() != upTo) {
        xml_node container = right.parent();
        if (!container || container == upTo.parent())
            throw CannotEdit(TMessageId::DocxMarkupAroundText);
        if (Is(container, "w:sdtContent") || Is(container, "w:sdt"))
            throw CannotEdit(TMessageId::DocxTextInContentControl);
        xml_node clone = ShallowCloneAfter(container);
        MoveTail(right, clone);
        right = clone;
    }
    return right;
}

// Splits the paragraph at a text offset; returns the new paragraph holding what followed.
xml_node SplitParagraph(xml_node paragraph, std::size_t offset)
{
    // Example: "abcdef" at offset 3 leaves "abc" and moves "def" into the new paragraph. With no
    // piece at the offset, the new paragraph gets only the copied attributes and properties.
    const std::vector<TPiece> pieces = Pieces(paragraph);
    const int index = PieceAt(pieces, offset);
    xml_node next = NewParagraphAfter(paragraph);
    if (index < 0)
        return next;
    const TPiece &piece = pieces[static_cast<std::size_t>(index)];
    MoveTail(SplitAt(piece, offset - piece.start, paragraph), next);
    return next;
}

// Inserts one line of text (no line ends) at a text offset; returns the offset after it.
std::size_t InsertLine(xml_node paragraph, std::size_t offset, std::string_view line)
{
    // An empty line changes nothing and returns the offset unchanged.
    if (line.empty())
        return offset;
    const std::vector<TPiece> pieces = Pieces(paragraph);
    const int index = PieceAt(pieces, offset);
    // No piece at the offset: the line goes into a new run at the paragraph's end, formatted like
    // the paragraph mark. The return value is line.size(), which equals offset + size when the
    // offset is 0, as in an empty paragraph.
    if (index < 0) {
        xml_node run = paragraph.append_child("w:r");
        CopyMarkProperties(paragraph, run);
        SetTextOf(run.append_child("w:t"), line);
        return line.size();
    }
    // Otherwise the line is spliced into the existing w:t and takes its run's formatting. Example:
    // a piece "abc" starting at 10, offset 12, line "X" gives "abXc" and returns 13.
    const TPiece &piece = pieces[static_cast<std::size_t>(index)];
    std::string text = TextOf(piece.t);
    text.insert(offset - piece.start, line);
    SetTextOf(piece.t, text);
    return offset + line.size();
}

// `to` may be npos, meaning the end of the text; from ≥ to deletes nothing. Spans come from the
// untouched text, so trimming one piece does not shift the others. Example: pieces "ab"[0,2) and
// "cde"[2,5) with [1,3) become "a" and "de". Emptied pieces stay in place as zero-length pieces
// for PieceAt.
void DeleteText(xml_node paragraph, std::size_t from, std::size_t to)
{
    if (from >= to)
        return;
    for (const TPiece &piece : Pieces(paragraph)) {
        const std::size_t end = piece.start + piece.length;
        if (end <= from || piece.start >= to)
            continue;
        const std::size_t cutFrom = std::max(from, piece.start) - piece.start;
        const std::size_t cutTo = std::min(to, end) - piece.start;
        std::string text = TextOf(piece.t);
        text.erase(cutFrom, cutTo - cutFrom);
        SetTextOf(piece.t, text);
    }
}

// A paragraph with no text and nothing else a reader would see.
bool IsEmptyParagraph(xml_node paragraph)
{
    // Elements that are entered rather than judged. Any other element, such as w:tab or w:br
    // inside a run, makes the paragraph non-empty. So does a section break in w:pPr, which means
    // such a paragraph is never removed as empty.
    static const char *const harmless[] = {"w:r",           "w:proofErr", "w:bookmarkStart",
                                           "w:bookmarkEnd", "w:permStart", "w:permEnd",
                                           "w:lastRenderedPageBreak"};
    for (xml_node node = paragraph.first_child(); node;) {
        bool descend = node.type() == pugi::node_element;
        if (Is(node, "w:pPr")) {
            if (node.child("w:sectPr"))
                return false;
            descend = false;
        } else if (Is(node, "w:rPr")) {
            descend = false;
        } else if (Is(node, "w:t")) {
            if (!TextOf(node).empty())
                return false;
            descend = false;
        } else if (descend) {
            bool known = false;
            for (const char *name : harmless)
                known = known || Is(node, name);
            if (!known)
                return false;
        }
        node = NextNode(node, paragraph, descend);
    }
    return true;
}

// Text for the markup: invalid UTF-8 and characters XML cannot carry become U+FFFD;
// control characters other than tab and line ends are dropped.
std::string CleanText(std::string_view text)
{
    // ASCII controls other than tab, CR and LF are dropped. Lead bytes C2–DF, E0–EF and F0–F4
    // start 2-, 3- and 4-byte sequences, and each following byte must be 10xxxxxx. Overlong forms,
    // surrogates, values above 10FFFF and U+FFFE/U+FFFF are refused. A bad sequence gives one
    // U+FFFD and advances a single byte, so the next bytes are examined again: C0 80 becomes two
    // U+FFFD.
    static const char replacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte >= 0x20 || byte == '\t' || byte == '\r' || byte == '\n')
                out += static_cast<char>(byte);
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
            code = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            code = byte & 0x0F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            code = byte & 0x07;
        }
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid) {
            const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            valid = code >= smallest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
                    code != 0xFFFE && code != 0xFFFF;
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += replacement;
            ++i;
        }
    }
    return out;
}

// Lines of a text: "\r\n", "\r" and "\n" each end one.
std::vector<std::string> SplitLines(std::string_view text)
{
    // Always returns at least one line. "" gives {""}, "a\r\nb" gives {"a","b"}, and "a\n" gives
    // {"a",""}, so a trailing line end makes an empty last paragraph.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += ch;
        }
    }
    return lines;
}

// Without matchCase only ASCII A–Z fold; every other byte, multibyte UTF-8 included, must match
// exactly. A `from` past the end finds nothing on either path.
std::size_t FindText(std::string_view haystack, std::string_view needle, std::size_t from,
                     bool matchCase)
{
    if (matchCase)
        return haystack.find(needle, from);
    auto fold = [](char ch) {
        return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    };
    if (needle.size() > haystack.size())
        return std::string_view::npos;
    for (std::size_t at = from; at + needle.size() <= haystack.size(); ++at) {
        std::size_t k = 0;
        while (k < needle.size() && fold(haystack[at + k]) == fold(needle[k]))
            ++k;
        if (k == needle.size())
            return at;
    }
    return std::string_view::npos;
}

struct TPngSize {
    std::uint32_t width;
    std::uint32_t height;
};

// The file must start with the PNG signature, and its first chunk must be IHDR with length 13;
// width and height are the big-endian words at bytes 16 and 20. 33 bytes covers 8 of signature, 4
// of length, 4 of type, 13 of data and 4 of CRC, so every read stays in bounds. Chunk CRCs and the
// rest of the file are not checked.
TPngSize ReadPngSize(std::string_view png)
{
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k)
            value = (value << 8) | static_cast<unsigned char>(png[at + k]);
        return value;
    };
    if (png.size() < 33 || std::memcmp(png.data(), signature, sizeof signature) != 0 ||
        be32(8) != 13 || png.substr(12, 4) != "IHDR")
        throw CannotInsertPicture(TMessageId::DocxPictureNotPng);
    const TPngSize size{be32(16), be32(20)};
    if (size.width == 0 || size.height == 0 || size.width > MaxPicturePixels ||
        size.height > MaxPicturePixels)
        throw CannotInsertPicture(TMessageId::DocxPictureSizeUnusable);
    return size;
}

// Collects pugixml's serialized output in a string.
class TStringWriter : public pugi::xml_writer {
public:
    std::string bytes;
    void write(const void *data, std::size_t size) override
    {
        bytes.append(static_cast<const char *>(data), size);
    }
};

// format_raw adds no indentation or line breaks between elements, so text content is written
// exactly as held.
std::string Serialize(const pugi::xml_document &xml)
{
    TStringWriter writer;
    writer.bytes = XmlDeclaration;
    xml.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

// parse_ws_pcdata_single keeps a whitespace-only text node when it is its element's only child, so
// a w:t holding just a space keeps it. encoding_auto lets pugixml detect the part's encoding. A
// parse failure names the part, pugixml's description and the byte offset.
std::unique_ptr<pugi::xml_document> Parse(const std::string &name, const std::string &bytes)
{
    auto xml = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result =
        xml->load_buffer(bytes.data(), bytes.size(),
                         pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    if (!result)
        throw NotADocument(TMessageId::DocxPartNotWellFormed,
                           {name, result.description(), std::to_string(result.offset)});
    return xml;
}

// "word/document.xml" gives "word/"; a name with no slash gives "".
std::string FolderOf(const std::string &part)
{
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target relative to `folder`, as a part name without a leading slash.
std::string ResolvePart(const std::string &folder, const std::string &target)
{
    // A target starting with '/' is taken from the package root, others from `folder`. Empty and
    // "." segments are dropped, and ".." removes one but never climbs above the root. Examples:
    // "word/" + "../customXml/item1.xml" gives "customXml/item1.xml", and "/word/document.xml"
    // gives "word/document.xml". The loop runs while start ≤ size so the segment after the last
    // slash is kept.
    const std::string joined = !target.empty() && target[0] == '/' ? target : folder + target;
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string segment = joined.substr(start, slash - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string part;
    for (const std::string &segment : segments)
        part += (part.empty() ? "" : "/") + segment;
    return part;
}

// "word/document.xml" gives "word/_rels/document.xml.rels"; "a.xml" gives "_rels/a.xml.rels".
std::string RelationshipsPartOf(const std::string &part)
{
    const std::string folder = FolderOf(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

std::string Hex6(std::uint32_t rgb)
{
    // Writes the low 24 bits as six uppercase hex digits, filling from the right: 0x1F8 gives
    // "0001F8".
    static const char digits[] = "0123456789ABCDEF";
    std::string text(6, '0');
    for (int k = 5; k >= 0; --k) {
        text[static_cast<std::size_t>(k)] = digits[rgb & 0xF];
        rgb >>= 4;
    }
    return text;
}

} // namespace

// ---- the document -----------------------------------------------------------------------

struct TDocxDocument::Impl {
    // Every part in archive order with its bytes as read. Parts with a tree in `xml` are written
    // from that tree when saving, and the rest from these bytes.
    std::vector<TZipEntry> parts;
    // Trees parsed so far, keyed by part name; each sits behind a unique_ptr at a fixed address,
    // so node handles such as `body` stay valid as more parts are parsed.
    std::map<std::string, std::unique_ptr<pugi::xml_document>> xml;
    // Set by Open from the package relationships.
    std::string mainPart;
    xml_node body;
    // Raised by Changed(); ranges and tables compare their copy against it.
    std::uint64_t generation = 1;

    // Linear search by exact, case-sensitive name.
    TZipEntry *FindPart(const std::string &name)
    {
        for (TZipEntry &part : parts)
            if (part.name == name)
                return &part;
        return nullptr;
    }

    // Parses a part on first request and caches it, so later edits act on the same tree that
    // SaveToBytes serializes. A missing part gives DocxPartMissing, and malformed XML gives
    // DocxPartNotWellFormed.
    pugi::xml_document &Xml(const std::string &name)
    {
        auto found = xml.find(name);
        if (found != xml.end())
            return *found->second;
        TZipEntry *part = FindPart(name);
        if (!part)
            throw NotADocument(TMessageId::DocxPartMissing, {name});
        auto parsed = Parse(name, part->bytes);
        pugi::xml_document &result = *parsed;
        xml.emplace(name, std::move(parsed));
        return result;
    }

    // Adds `empty` as the part's bytes only when neither bytes nor a tree exist under that name,
    // then parses it like any other part.
    pugi::xml_document &XmlOrNew(const std::string &name, const char *empty)
    {
        if (!FindPart(name) && xml.find(name) == xml.end())
            parts.push_back({name, empty});
        return Xml(name);
    }

    // [Content_Types].xml must exist and parse. The main part is the target of the first
    // officeDocument relationship in _rels/.rels that is not External, or "word/document.xml" when
    // there is none. Its root must be w:document with the w prefix bound to the main namespace, so
    // a document using another prefix is refused.
    void Open()
    {
        if (!FindPart(ContentTypesPart))
            throw NotADocument(TMessageId::DocxPartMissing, {ContentTypesPart});
        Xml(ContentTypesPart);
        mainPart.clear();
        if (FindPart(PackageRelsPart)) {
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
        if (!Is(root, "w:document") ||
            std::string_view(root.attribute("xmlns:w").value()) != WordNamespace)
            throw NotADocument(TMessageId::DocxNotABody, {mainPart});
        body = root.child("w:body");
        if (!body)
            throw NotADocument(TMessageId::DocxNoBody, {mainPart});
    }

    // After this call, every handle still holding the old value is refused by CheckRange until it
    // takes the new one.
    void Changed() { ++generation; }

    // The body-level section properties stay last; new blocks go before them.
    xml_node SectionProperties() { return body.last_child().type() == pugi::node_element &&
                                              Is(body.last_child(), "w:sectPr")
                                          ? body.last_child()
                                          : xml_node(); }

    // New blocks go before a final w:sectPr so it stays last; with none they are appended.
    xml_node AppendBlock(const char *name)
    {
        if (xml_node section = SectionProperties())
            return body.insert_child_before(name, section);
        return body.append_child(name);
    }

    // Removes every block of the body but its section properties.
    void ClearBody()
    {
        // Only the body's last child can be kept, and only when it is a w:sectPr; `next` is read
        // before each removal.
        xml_node keep = SectionProperties();
        for (xml_node node = body.first_child(); node;) {
            xml_node next = node.next_sibling();
            if (node != keep)
                body.remove_child(node);
            node = next;
        }
    }

    // Page width minus the left and right margins of the final section, in twips; missing values
    // read as 0. A result of 720 or less, which includes no section at all, gives 9026. Example:
    // the blank A4 page gives 11906 − 1800 − 1800 = 8306.
    long long TextWidthTwips()
    {
        xml_node section = SectionProperties();
        const long long page = section.child("w:pgSz").attribute("w:w").as_llong(0);
        const long long left = section.child("w:pgMar").attribute("w:left").as_llong(0);
        const long long right = section.child("w:pgMar").attribute("w:right").as_llong(0);
        const long long width = page - left - right;
        return width > 720 ? width : 9026;
    }

    // Declares the prefix on the w:document root when it is missing. An existing declaration with
    // the same URI is accepted, while a different URI throws DocxPrefixTaken naming the prefix and
    // the action.
    void EnsureRootNamespace(const char *prefix, const char *uri, TMessageId action)
    {
        xml_node root = body.parent();
        const std::string name = std::string("xmlns:") + prefix;
        pugi::xml_attribute declared = root.attribute(name.c_str());
        if (!declared)
            root.append_attribute(name.c_str()) = uri;
        else if (std::string_view(declared.value()) != uri)
            throw DocxError({TMessageId::DocxPrefixTaken, {prefix}, {{action}}});
    }

    // Scans the main part's whole tree for wp:docPr ids and returns one more than the largest; an
    // id that is not a number counts as 0.
    unsigned NextDrawingId()
    {
        unsigned highest = 0;
        xml_node root = body.parent();
        for (xml_node node = root.first_child(); node;) {
            if (Is(node, "wp:docPr"))
                highest = std::max(highest, node.attribute("id").as_uint(0));
            node = NextNode(node, root, node.type() == pugi::node_element);
        }
        return highest + 1;
    }

    // Stores the picture as a new part and returns its relationship id and part name.
    std::pair<std::string, std::string> AddImagePart(std::string_view png)
    {
        // Candidates are media/image1.png, image2.png and so on, under the main part's folder; the
        // first name with no part wins. Example: with word/media/image1.png present, the result is
        // "media/image2.png", stored as "word/media/image2.png".
        const std::string folder = FolderOf(mainPart);
        std::string media;
        for (unsigned n = 1;; ++n) {
            media = "media/image" + std::to_string(n) + ".png";
            if (!FindPart(folder + media))
                break;
        }
        // The main part's relationships part is created empty when the package has none.
        xml_node rels =
            XmlOrNew(RelationshipsPartOf(mainPart),
                     R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"/>)")
                .child("Relationships");
        if (!rels)
            throw NotADocument(TMessageId::DocxRelationshipsUnreadable);
        std::string id;
        // First unused rId number: in a blank document rId1 to rId3 are taken, so the picture gets
        // rId4.
        for (unsigned n = 1;; ++n) {
            id = "rId" + std::to_string(n);
            if (!rels.find_child_by_attribute("Relationship", "Id", id.c_str()))
                break;
        }
        xml_node rel = rels.append_child("Relationship");
        rel.append_attribute("Id") = id.c_str();
        rel.append_attribute("Type") = ImageRelType;
        rel.append_attribute("Target") = media.c_str();

        // A png Default is added unless some Default extension already matches case-insensitively;
        // it is prepended to the Types element.
        xml_node types = Xml(ContentTypesPart).child("Types");
        bool known = false;
        for (xml_node def : types.children("Default")) {
            std::string extension = def.attribute("Extension").value();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            known = known || extension == "png";
        }
        if (!known) {
            xml_node def = types.prepend_child("Default");
            def.append_attribute("Extension") = "png";
            def.append_attribute("ContentType") = "image/png";
        }
        // The picture is stored as raw bytes and written back as is; it never gets a tree in
        // `xml`.
        parts.push_back({folder + media, std::string(png)});
        return {id, media};
    }

    // Every paragraph, the last included, is followed by "\r", and each table cell paragraph is a
    // line of its own.
    std::string Text()
    {
        std::string text;
        for (xml_node paragraph : Paragraphs(body))
            text += ParagraphText(paragraph) + "\r";
        return text;
    }
};

// The special members are defined here, where Impl is a complete type.
TDocxDocument::TDocxDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TDocxDocument::TDocxDocument(TDocxDocument &&) noexcept = default;
TDocxDocument &TDocxDocument::operator=(TDocxDocument &&) noexcept = default;
TDocxDocument::~TDocxDocument() = default;

// Builds the package from the blank parts in memory and validates it through the same Open as a
// loaded file.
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

// The zip reader applies its entry and size caps before Open validates the parts.
TDocxDocument TDocxDocument::FromBytes(std::string_view templateBytes)
{
    auto impl = std::make_unique<Impl>();
    impl->parts = ReadZipArchive(templateBytes);
    impl->Open();
    return TDocxDocument(std::move(impl));
}

// The file read is capped at MaxDocxTotalBytes before the zip reader applies its own caps.
TDocxDocument TDocxDocument::FromFile(const std::string &templatePath)
{
    return FromBytes(ReadFileWhole(templatePath, MaxDocxTotalBytes));
}

// A whole-body range holds no node pointers; only whole_ and the current generation are set.
TDocxRange TDocxDocument::Content()
{
    TDocxRange range;
    range.doc_ = impl_.get();
    range.generation_ = impl_->generation;
    range.whole_ = true;
    return range;
}

// The first pass emits only [Content_Types].xml and the second all other parts in stored order.
// Parsed parts are serialized again with the XML declaration, and the others keep their original
// bytes. The document and its generation are left unchanged.
std::string TDocxDocument::SaveToBytes() const
{
    std::vector<TZipEntry> entries;
    entries.reserve(impl_->parts.size());
    // The content types come first, as readers that stream the archive expect.
    for (int pass = 0; pass < 2; ++pass)
        for (const TZipEntry &part : impl_->parts) {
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
    WriteFileWhole(path, SaveToBytes());
}

std::string TDocxDocument::Text() const { return impl_->Text(); }

// Only complete m:t texts match, byte for byte. After a rewrite the walk enters the node's new
// text child, which is not m:t, so it is not counted again.
int TDocxDocument::ReplaceEquationText(std::string_view from, std::string_view to)
{
    int replaced = 0;
    const xml_node body = impl_->body;
    for (xml_node node = body.first_child(); node; node = NextNode(node, body, node.type() == pugi::node_element)) {
        if (!Is(node, "m:t") || TextOf(node) != from)
            continue;
        while (xml_node child = node.first_child())
            node.remove_child(child);
        node.append_child(pugi::node_pcdata).set_value(std::string(to).c_str());
        ++replaced;
    }
    return replaced;
}

// ---- ranges -----------------------------------------------------------------------------

namespace {

// A paragraph and a byte offset into its text, as Pieces counts it.
struct TPosition {
    xml_node paragraph;
    std::size_t offset;
};

// A default-made handle (null doc) or one whose generation is stale is refused with
// DocxRangeInvalid.
void CheckRange(const TDocxDocument::Impl *doc, std::uint64_t generation)
{
    if (!doc || generation != doc->generation)
        throw CannotEdit(TMessageId::DocxRangeInvalid);
}

// A paragraph no longer in the body's paragraph list makes the range invalid.
std::size_t IndexOf(const std::vector<xml_node> &paragraphs, xml_node paragraph)
{
    const auto found = std::find(paragraphs.begin(), paragraphs.end(), paragraph);
    if (found == paragraphs.end())
        throw CannotEdit(TMessageId::DocxRangeInvalid);
    return static_cast<std::size_t>(found - paragraphs.begin());
}

} // namespace

// Searches paragraph by paragraph, so a match never spans paragraphs. In a partial range the first
// paragraph is searched from startOffset, and a match in the last must end by endOffset. On
// success the range shrinks to the match, so the next Find searches only inside it. Empty text
// returns false and leaves the range unchanged. Example: "a cat sat" with "at" gives offsets 3 to
// 5.
bool TDocxRange::Find(std::string_view text, bool matchCase)
{
    CheckRange(doc_, generation_);
    if (text.empty())
        return false;
    const std::vector<xml_node> paragraphs = Paragraphs(doc_->body);
    std::size_t first = 0;
    std::size_t last = paragraphs.size();
    if (!whole_) {
        first = IndexOf(paragraphs, xml_node(startParagraph_));
        last = IndexOf(paragraphs, xml_node(endParagraph_)) + 1;
    }
    for (std::size_t i = first; i < last; ++i) {
        const std::string paragraphText = ParagraphText(paragraphs[i]);
        const std::size_t from = (!whole_ && i == first) ? startOffset_ : 0;
        const std::size_t to = (!whole_ && i + 1 == last) ? endOffset_ : paragraphText.size();
        const std::size_t at = FindText(paragraphText, text, from, matchCase);
        if (at != std::string::npos && at + text.size() <= to) {
            whole_ = false;
            startParagraph_ = endParagraph_ = paragraphs[i].internal_object();
            startOffset_ = at;
            endOffset_ = at + text.size();
            return true;
        }
    }
    return false;
}

namespace {

// Removes a range's text and returns where it stood.
TPosition ClearRange(TDocxDocument::Impl &doc, bool whole, xml_node start, std::size_t startOffset,
                     xml_node end, std::size_t endOffset)
{
    // The whole body is emptied except its final w:sectPr, and one new empty paragraph gives the
    // position at offset 0.
    if (whole) {
        doc.ClearBody();
        return {doc.AppendBlock("w:p"), 0};
    }
    // Within one paragraph only the bytes between the offsets are removed.
    if (start == end) {
        DeleteText(start, startOffset, endOffset);
        return {start, startOffset};
    }
    // The two paragraphs must share a parent; a range from body text into a table cell, or across
    // cells, throws DocxRangeCrossesTable.
    if (start.parent() != end.parent())
        throw CannotEdit(TMessageId::DocxRangeCrossesTable);
    // The start keeps its text before startOffset and the end keeps its text after endOffset,
    // while every sibling in between, tables included, is removed.
    DeleteText(start, startOffset, std::string::npos);
    DeleteText(end, 0, endOffset);
    for (xml_node node = start.next_sibling(); node && node != end;) {
        xml_node next = node.next_sibling();
        start.parent().remove_child(node);
        node = next;
    }
    // The joined paragraph ends where the end paragraph ended, section break included.
    if (xml_node section = end.child("w:pPr").child("w:sectPr")) {
        xml_node properties = start.child("w:pPr");
        if (!properties)
            properties = start.prepend_child("w:pPr");
        properties.append_copy(section);
    }
    // Everything in the end paragraph but its w:pPr moves into the start paragraph, which keeps
    // its own properties, and the end paragraph is dropped. Example: "abc" from offset 1 through
    // "xyz" up to offset 2 gives "az" at offset 1.
    xml_node tail = end.first_child();
    if (Is(tail, "w:pPr"))
        tail = tail.next_sibling();
    MoveTail(tail, start);
    end.parent().remove_child(end);
    return {start, startOffset};
}

// The first line goes in at the position, and each later line starts a new paragraph split at the
// current offset, so text after the position ends up after the last line. Example: "ab" at offset
// 1 with "X\nY" gives "aX" and "Yb", returning the second paragraph at offset 1.
TPosition InsertLines(TPosition at, std::string_view text)
{
    const std::vector<std::string> lines = SplitLines(CleanText(text));
    at.offset = InsertLine(at.paragraph, at.offset, lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        at.paragraph = SplitParagraph(at.paragraph, at.offset);
        at.offset = InsertLine(at.paragraph, 0, lines[i]);
    }
    return at;
}

} // namespace

// Afterwards the range covers exactly the inserted text, from the old start position to the end of
// the last line, even if it covered the whole body before.
void TDocxRange::SetText(std::string_view text)
{
    CheckRange(doc_, generation_);
    const TPosition at = ClearRange(*doc_, whole_, xml_node(startParagraph_), startOffset_,
                                    xml_node(endParagraph_), endOffset_);
    const TPosition after = InsertLines(at, text);
    doc_->Changed();
    generation_ = doc_->generation;
    whole_ = false;
    startParagraph_ = at.paragraph.internal_object();
    startOffset_ = at.offset;
    endParagraph_ = after.paragraph.internal_object();
    endOffset_ = after.offset;
}

// For the whole body, text goes at the end of the last paragraph when that is a direct body child;
// if the last paragraph is inside a table, or there is none, a new empty paragraph is added first.
// A whole range stays whole, while a partial range grows to end after the new text.
void TDocxRange::InsertAfter(std::string_view text)
{
    CheckRange(doc_, generation_);
    TPosition at{xml_node(endParagraph_), endOffset_};
    if (whole_) {
        const std::vector<xml_node> paragraphs = Paragraphs(doc_->body);
        xml_node last = paragraphs.empty() ? xml_node() : paragraphs.back();
        if (!last || last.parent() != doc_->body)
            last = doc_->AppendBlock("w:p");
        at = {last, ParagraphText(last).size()};
    }
    const TPosition after = InsertLines(at, text);
    doc_->Changed();
    generation_ = doc_->generation;
    if (!whole_) {
        endParagraph_ = after.paragraph.internal_object();
        endOffset_ = after.offset;
    }
}

// Shows the picture at its pixel size taken at 96 dpi: 640 × 480 pixels becomes 480 × 360 points.
void TDocxRange::InsertPicture(std::string_view pngBytes)
{
    const TPngSize size = ReadPngSize(pngBytes);
    InsertPicture(pngBytes, {size.width * PointsPerPixel, size.height * PointsPerPixel});
}

void TDocxRange::InsertPicture(std::string_view pngBytes, TPictureSize shown)
{
    CheckRange(doc_, generation_);
    // Checked again here so that bad bytes throw before anything is changed.
    ReadPngSize(pngBytes);
    // Written as a negation so that a NaN size fails too.
    if (!(shown.widthPoints > 0 && shown.widthPoints <= MaxPicturePoints && shown.heightPoints > 0 &&
          shown.heightPoints <= MaxPicturePoints))
        throw CannotInsertPicture(TMessageId::DocxPictureCannotBeShown,
                                  {std::to_string(shown.widthPoints), std::to_string(shown.heightPoints)});
    // Declared once on the root, as word processors write them.
    for (const auto &[prefix, uri] : {std::pair{"r", RelNamespace}, std::pair{"wp", WordDrawingNamespace},
                                      std::pair{"a", DrawingNamespace}, std::pair{"pic", PictureNamespace}})
        doc_->EnsureRootNamespace(prefix, uri, TMessageId::DocxActionInsertPicture);
    // The range's text is removed and the range collapses to an empty range at the insertion
    // point; the picture itself adds no text.
    TPosition at = ClearRange(*doc_, whole_, xml_node(startParagraph_), startOffset_,
                                    xml_node(endParagraph_), endOffset_);
    doc_->Changed();
    generation_ = doc_->generation;
    whole_ = false;
    startParagraph_ = endParagraph_ = at.paragraph.internal_object();
    startOffset_ = endOffset_ = at.offset;

    // The picture's run goes where the text stood, with that text's formatting.
    xml_node run;
    const std::vector<TPiece> pieces = Pieces(at.paragraph);
    const int index = PieceAt(pieces, at.offset);
    // With no text piece at the position, the picture's run is appended at the paragraph's end
    // without formatting.
    if (index < 0) {
        run = at.paragraph.append_child("w:r");
    } else {
        const TPiece &piece = pieces[static_cast<std::size_t>(index)];
        xml_node textRun = piece.t.parent();
        if (!Is(textRun, "w:r"))
            throw CannotInsertPicture(TMessageId::DocxMarkupAroundText);
        // The text run is split within its own parent at the position, and the picture's run goes
        // between the halves with a copy of the run's w:rPr. Example: run "abcd" at offset 2
        // becomes "ab", the picture run, then "cd". A w:t whose parent is not a w:r is refused.
        SplitAt(piece, at.offset - piece.start, textRun.parent());
        run = textRun.parent().insert_child_after("w:r", textRun);
        if (xml_node properties = textRun.child("w:rPr"))
            run.append_copy(properties);
    }

    // Taken before the drawing exists, so it is above every docPr id already in the main part.
    const unsigned id = doc_->NextDrawingId();
    const auto [relId, media] = doc_->AddImagePart(pngBytes);
    // Rounded to whole EMU: 150.5 points gives 1911350.
    const std::string cx = std::to_string(std::llround(shown.widthPoints * EmuPerPoint));
    const std::string cy = std::to_string(std::llround(shown.heightPoints * EmuPerPoint));
    const std::string name = "Picture " + std::to_string(id);

    // An inline drawing with no spacing around it. The same cx/cy go in both wp:extent and
    // a:xfrm/a:ext, the aspect ratio is locked, and a:blip's r:embed links to the relationship
    // that AddImagePart just added.
    xml_node drawing = run.append_child("w:drawing");
    xml_node inline_ = drawing.append_child("wp:inline");
    for (const char *distance : {"distT", "distB", "distL", "distR"})
        inline_.append_attribute(distance) = "0";
    xml_node extent = inline_.append_child("wp:extent");
    extent.append_attribute("cx") = cx.c_str();
    extent.append_attribute("cy") = cy.c_str();
    xml_node effect = inline_.append_child("wp:effectExtent");
    for (const char *side : {"l", "t", "r", "b"})
        effect.append_attribute(side) = "0";
    xml_node docPr = inline_.append_child("wp:docPr");
    docPr.append_attribute("id") = id;
    docPr.append_attribute("name") = name.c_str();
    xml_node locks = inline_.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks");
    locks.append_attribute("noChangeAspect") = "1";
    xml_node graphic = inline_.append_child("a:graphic");
    xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = PictureNamespace;
    xml_node pic = data.append_child("pic:pic");
    xml_node nv = pic.append_child("pic:nvPicPr");
    xml_node cNvPr = nv.append_child("pic:cNvPr");
    cNvPr.append_attribute("id") = "0";
    // The file name after the last slash, such as "image2.png".
    cNvPr.append_attribute("name") = media.substr(media.rfind('/') + 1).c_str();
    nv.append_child("pic:cNvPicPr");
    xml_node fill = pic.append_child("pic:blipFill");
    fill.append_child("a:blip").append_attribute("r:embed") = relId.c_str();
    fill.append_child("a:stretch").append_child("a:fillRect");
    xml_node shape = pic.append_child("pic:spPr");
    xml_node transform = shape.append_child("a:xfrm");
    xml_node offset = transform.append_child("a:off");
    offset.append_attribute("x") = "0";
    offset.append_attribute("y") = "0";
    xml_node ext = transform.append_child("a:ext");
    ext.append_attribute("cx") = cx.c_str();
    ext.append_attribute("cy") = cy.c_str();
    xml_node geometry = shape.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
}

// Sets w:pStyle on every paragraph the range touches, and for the whole range on every paragraph
// in the body, cells included. An existing style is overwritten. The id is cleaned like text but
// not checked against the styles part.
void TDocxRange::SetParagraphStyle(std::string_view styleId)
{
    CheckRange(doc_, generation_);
    const std::string style = CleanText(styleId);
    std::vector<xml_node> paragraphs = Paragraphs(doc_->body);
    if (!whole_) {
        const std::size_t first = IndexOf(paragraphs, xml_node(startParagraph_));
        const std::size_t last = IndexOf(paragraphs, xml_node(endParagraph_));
        paragraphs = std::vector<xml_node>(paragraphs.begin() + static_cast<std::ptrdiff_t>(first),
                                           paragraphs.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    }
    for (xml_node paragraph : paragraphs) {
        xml_node properties = paragraph.child("w:pPr");
        if (!properties)
            properties = paragraph.prepend_child("w:pPr");
        xml_node styleNode = properties.child("w:pStyle");
        if (!styleNode) {
            // The style comes first among the paragraph's properties.
            styleNode = properties.prepend_child("w:pStyle");
            styleNode.append_attribute("w:val");
        }
        styleNode.attribute("w:val") = style.c_str();
    }
    doc_->Changed();
    generation_ = doc_->generation;
}

// The root's name is not checked, only its children and namespace declarations. Every xmlns:
// prefix on it goes to the document root, and a conflicting binding throws. The fragment must
// declare w itself with the main namespace.
void TDocxRange::InsertBlocksAfter(std::string_view fragmentXml)
{
    CheckRange(doc_, generation_);
    pugi::xml_document fragment;
    const pugi::xml_parse_result parsed =
        fragment.load_buffer(fragmentXml.data(), fragmentXml.size(),
                             pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    if (!parsed)
        throw CannotInsertBlocks(TMessageId::DocxBlocksNotWellFormed, {parsed.description()});
    // Whitespace between blocks is not kept by the parser, so an indented fragment passes, but any
    // other text there fails the check with an empty name.
    const xml_node root = fragment.document_element();
    for (xml_node block : root.children())
        if (!Is(block, "w:p") && !Is(block, "w:tbl"))
            throw CannotInsertBlocks(TMessageId::DocxBlockNotParagraphOrTable, {block.name()});
    for (pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        if (name.substr(0, 6) == "xmlns:")
            doc_->EnsureRootNamespace(std::string(name.substr(6)).c_str(), attribute.value(),
                                      TMessageId::DocxActionInsertBlocks);
    }
    if (std::string_view(root.attribute("xmlns:w").value()) != WordNamespace)
        throw CannotInsertBlocks(TMessageId::DocxBlocksNotWordprocessingML);

    // Blocks keep their order, each copied after the one before. After a partial range they follow
    // the end paragraph in its parent, which may be a table cell; for the whole range they go at
    // the body's end before its final w:sectPr.
    xml_node section = doc_->SectionProperties();
    xml_node after = whole_ ? xml_node() : xml_node(endParagraph_);
    for (xml_node block : root.children()) {
        if (after)
            after = after.parent().insert_copy_after(block, after);
        else
            after = section ? doc_->body.insert_copy_before(block, section) : doc_->body.append_copy(block);
    }
    doc_->Changed();
    generation_ = doc_->generation;
}

// Paragraphs are joined with "\r"; the whole body also ends with one, a partial range does not.
// Offsets are clamped to each paragraph's length.
std::string TDocxRange::Text() const
{
    CheckRange(doc_, generation_);
    if (whole_)
        return doc_->Text();
    const std::vector<xml_node> paragraphs = Paragraphs(doc_->body);
    const std::size_t first = IndexOf(paragraphs, xml_node(startParagraph_));
    const std::size_t last = IndexOf(paragraphs, xml_node(endParagraph_));
    std::string text;
    for (std::size_t i = first; i <= last; ++i) {
        const std::string paragraphText = ParagraphText(paragraphs[i]);
        const std::size_t from = i == first ? std::min(startOffset_, paragraphText.size()) : 0;
        const std::size_t to = i == last ? std::min(endOffset_, paragraphText.size())
                                         : paragraphText.size();
        text += paragraphText.substr(from, to > from ? to - from : 0);
        if (i != last)
            text += "\r";
    }
    return text;
}

// ---- tables -----------------------------------------------------------------------------

TDocxTable TDocxDocument::AddTable(TDocxRange &range, int rows, int columns)
{
    // The range must be current and belong to this document, and the size is checked before
    // anything changes.
    CheckRange(range.doc_, range.generation_);
    if (range.doc_ != impl_.get())
        throw DocxError({TMessageId::DocxTableInOtherDocument});
    if (rows < 1 || rows > MaxTableRows || columns < 1 || columns > MaxTableColumns)
        throw DocxError({TMessageId::DocxTableSizeRefused, {std::to_string(rows), std::to_string(columns)}});
    Impl &doc = *impl_;

    xml_node table;
    // The body is emptied, then the table is added with an empty paragraph after it.
    if (range.whole_) {
        doc.ClearBody();
        table = doc.AppendBlock("w:tbl");
        // A table never ends a body or a cell: a paragraph follows it.
        doc.AppendBlock("w:p");
    } else {
        // The range's text is removed and the paragraph is split at the position, with the table
        // placed between the halves. An empty left half is removed. An empty right half is removed
        // only when another element other than w:sectPr follows it. Example: "ab|cd" gives "ab",
        // the table, "cd"; in an empty last paragraph, the left half goes and the right half stays
        // after the table.
        const TPosition at = ClearRange(doc, false, xml_node(range.startParagraph_),
                                        range.startOffset_, xml_node(range.endParagraph_),
                                        range.endOffset_);
        xml_node after = SplitParagraph(at.paragraph, at.offset);
        table = at.paragraph.parent().insert_child_after("w:tbl", at.paragraph);
        if (IsEmptyParagraph(at.paragraph))
            at.paragraph.parent().remove_child(at.paragraph);
        xml_node next = after.next_sibling();
        while (next && next.type() != pugi::node_element)
            next = next.next_sibling();
        if (IsEmptyParagraph(after) && next && !Is(next, "w:sectPr"))
            after.parent().remove_child(after);
    }
    doc.Changed();
    // Generations start at 1 and Changed only raises them, so 0 never matches and the range is
    // refused from now on.
    range.generation_ = 0; // the range's text is gone with it

    // Columns share the text width equally, with integer division: 8306 / 3 gives 2768 twips each.
    const long long width = doc.TextWidthTwips() / columns;
    const std::string widthText = std::to_string(width);
    // Automatic table width, single thin borders on all four sides and the inside lines, and
    // 108-twip left and right cell margins.
    xml_node properties = table.append_child("w:tblPr");
    xml_node tableWidth = properties.append_child("w:tblW");
    tableWidth.append_attribute("w:w") = "0";
    tableWidth.append_attribute("w:type") = "auto";
    xml_node borders = properties.append_child("w:tblBorders");
    for (const char *side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        xml_node border = borders.append_child(side);
        border.append_attribute("w:val") = "single";
        border.append_attribute("w:sz") = "4";
        border.append_attribute("w:space") = "0";
        border.append_attribute("w:color") = "auto";
    }
    xml_node margins = properties.append_child("w:tblCellMar");
    for (const char *side : {"w:left", "w:right"}) {
        xml_node margin = margins.append_child(side);
        margin.append_attribute("w:w") = "108";
        margin.append_attribute("w:type") = "dxa";
    }
    xml_node grid = table.append_child("w:tblGrid");
    for (int c = 0; c < columns; ++c)
        grid.append_child("w:gridCol").append_attribute("w:w") = widthText.c_str();

    // The handle keeps raw pointers to the table, its rows and its cells in row-major order, with
    // the generation taken after Changed.
    TDocxTable result;
    result.doc_ = impl_.get();
    result.generation_ = doc.generation;
    result.rows_ = rows;
    result.columns_ = columns;
    result.table_ = table.internal_object();
    result.rowNodes_.reserve(static_cast<std::size_t>(rows));
    result.cells_.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    for (int r = 0; r < rows; ++r) {
        xml_node row = table.append_child("w:tr");
        result.rowNodes_.push_back(row.internal_object());
        for (int c = 0; c < columns; ++c) {
            xml_node cell = row.append_child("w:tc");
            xml_node cellWidth = cell.append_child("w:tcPr").append_child("w:tcW");
            cellWidth.append_attribute("w:w") = widthText.c_str();
            cellWidth.append_attribute("w:type") = "dxa";
            cell.append_child("w:p");
            result.cells_.push_back(cell.internal_object());
        }
    }
    return result;
}

// Rows and columns are 0-based here, while the message shows them 1-based.
void TDocxTable::Check(int row, int column) const
{
    CheckRange(doc_, generation_);
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        throw DocxError({TMessageId::DocxNoSuchCell, {std::to_string(row + 1), std::to_string(column + 1)}});
}

// Row-major index: with 3 columns, row 1 column 2 is cells_[5]. There is no bounds check, so
// callers run Check first.
pugi::xml_node_struct *TDocxTable::Cell(int row, int column) const
{
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
}

// Check(0, column) validates only the column and the handle. Points become twips × 20, so 100
// points gives 2000. The grid column and every cell's w:tcW in that column get the new value.
// Changed is not called, so other handles stay valid.
void TDocxTable::SetPreferredWidth(int column, double points)
{
    Check(0, column);
    if (!(points > 0 && points < 22 * 72)) // at most the widest page a word processor takes
        throw DocxError({TMessageId::DocxColumnWidthRefused, {std::to_string(points)}});
    const std::string twips = std::to_string(std::llround(points * 20));
    xml_node gridColumn = xml_node(table_).child("w:tblGrid").first_child();
    for (int c = 0; c < column; ++c)
        gridColumn = gridColumn.next_sibling("w:gridCol");
    gridColumn.attribute("w:w") = twips.c_str();
    for (int r = 0; r < rows_; ++r) {
        xml_node width = xml_node(Cell(r, column)).child("w:tcPr").child("w:tcW");
        width.attribute("w:w") = twips.c_str();
        width.attribute("w:type") = "dxa";
    }
}

// A new w:shd goes right after w:tcW in the cell properties. Only the low 24 bits are used:
// 0x12FFEEDD gives fill "FFEEDD".
void TDocxTable::SetShading(int row, int column, std::uint32_t rgb)
{
    Check(row, column);
    xml_node properties = xml_node(Cell(row, column)).child("w:tcPr");
    xml_node shading = properties.child("w:shd");
    if (!shading) {
        shading = properties.insert_child_after("w:shd", properties.child("w:tcW"));
        shading.append_attribute("w:val") = "clear";
        shading.append_attribute("w:color") = "auto";
        shading.append_attribute("w:fill");
    }
    shading.attribute("w:fill") = Hex6(rgb & 0xFFFFFF).c_str();
}

// Everything but w:tcPr is removed, then each line becomes one paragraph. Empty text still leaves
// one empty paragraph, so the cell always holds one. Changed makes every other handle stale.
void TDocxTable::SetCellText(int row, int column, std::string_view text)
{
    Check(row, column);
    xml_node cell(Cell(row, column));
    for (xml_node child = cell.first_child(); child;) {
        xml_node next = child.next_sibling();
        if (!Is(child, "w:tcPr"))
            cell.remove_child(child);
        child = next;
    }
    for (const std::string &line : SplitLines(CleanText(text))) {
        xml_node paragraph = cell.append_child("w:p");
        if (!line.empty())
            SetTextOf(paragraph.append_child("w:r").append_child("w:t"), line);
    }
    doc_->Changed();
    generation_ = doc_->generation;
}

// The first `count` rows get w:tblHeader. Rows already marked are left alone, a count of 0 or less
// does nothing, and a count above the row count stops at the last row.
void TDocxTable::SetHeadingRows(int count)
{
    CheckRange(doc_, generation_);
    for (int r = 0; r < std::min(count, rows_); ++r) {
        xml_node row(rowNodes_[static_cast<std::size_t>(r)]);
        xml_node properties = row.child("w:trPr");
        if (!properties)
            properties = row.prepend_child("w:trPr");
        if (!properties.child("w:tblHeader"))
            properties.append_child("w:tblHeader");
    }
}

} // namespace hyetra
