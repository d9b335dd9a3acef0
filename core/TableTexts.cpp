/*
 * Writes the result table's cells (time, intensity and cumulative depth) as text and joins them
 * into CSV. Intensity is scaled from mm/min into the chosen unit, and both numbers are rounded to
 * the text's precision. TTableSource writes a row through CellText; TPointsTable overrides that to
 * build each row in a stack buffer, calling TableTimeText only for fractional minutes.
 */
#include "core/TableTexts.h"

#include <algorithm>
#include <cmath>

#include "core/LargeBuffers.h"
#include "core/Numbers.h"
#include "core/OutputTexts.h"

namespace hyetra {

std::string PrecisionText(double x, const TTextOptions &text)
{
    return FormatRounded(x, text.precision, text.decimalSeparator);
}

std::string TableTimeText(const TRainfallPoint &point, char decimalSeparator)
{
    // Whole minutes and non-finite times go straight to FormatMinute.
    if (point.Time == std::floor(point.Time) || !std::isfinite(point.Time))
        return FormatMinute(point.Time);
    // FormatMinute rounds to whole minutes, which would give two rows of a fine step one time;
    // k·Δ that only misses a whole minute by the binary noise (30 × 0.1) still reads "03".
    std::string general = FormatGeneral(point.Time, decimalSeparator);
    // If the general form shows no decimal separator, the time is a whole minute apart from binary
    // noise, and FormatMinute writes it as one.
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
    // Any column other than 0 and 1 is taken as the depth.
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
    // About 32 bytes per row are reserved up front, so the loop seldom reallocates.
    out.reserve(out.size() + static_cast<std::size_t>(rows) * 32);
    AdviseLargeBuffer(out.data(), out.capacity());
    for (int row = 0; row < rows; ++row) {
        table.AppendRowTexts(row, ',', out);
        out += "\r\n";
    }
    return out;
}

void TTableSource::AppendRowTexts(int dataRow, char separator, std::string &out) const
{
    out += CellText(dataRow, 0);
    out += separator;
    out += CellText(dataRow, 1);
    out += separator;
    out += CellText(dataRow, 2);
}

void TPointsTable::AppendRowTexts(int dataRow, char separator, std::string &out) const
{
    const TRainfallPoint &point = points_[static_cast<std::size_t>(dataRow)];
    // Sized for three number texts and the two separators.
    char row[3 * MaxNumberTextSize + 2];
    char *end = row;
    // Whole minutes, every minute of a storm but those of a fine step, take the short way.
    if (point.Time == std::floor(point.Time)) {
        end = WriteMinute(end, point.Time);
    } else {
        const std::string time = TableTimeText(point, text_.decimalSeparator);
        end = std::copy(time.begin(), time.end(), end);
    }
    *end++ = separator;
    end = WriteRounded(end, point.Rainfall_Intensity * IntensityUnitFactor(text_.intensityUnit), text_.precision,
                       text_.decimalSeparator);
    *end++ = separator;
    end = WriteRounded(end, point.Overall_Rainfall, text_.precision, text_.decimalSeparator);
    // Each row goes into the string with a single append instead of one per cell.
    out.append(row, end);
}

} // namespace hyetra
