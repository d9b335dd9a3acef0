/*
 * Builds Word tables on the document engine and fills in the Word outputs' default file names.
 * CreateNewDoc starts a document, either blank or from template bytes. InsertTextTable puts a
 * table with a shaded, repeating header row either at a placeholder or over the whole content.
 * InsertRainDataTable feeds it the three columns of a table source. RainDataDocument and
 * SaveRainDataDocx chain these steps into the standalone data export.
 */
#include "export/WordExport.h"

#include "core/FileIO.h"
#include "core/Numbers.h"
#include "core/OutputTexts.h"

namespace hyetra {

namespace {

// Points; the intensity header's unit is the table's.
constexpr double DataColumnWidths[] = {100, 150, 150};

constexpr std::uint32_t HeaderShading = 0xE0E0E0; // red = green = blue = 224

// The pattern's three slots take P, T and r in that order, each in the general number format with
// the caller's decimal separator.
std::string DefaultName(std::string_view pattern, const TExpressionObject &model, char separator)
{
    return FillText(pattern, {FormatGeneral(model.Storm_RepeatYear, separator), FormatGeneral(model.Storm_Time, separator),
                              FormatGeneral(model.Storm_Percent, separator)});
}

} // namespace

TDocxDocument CreateNewDoc(const std::string &templateBytesOrEmpty)
{
    // Empty bytes mean that no template is used, so the document starts blank.
    if (templateBytesOrEmpty.empty())
        return TDocxDocument::Blank();
    return TDocxDocument::FromBytes(templateBytesOrEmpty);
}

void InsertTextTable(TDocxDocument &doc, const std::vector<TTextColumn> &columns, int rows,
                     const std::function<std::string(int row, int column)> &cellText,
                     const std::string &placeholder)
{
    TDocxRange range = doc.Content();
    // The range starts as the whole content, and a successful Find narrows it to the placeholder's
    // first case-sensitive match. With an empty placeholder there is no search, so the table takes
    // the whole content.
    if (!placeholder.empty() && !range.Find(placeholder, true))
        throw DocxError({TMessageId::DocxNoDataTablePlace, {placeholder}});
    const int columnCount = static_cast<int>(columns.size());
    // One more row than `rows` for the header: cellText row k goes into table row k + 1.
    TDocxTable result = doc.AddTable(range, rows + 1, columnCount);
    for (int c = 0; c < columnCount; ++c)
        result.SetPreferredWidth(c, columns[static_cast<std::size_t>(c)].widthPoints);
    for (int c = 0; c < columnCount; ++c)
        result.SetShading(0, c, HeaderShading);
    for (int c = 0; c < columnCount; ++c)
        result.SetCellText(0, c, columns[static_cast<std::size_t>(c)].header);
    // Long tables run over pages; the header then heads every page.
    result.SetHeadingRows(1);
    for (int k = 0; k < rows; ++k)
        for (int c = 0; c < columnCount; ++c)
            result.SetCellText(k + 1, c, cellText(k, c));
}

void InsertRainDataTable(TDocxDocument &doc, const TTableSource &table, const std::string &placeholder)
{
    std::vector<TTextColumn> columns;
    // Three columns are fixed here, matching the three widths of 100, 150 and 150 points; the
    // headers come from TableHeaderText in the table's unit and language.
    for (int c = 0; c < 3; ++c)
        columns.push_back({TableHeaderText(c, table.IntensityUnit(), table.Language()), DataColumnWidths[c]});
    // The lambda holds `table` by reference, so it is only used during this call.
    InsertTextTable(doc, columns, table.DataRowCount(),
                    [&](int row, int column) { return table.CellText(row, column); }, placeholder);
}

TDocxDocument RainDataDocument(const TTableSource &table)
{
    // A blank document and an empty placeholder make the table the document's whole content.
    TDocxDocument doc = CreateNewDoc("");
    InsertRainDataTable(doc, table, "");
    return doc;
}

void SaveRainDataDocx(const TTableSource &table, const std::string &path)
{
    RainDataDocument(table).SaveAs(path);
}

std::string WordDataDefaultName(const TExpressionObject &model, char decimalSeparator, TLanguage language)
{
    return DefaultName(OutputTexts(language).wordDataName, model, decimalSeparator);
}

std::string CalcBookDefaultName(const TExpressionObject &model, char decimalSeparator, TLanguage language)
{
    return DefaultName(OutputTexts(language).calcBookName, model, decimalSeparator);
}

std::string WithDocxExtension(const std::string &path) { return ChangeFileExtension(path, ".docx"); }

} // namespace hyetra
