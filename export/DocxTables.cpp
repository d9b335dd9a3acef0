// Tables: a table of rows x columns in place of a range, with column widths, shading, cell
// texts and heading rows.
#include "export/DocxInternals.h"

#include <algorithm>
#include <cmath>

namespace hyetra {

using namespace docx_internals;
using pugi::xml_node;

namespace {

// Limits on the table size that AddTable checks before it changes anything.
constexpr int MaxTableRows = 32767;
constexpr int MaxTableColumns = 63;

// Writes six uppercase hex digits, filling from the lowest nibble: 0xFF8000 gives "FF8000" and
// 0x1A gives "00001A".
std::string Hex6(std::uint32_t rgb)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text(6, '0');
    for (int k = 5; k >= 0; --k) {
        text[static_cast<std::size_t>(k)] = digits[rgb & 0xF];
        rgb >>= 4;
    }
    return text;
}

} // namespace

// Each table owns its state through a unique_ptr, and a copy gets its own State copied from the
// other. Both copies then hold handles to the same nodes, but each keeps its own generation.
TDocxTable::TDocxTable() : state_(std::make_unique<State>()) {}
TDocxTable::TDocxTable(const TDocxTable &other)
    : rows_(other.rows_), columns_(other.columns_), state_(std::make_unique<State>(*other.state_))
{
}
// Assigns into the existing state object rather than replacing it.
TDocxTable &TDocxTable::operator=(const TDocxTable &other)
{
    rows_ = other.rows_;
    columns_ = other.columns_;
    *state_ = *other.state_;
    return *this;
}
TDocxTable::~TDocxTable() = default;

// Checks that the range is current and belongs to this document, and checks the size, before
// making any change. A whole range replaces the whole body. Otherwise the range's text is removed,
// the paragraph is split at that point, and the table goes between the two halves.
TDocxTable TDocxDocument::AddTable(TDocxRange &range, int rows, int columns)
{
    CheckRange(range.state_->doc, range.state_->generation);
    if (range.state_->doc != impl_.get())
        throw DocxError({TMessageId::DocxTableInOtherDocument});
    if (rows < 1 || rows > MaxTableRows || columns < 1 || columns > MaxTableColumns)
        throw DocxError({TMessageId::DocxTableSizeRefused, {std::to_string(rows), std::to_string(columns)}});
    Impl &doc = *impl_;

    xml_node table;
    if (range.state_->whole) {
        doc.ClearBody();
        table = doc.AppendBlock("w:tbl");
        // A table never ends a body or a cell: a paragraph follows it.
        doc.AppendBlock("w:p");
    } else {
        const TPosition at = ClearRange(doc, false, range.state_->startParagraph,
                                        range.state_->startOffset, range.state_->endParagraph,
                                        range.state_->endOffset);
        // after holds the paragraph's text from the offset on, while at.paragraph keeps the text
        // before it.
        xml_node after = SplitParagraph(at.paragraph, at.offset);
        table = at.paragraph.parent().insert_child_after("w:tbl", at.paragraph);
        // An empty leading half is dropped so that no blank paragraph stands before the table.
        if (IsEmptyParagraph(at.paragraph))
            at.paragraph.parent().remove_child(at.paragraph);
        // Skips non-element siblings to find the next element.
        xml_node next = after.next_sibling();
        while (next && next.type() != pugi::node_element)
            next = next.next_sibling();
        // An empty trailing half is kept when nothing follows it, or when a w:sectPr follows it,
        // so that a paragraph still follows the table.
        if (IsEmptyParagraph(after) && next && !Is(next, "w:sectPr"))
            after.parent().remove_child(after);
    }
    doc.Changed();
    // Unlike InsertPicture, the range does not take the new generation.
    range.state_->generation = 0; // the range's text is gone with it

    // Columns share the text width equally, with integer division: 9000 twips over 4 columns gives
    // 2250 each.
    const long long width = doc.TextWidthTwips() / columns;
    const std::string widthText = std::to_string(width);
    xml_node properties = table.append_child("w:tblPr");
    xml_node tableWidth = properties.append_child("w:tblW");
    tableWidth.append_attribute("w:w") = "0";
    tableWidth.append_attribute("w:type") = "auto";
    // Single borders on every side and between every cell, with w:sz of 4 eighths of a point.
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
        // Left and right cell margins of 108 twips (dxa), which is 5.4 points.
        margin.append_attribute("w:w") = "108";
        margin.append_attribute("w:type") = "dxa";
    }
    xml_node grid = table.append_child("w:tblGrid");
    for (int c = 0; c < columns; ++c)
        grid.append_child("w:gridCol").append_attribute("w:w") = widthText.c_str();

    // The returned table keeps handles to its row nodes and to its cell nodes in row-major order,
    // for CellIndex.
    TDocxTable result;
    result.state_->doc = impl_.get();
    result.state_->generation = doc.generation;
    result.rows_ = rows;
    result.columns_ = columns;
    result.state_->table = table;
    result.state_->rowNodes.reserve(static_cast<std::size_t>(rows));
    result.state_->cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    for (int r = 0; r < rows; ++r) {
        xml_node row = table.append_child("w:tr");
        result.state_->rowNodes.push_back(row);
        for (int c = 0; c < columns; ++c) {
            xml_node cell = row.append_child("w:tc");
            xml_node cellWidth = cell.append_child("w:tcPr").append_child("w:tcW");
            cellWidth.append_attribute("w:w") = widthText.c_str();
            cellWidth.append_attribute("w:type") = "dxa";
            // Each cell gets an empty paragraph, since a table cell must contain at least one.
            cell.append_child("w:p");
            result.state_->cells.push_back(cell);
        }
    }
    return result;
}

