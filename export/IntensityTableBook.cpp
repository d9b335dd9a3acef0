#include "export/IntensityTableBook.h"

#include "export/WordExport.h"

namespace hyetra {

namespace {

struct TIntensityBookWords {
    const char *heading;
    const char *chartCaption;
};

constexpr TIntensityBookWords Chinese{"暴雨强度查算表", "强度–历时曲线"};
constexpr TIntensityBookWords English{"Storm intensity table", "Intensity–duration curves"};

// Where the chart and the table go until they are inserted: never text a book keeps.
constexpr const char *HeadingMark = "【*暴雨强度查算表标题*】";
constexpr const char *ChartMark = "【*强度历时曲线*】";
constexpr const char *TableMark = "【*暴雨强度查算表*】";

// The justified header cells spread a header that wraps inside its unit over the column; the
// unit goes on a line of its own instead: "暴雨强度q" over "(L/(s·hm²))".
std::string UnitOnItsOwnLine(std::string header)
{
    const std::size_t unit = header.find('(');
    if (unit == std::string::npos)
        return header;
    const std::size_t cut = unit > 0 && header[unit - 1] == ' ' ? unit - 1 : unit;
    return header.substr(0, cut) + "\r\n" + header.substr(unit);
}

} // namespace

void AppendIntensityTable(TDocxDocument &doc, const std::vector<TIntensityTableRow> &rows, const TTextOptions &text,
                          const TBookPicture &chart)
{
    const TIntensityBookWords &words = text.language == TLanguage::English ? English : Chinese;
    TDocxRange content = doc.Content();
    content.InsertAfter(std::string("\r\n") + HeadingMark + "\r\n" + ChartMark + "\r\n" + words.chartCaption +
                        "\r\n" + TableMark);
    TDocxRange heading = doc.Content();
    heading.Find(HeadingMark, true);
    heading.SetText(words.heading);
    heading.SetParagraphStyle("Heading3");

    TDocxRange picture = doc.Content();
    picture.Find(ChartMark, true);
    PlaceBookPicture(picture, chart);

    const std::vector<std::string> header = IntensityTableHeader(text);
    const double widths[IntensityTableColumns] = {80, 70, 95, 95, 75}; // points, the text width
    std::vector<TTextColumn> columns;
    for (int c = 0; c < IntensityTableColumns; ++c)
        columns.push_back({UnitOnItsOwnLine(header[static_cast<std::size_t>(c)]), widths[c]});
    InsertTextTable(
        doc, columns, static_cast<int>(rows.size()),
        [&](int row, int column) { return IntensityTableCellText(rows[static_cast<std::size_t>(row)], column, text); },
        TableMark);
}

} // namespace hyetra
