// Paragraphs and runs: the markup walk, the text of paragraphs, and ranges over it (find,
// replace, insert, paragraph styles). Used by the document engine's other files through
// DocxInternals.h.
#include "export/DocxInternals.h"

#include <algorithm>
#include <cstring>

namespace hyetra {

namespace docx_internals {

using pugi::xml_node;

DocxError CannotEdit(TMessageId reason) { return DocxError({TMessageId::DocxCannotEdit, {}, {{reason}}}); }

bool Is(xml_node node, const char *name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Pre-order walk without recursion, so deep markup cannot exhaust the stack.
xml_node NextNode(xml_node node, xml_node root, bool descend)
{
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
    std::string text;
    for (xml_node child = t.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return text;
}

void SetTextOf(xml_node t, std::string_view text)
{
    while (xml_node child = t.first_child())
        t.remove_child(child);
    t.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    if (!t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
}

// The paragraphs of the body in reading order, table cells included; a paragraph's own
// nested content (text boxes) is not part of the body's text.
// Calls `visit` with each of them in that order until it returns true; whether one did.
template <typename Visit>
static bool VisitParagraphs(xml_node body, Visit visit)
{
    for (xml_node node = body.first_child(); node;) {
        bool descend = node.type() == pugi::node_element;
        if (Is(node, "w:p")) {
            if (visit(node))
                return true;
            descend = false;
        }
        node = NextNode(node, body, descend);
    }
    return false;
}

std::vector<xml_node> Paragraphs(xml_node body)
{
    std::vector<xml_node> result;
    VisitParagraphs(body, [&](xml_node paragraph) {
        result.push_back(paragraph);
        return false;
    });
    return result;
}

// Markup whose text is not part of the paragraph's own text.
static bool OutsideParagraphText(xml_node node)
{
    static const char *const names[] = {"w:p",         "w:drawing",  "w:pict",
                                        "w:object",    "w:del",      "w:moveFrom",
                                        "m:oMath",     "m:oMathPara", "mc:AlternateContent",
                                        "w:pPr",       "w:rPr"};
    for (const char *name : names)
        if (Is(node, name))
            return true;
    return false;
}

std::vector<TPiece> Pieces(xml_node paragraph, std::string *text)
{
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
static void CopyAttributes(xml_node from, xml_node to)
{
    for (pugi::xml_attribute attribute : from.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "w14:paraId" || name == "w14:textId")
            continue;
        to.append_copy(attribute);
    }
}

static xml_node PropertiesOf(xml_node node)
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
static xml_node ShallowCloneAfter(xml_node original)
{
    xml_node clone = original.parent().insert_child_after(original.name(), original);
    CopyAttributes(original, clone);
    if (xml_node properties = PropertiesOf(original))
        clone.append_copy(properties);
    return clone;
}

// Moves `first` and all its following siblings to the end of `target`.
static void MoveTail(xml_node first, xml_node target)
{
    while (first) {
        xml_node next = first.next_sibling();
        target.append_move(first);
        first = next;
    }
}

// The run properties that text typed into an empty paragraph takes: those of its mark.
static void CopyMarkProperties(xml_node paragraph, xml_node run)
{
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
static xml_node NewParagraphAfter(xml_node paragraph)
{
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
static std::size_t InsertLine(xml_node paragraph, std::size_t offset, std::string_view line)
{
    if (line.empty())
        return offset;
    const std::vector<TPiece> pieces = Pieces(paragraph);
    const int index = PieceAt(pieces, offset);
    if (index < 0) {
        xml_node run = paragraph.append_child("w:r");
        CopyMarkProperties(paragraph, run);
        SetTextOf(run.append_child("w:t"), line);
        return line.size();
    }
    const TPiece &piece = pieces[static_cast<std::size_t>(index)];
    std::string text = TextOf(piece.t);
    text.insert(offset - piece.start, line);
    SetTextOf(piece.t, text);
    return offset + line.size();
}

static void DeleteText(xml_node paragraph, std::size_t from, std::size_t to)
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

static std::size_t FindText(std::string_view haystack, std::string_view needle, std::size_t from,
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

void CheckRange(const TDocxDocument::Impl *doc, std::uint64_t generation)
{
    if (!doc || generation != doc->generation)
        throw CannotEdit(TMessageId::DocxRangeInvalid);
}

static std::size_t IndexOf(const std::vector<xml_node> &paragraphs, xml_node paragraph)
{
    const auto found = std::find(paragraphs.begin(), paragraphs.end(), paragraph);
    if (found == paragraphs.end())
        throw CannotEdit(TMessageId::DocxRangeInvalid);
    return static_cast<std::size_t>(found - paragraphs.begin());
}

// Removes a range's text and returns where it stood.
TPosition ClearRange(TDocxDocument::Impl &doc, bool whole, xml_node start, std::size_t startOffset,
                     xml_node end, std::size_t endOffset)
{
    if (whole) {
        doc.ClearBody();
        return {doc.AppendBlock("w:p"), 0};
    }
    if (start == end) {
        DeleteText(start, startOffset, endOffset);
        return {start, startOffset};
    }
    if (start.parent() != end.parent())
        throw CannotEdit(TMessageId::DocxRangeCrossesTable);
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
    xml_node tail = end.first_child();
    if (Is(tail, "w:pPr"))
        tail = tail.next_sibling();
    MoveTail(tail, start);
    end.parent().remove_child(end);
    return {start, startOffset};
}

static TPosition InsertLines(TPosition at, std::string_view text)
{
    const std::vector<std::string> lines = SplitLines(CleanText(text));
    at.offset = InsertLine(at.paragraph, at.offset, lines.front());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        at.paragraph = SplitParagraph(at.paragraph, at.offset);
        at.offset = InsertLine(at.paragraph, 0, lines[i]);
    }
    return at;
}

} // namespace docx_internals

using namespace docx_internals;
using pugi::xml_node;

TDocxRange::TDocxRange() : state_(std::make_unique<State>()) {}
TDocxRange::TDocxRange(const TDocxRange &other) : state_(std::make_unique<State>(*other.state_)) {}
TDocxRange &TDocxRange::operator=(const TDocxRange &other)
{
    *state_ = *other.state_;
    return *this;
}
TDocxRange::~TDocxRange() = default;

bool TDocxRange::Find(std::string_view text, bool matchCase)
{
    CheckRange(state_->doc, state_->generation);
    if (text.empty())
        return false;
    // The range narrowed to the first match in `paragraph` from `from` up to `to` (npos: its end).
    const auto narrowToMatch = [&](xml_node paragraph, std::size_t from, std::size_t to) {
        const std::string paragraphText = ParagraphText(paragraph);
        const std::size_t at = FindText(paragraphText, text, from, matchCase);
        if (at == std::string::npos || at + text.size() > std::min(to, paragraphText.size()))
            return false;
        state_->whole = false;
        state_->startParagraph = state_->endParagraph = paragraph;
        state_->startOffset = at;
        state_->endOffset = at + text.size();
        return true;
    };
    // The whole document is read only up to the first match: a book's marks are found without
    // reading the tables after them.
    if (state_->whole)
        return VisitParagraphs(state_->doc->body,
                               [&](xml_node paragraph) { return narrowToMatch(paragraph, 0, std::string::npos); });
    const std::vector<xml_node> paragraphs = Paragraphs(state_->doc->body);
    const std::size_t first = IndexOf(paragraphs, state_->startParagraph);
    const std::size_t last = IndexOf(paragraphs, state_->endParagraph) + 1;
    for (std::size_t i = first; i < last; ++i)
        if (narrowToMatch(paragraphs[i], i == first ? state_->startOffset : 0,
                          i + 1 == last ? state_->endOffset : std::string::npos))
            return true;
    return false;
}

void TDocxRange::SetText(std::string_view text)
{
    CheckRange(state_->doc, state_->generation);
    const TPosition at = ClearRange(*state_->doc, state_->whole, state_->startParagraph, state_->startOffset,
                                    state_->endParagraph, state_->endOffset);
    const TPosition after = InsertLines(at, text);
    state_->doc->Changed();
    state_->generation = state_->doc->generation;
    state_->whole = false;
    state_->startParagraph = at.paragraph;
    state_->startOffset = at.offset;
    state_->endParagraph = after.paragraph;
    state_->endOffset = after.offset;
}

void TDocxRange::InsertAfter(std::string_view text)
{
    CheckRange(state_->doc, state_->generation);
    TPosition at{state_->endParagraph, state_->endOffset};
    if (state_->whole) {
        const std::vector<xml_node> paragraphs = Paragraphs(state_->doc->body);
        xml_node last = paragraphs.empty() ? xml_node() : paragraphs.back();
        if (!last || last.parent() != state_->doc->body)
            last = state_->doc->AppendBlock("w:p");
        at = {last, ParagraphText(last).size()};
    }
    const TPosition after = InsertLines(at, text);
    state_->doc->Changed();
    state_->generation = state_->doc->generation;
    if (!state_->whole) {
        state_->endParagraph = after.paragraph;
        state_->endOffset = after.offset;
    }
}

void TDocxRange::SetParagraphStyle(std::string_view styleId)
{
    CheckRange(state_->doc, state_->generation);
    const std::string style = CleanText(styleId);
    std::vector<xml_node> paragraphs = Paragraphs(state_->doc->body);
    if (!state_->whole) {
        const std::size_t first = IndexOf(paragraphs, state_->startParagraph);
        const std::size_t last = IndexOf(paragraphs, state_->endParagraph);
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
    state_->doc->Changed();
    state_->generation = state_->doc->generation;
}

std::string TDocxRange::Text() const
{
    CheckRange(state_->doc, state_->generation);
    if (state_->whole)
        return state_->doc->Text();
    const std::vector<xml_node> paragraphs = Paragraphs(state_->doc->body);
    const std::size_t first = IndexOf(paragraphs, state_->startParagraph);
    const std::size_t last = IndexOf(paragraphs, state_->endParagraph);
    std::string text;
    for (std::size_t i = first; i <= last; ++i) {
        const std::string paragraphText = ParagraphText(paragraphs[i]);
        const std::size_t from = i == first ? std::min(state_->startOffset, paragraphText.size()) : 0;
        const std::size_t to = i == last ? std::min(state_->endOffset, paragraphText.size())
                                         : paragraphText.size();
        text += paragraphText.substr(from, to > from ? to - from : 0);
        if (i != last)
            text += "\r";
    }
    return text;
}

} // namespace hyetra
