#include "core/TableTexts.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/OutputTexts.h"

namespace hyetra {

std::string PrecisionText(double x, const TTextOptions &text)
{
    return FormatRounded(x, text.precision, text.decimalSeparator);
}

std::string TableTimeText(const TRainfallPoint &point, char decimalSeparator)
{
    if (point.Time == std::floor(point.Time) || !std::isfinite(point.Time))
        return FormatMinute(point.Time);
    // FormatMinute rounds to whole minutes, which would give two rows of a fine step one time;
    // k·Δ that only misses a whole minute by the binary noise (30 × 0.1) still reads "03".
    std::string general = FormatGeneral(point.Time, decimalSeparator);
    return general.find(decimalSeparator) == std::string::npos ? FormatMinute(point.Time) : general;
}

std::string TableIntensityText(const TRainfallPoint &point, const TTextOptions &text)
{
    return PrecisionText(point.Rainfall_Intensity * IntensityUnitFactor(text.intensityUnit), text);
}

std::string TableDepthText(const TRainfallPoint &point, const TTextOptions &text)
{
    return PrecisionText(point.Overall_Rainfall, text);
}

std::string TableCellText(const TRainfallPoint &point, int column, const TTextOptions &text)
{
    switch (column) {
    case 0: return TableTimeText(point, text.decimalSeparator);
    case 1: return TableIntensityText(point, text);
    default: return TableDepthText(point, text);
    }
}

std::string TableHeaderText(int column, TIntensityUnit unit, TLanguage language)
{
    const TOutputTexts &words = OutputTexts(language);
    switch (column) {
    case 0: return std::string(words.timeHeader);
    case 1: return FillText(words.intensityHeader, {IntensityUnitText(unit)});
    default: return std::string(words.depthHeader);
    }
}

std::string TableCsvText(const TTableSource &table)
{
    const TIntensityUnit unit = table.IntensityUnit();
    const TLanguage language = table.Language();
    std::string out = TableHeaderText(0, unit, language) + ',' + TableHeaderText(1, unit, language) + ',' +
                      TableHeaderText(2, unit, language) + "\r\n";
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
