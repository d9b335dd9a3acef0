// What the document engine's files share: the document's state, the state behind a range and a
// table, and the markup helpers for paragraphs and runs. Private to export/: used by
// DocxPackage.cpp, DocxParagraphs.cpp, DocxTables.cpp, DocxPictures.cpp and DocxBlocks.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "export/DocxDocument.h"

namespace hyetra {

struct TDocxDocument::Impl {
    std::vector<TZipEntry> parts;
    std::map<std::string, std::unique_ptr<pugi::xml_document>> xml;
    std::string mainPart;
    pugi::xml_node body;
    std::uint64_t generation = 1;

    // The package and its parts (DocxPackage.cpp).
    TZipEntry *FindPart(const std::string &name);
    pugi::xml_document &Xml(const std::string &name);
    pugi::xml_document &XmlOrNew(const std::string &name, const char *empty);
    void Open();

    void Changed() { ++generation; }

    // The body-level section properties stay last; new blocks go before them.
    pugi::xml_node SectionProperties();
    pugi::xml_node AppendBlock(const char *name);
    // Removes every block of the body but its section properties.
    void ClearBody();
    long long TextWidthTwips();
    void EnsureRootNamespace(const char *prefix, const char *uri, TMessageId action);
    std::string Text();

    // Pictures (DocxPictures.cpp).
    unsigned NextDrawingId();
    // Stores the picture as a new part and returns its relationship id and part name.
    std::pair<std::string, std::string> AddImagePart(std::string_view png);
};

struct TDocxRange::State {
    TDocxDocument::Impl *doc = nullptr;
    std::uint64_t generation = 0;
    bool whole = true;
    // When not whole: start and end paragraph and byte offsets into their texts.
    pugi::xml_node startParagraph;
    std::size_t startOffset = 0;
    pugi::xml_node endParagraph;
    std::size_t endOffset = 0;
};

struct TDocxTable::State {
    TDocxDocument::Impl *doc = nullptr;
    std::uint64_t generation = 0;
    pugi::xml_node table;
    std::vector<pugi::xml_node> rowNodes;
    std::vector<pugi::xml_node> cells; // row-major
};

namespace docx_internals {

inline constexpr const char *ContentTypesPart = "[Content_Types].xml";
inline constexpr const char *WordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

DocxError CannotEdit(TMessageId reason);

// ---- markup (DocxParagraphs.cpp) ---------------------------------------------------------

bool Is(pugi::xml_node node, const char *name);
bool EndsWith(std::string_view text, std::string_view tail);
// Pre-order walk without recursion, so deep markup cannot exhaust the stack.
pugi::xml_node NextNode(pugi::xml_node node, pugi::xml_node root, bool descend);
std::string TextOf(pugi::xml_node t);
void SetTextOf(pugi::xml_node t, std::string_view text);
// The paragraphs of the body in reading order, table cells included.
std::vector<pugi::xml_node> Paragraphs(pugi::xml_node body);

// A w:t element of a paragraph and where its text lies in the paragraph's text.
struct TPiece {
    pugi::xml_node t;
    std::size_t start;
    std::size_t length;
};

std::vector<TPiece> Pieces(pugi::xml_node paragraph, std::string *text = nullptr);
std::string ParagraphText(pugi::xml_node paragraph);
// The piece that text inserted at `offset` joins; -1 when there is none.
int PieceAt(const std::vector<TPiece> &pieces, std::size_t offset);
// Splits the text piece's run (and the containers up to `upTo`) at byte `k` of the piece;
// returns the first node of the right-hand part.
pugi::xml_node SplitAt(const TPiece &piece, std::size_t k, pugi::xml_node upTo);
// Splits the paragraph at a text offset; returns the new paragraph holding what followed.
pugi::xml_node SplitParagraph(pugi::xml_node paragraph, std::size_t offset);
// A paragraph with no text and nothing else a reader would see.
bool IsEmptyParagraph(pugi::xml_node paragraph);
// Text for the markup: invalid UTF-8 and characters XML cannot carry become U+FFFD.
std::string CleanText(std::string_view text);
// Lines of a text: "\r\n", "\r" and "\n" each end one.
std::vector<std::string> SplitLines(std::string_view text);

// ---- ranges (DocxParagraphs.cpp) ---------------------------------------------------------

struct TPosition {
    pugi::xml_node paragraph;
    std::size_t offset;
};

// Throws when a range or table outlived a change made through another one.
void CheckRange(const TDocxDocument::Impl *doc, std::uint64_t generation);
// Removes a range's text and returns where it stood.
TPosition ClearRange(TDocxDocument::Impl &doc, bool whole, pugi::xml_node start,
                     std::size_t startOffset, pugi::xml_node end, std::size_t endOffset);

// ---- the package (DocxPackage.cpp) -------------------------------------------------------

std::string FolderOf(const std::string &part);
std::string RelationshipsPartOf(const std::string &part);

} // namespace docx_internals

} // namespace hyetra
