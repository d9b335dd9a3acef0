#include "core/TableTexts.h"

#include "core/Numbers.h"

namespace hyetra {

std::string PrecisionText(double x, int precision, char decimalSeparator)
{
    return FormatRounded(x, precision, decimalSeparator);
}

std::string TableTimeText(const TRainfallPoint &point) { return FormatMinute(point.Time); }

std::string TableIntensityText(const TRainfallPoint &point, int precision, char decimalSeparator)
{
    return PrecisionText(point.Rainfall_Intensity, precision, decimalSeparator);
}

std::string TableDepthText(const TRainfallPoint &point, int precision, char decimalSeparator)
{
    return PrecisionText(point.Overall_Rainfall, precision, decimalSeparator);
}

std::string TableCellText(const TRainfallPoint &point, int column, int precision,
                          char decimalSeparator)
{
    switch (column) {
    case 0: return TableTimeText(point);
    case 1: return TableIntensityText(point, precision, decimalSeparator);
    default: return TableDepthText(point, precision, decimalSeparator);
    }
}

std::string TableCsvText(const TTableSource &table)
{
    std::string out = "时间(min),降雨强度(mm/min),降雨总量(mm)\r\n";
    const int rows = table.DataRowCount();
    out.reserve(out.size() + static_cast<std::size_t>(rows) * 32);
    for (int row = 0; row < rows; ++row) {
        out += table.CellText(row, 0);
        out += ',';
        out += table.CellText(row, 1);
        out += ',';
        out += table.CellText(row, 2);
        out += "\r\n";
    }
    return out;
}

} // namespace hyetra