// Refuses a stale table and any cell outside the table; the message gives 1-based numbers.
void TDocxTable::Check(int row, int column) const
{
    CheckRange(state_->doc, state_->generation);
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        throw DocxError({TMessageId::DocxNoSuchCell, {std::to_string(row + 1), std::to_string(column + 1)}});
}

// Row-major index: with 3 columns, row 2, column 1 is 2 × 3 + 1 = 7.
std::size_t TDocxTable::CellIndex(int row, int column) const
{
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
}

// Row 0 is passed to Check only so the column is validated. The width must lie in (0, 1584) points
// and is stored in twips, points × 20: 72 points gives 1440. It is set on the grid column and on
// that column's cell in every row.
void TDocxTable::SetPreferredWidth(int column, double points)
{
    Check(0, column);
    if (!(points > 0 && points < 22 * 72)) // at most the widest page a word processor takes
        throw DocxError({TMessageId::DocxColumnWidthRefused, {std::to_string(points)}});
    const std::string twips = std::to_string(std::llround(points * 20));
    // Steps to the column-th w:gridCol.
    xml_node gridColumn = state_->table.child("w:tblGrid").first_child();
    for (int c = 0; c < column; ++c)
        gridColumn = gridColumn.next_sibling("w:gridCol");
    gridColumn.attribute("w:w") = twips.c_str();
    for (int r = 0; r < rows_; ++r) {
        xml_node width = state_->cells[CellIndex(r, column)].child("w:tcPr").child("w:tcW");
        width.attribute("w:w") = twips.c_str();
        width.attribute("w:type") = "dxa";
    }
}

// The high byte of rgb is dropped. A new w:shd goes right after w:tcW to keep the element order in
// w:tcPr; on later calls the existing one is reused, and only its fill changes.
void TDocxTable::SetShading(int row, int column, std::uint32_t rgb)
{
    Check(row, column);
    xml_node properties = state_->cells[CellIndex(row, column)].child("w:tcPr");
    xml_node shading = properties.child("w:shd");
    if (!shading) {
        shading = properties.insert_child_after("w:shd", properties.child("w:tcW"));
        shading.append_attribute("w:val") = "clear";
        shading.append_attribute("w:color") = "auto";
        shading.append_attribute("w:fill");
    }
    shading.attribute("w:fill") = Hex6(rgb & 0xFFFFFF).c_str();
}

// Removes everything in the cell except w:tcPr, then writes one paragraph per line; an empty line
// gets a paragraph without a run. The table then takes the new generation so it stays current.
void TDocxTable::SetCellText(int row, int column, std::string_view text)
{
    Check(row, column);
    xml_node cell = state_->cells[CellIndex(row, column)];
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
    state_->doc->Changed();
    state_->generation = state_->doc->generation;
}

// Marks the first min(count, rows) rows as heading rows; a count of zero or less changes nothing,
// and rows already marked are left as they are.
void TDocxTable::SetHeadingRows(int count)
{
    CheckRange(state_->doc, state_->generation);
    for (int r = 0; r < std::min(count, rows_); ++r) {
        xml_node row = state_->rowNodes[static_cast<std::size_t>(r)];
        xml_node properties = row.child("w:trPr");
        // w:trPr must be the row's first child, hence prepend.
        if (!properties)
            properties = row.prepend_child("w:trPr");
        if (!properties.child("w:tblHeader"))
            properties.append_child("w:tblHeader");
    }
}

} // namespace hyetra
