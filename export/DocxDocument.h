// Our own word-processing engine for Office Open XML (.docx) files: what the Word outputs
// need of a word processor, with no word processor installed.
//
// A document is a set of zip parts; its body (the main document part) is edited through
// ranges and tables. Ranges and tables follow a word processor's model: a range spans text of
// the body, Find narrows it, clearing and inserting keep the surrounding formatting, a picture
// or a table takes a range's place. A range or table is only valid until the document is changed
// through another range or table; using it afterwards throws DocxError, it never touches freed
// markup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/DocxArchive.h"

namespace hyetra {

class TDocxRange;
class TDocxTable;

// The size a picture is printed at, in points (1/72 inch).
struct TPictureSize {
    double widthPoints;
    double heightPoints;
};

class TDocxDocument {
public:
    // A new empty document: A4 portrait, one empty paragraph.
    static TDocxDocument Blank();
    // A new document with the content of a template; throws DocxError when it is not a
    // readable .docx (the message says why).
    static TDocxDocument FromBytes(std::string_view templateBytes);
    static TDocxDocument FromFile(const std::string &templatePath);

    TDocxDocument(TDocxDocument &&) noexcept;
    TDocxDocument &operator=(TDocxDocument &&) noexcept;
    ~TDocxDocument();

    // The whole body as a range.
    TDocxRange Content();

    // A table of rows x columns in place of the range (the range's text is removed first;
    // the whole-content range makes the table the whole body). The table has single borders
    // and equal columns over the text width; the range is no longer usable afterwards.
    TDocxTable AddTable(TDocxRange &range, int rows, int columns);

    // The archive as it would be saved.
    std::string SaveToBytes() const;
    // Writes the whole file through a temporary file renamed into place.
    // Throws DocxError or FileError with the path and the reason.
    void SaveAs(const std::string &path) const;

    // The text of the body, paragraphs ended by "\r" (as word processors report it).
    std::string Text() const;

    // Equations (Office Math) are not text a range finds: gives every equation run of the body
    // whose text is exactly `from` the text `to`, and returns how many there were. Ranges stay valid.
    int ReplaceEquationText(std::string_view from, std::string_view to);

    struct Impl;

private:
    explicit TDocxDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Positions are byte offsets into a paragraph's UTF-8 text.
class TDocxRange {
public:
    TDocxRange(const TDocxRange &other);
    TDocxRange &operator=(const TDocxRange &other);
    ~TDocxRange();

    // Narrows the range to the first occurrence of `text` inside it and returns true; returns
    // false and leaves the range as it is when there is none. A text that a word processor
    // split over several runs is found all the same; a match never crosses a paragraph end.
    // Without matchCase, ASCII letters match either case.
    bool Find(std::string_view text, bool matchCase);

    // Replaces the range's text; the range then spans the new text. "\r\n" (or a lone "\r" or
    // "\n") starts a new paragraph that keeps the paragraph's formatting.
    void SetText(std::string_view text);

    // Inserts text at the end of the range, taking the formatting of the text there, and
    // extends the range over it. Line ends as for SetText.
    void InsertAfter(std::string_view text);

    // Puts a PNG picture in place of the range's text, shown at its pixel size at 96 dpi.
    // Throws DocxError when the bytes are not a PNG picture.
    void InsertPicture(std::string_view pngBytes);
    // The same, printed at `shown` whatever its pixel size: a picture of many pixels prints
    // sharp. Throws DocxError for a size that is not positive or larger than a page.
    void InsertPicture(std::string_view pngBytes, TPictureSize shown);

    // Gives every paragraph the range touches the paragraph style `styleId` (a style of the
    // document's styles part, e.g. "Heading3").
    void SetParagraphStyle(std::string_view styleId);

    // Inserts the blocks of a WordprocessingML fragment after the paragraph where the range
    // ends (at the end of the body for the whole content): the w:p and w:tbl children of the
    // fragment's root element, whose namespace declarations the document takes over. The
    // range keeps its text. For markup we write ourselves, such as equations; throws
    // DocxError when the fragment is not well-formed or holds other elements.
    void InsertBlocksAfter(std::string_view fragmentXml);

    // The range's text, paragraphs separated by "\r".
    std::string Text() const;

private:
    friend class TDocxDocument;
    // Where the range lies in the markup (DocxInternals.h).
    struct State;
    TDocxRange();
    std::unique_ptr<State> state_;
};

// Rows and columns count from 0.
class TDocxTable {
public:
    TDocxTable(const TDocxTable &other);
    TDocxTable &operator=(const TDocxTable &other);
    ~TDocxTable();

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // The column's preferred width in points, for every cell of the column.
    void SetPreferredWidth(int column, double points);
    // The cell's background; 0xRRGGBB.
    void SetShading(int row, int column, std::uint32_t rgb);
    // Replaces the cell's text; line ends start new paragraphs in the cell.
    void SetCellText(int row, int column, std::string_view text);
    // The first `count` rows repeat at the top of every page the table runs onto.
    void SetHeadingRows(int count);

private:
    friend class TDocxDocument;
    // The table's markup (DocxInternals.h).
    struct State;
    TDocxTable();
    void Check(int row, int column) const;
    std::size_t CellIndex(int row, int column) const;

    int rows_ = 0;
    int columns_ = 0;
    std::unique_ptr<State> state_;
};

} // namespace hyetra
