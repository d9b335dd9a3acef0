// The texts of the data table, shared by the window, the CSV and the Word exports.
#pragma once

#include <string>

#include "core/Hyetograph.h"

namespace hyetra {

// Column 0: the minute ("00", "07", "120").
std::string TableTimeText(const TRainfallPoint &point);
// Column 1: the intensity rounded to N decimals and written with exactly N decimals.
std::string TableIntensityText(const TRainfallPoint &point, int precision, char decimalSeparator);
// Column 2: the cumulative depth, treated like column 1.
std::string TableDepthText(const TRainfallPoint &point, int precision, char decimalSeparator);
// One of the three above by column index 0..2.
std::string TableCellText(const TRainfallPoint &point, int column, int precision,
                          char decimalSeparator);

// The value texts of the labels and reports: RoundToPrecision(N, x) written with N decimals.
std::string PrecisionText(double x, int precision, char decimalSeparator);

} // namespace hyetra

namespace hyetra {

// The data rows of a table as texts (no header row): what the exports copy.
class TTableSource {
public:
    virtual ~TTableSource() = default;
    virtual int DataRowCount() const = 0;
    virtual std::string CellText(int dataRow, int column) const = 0; // column 0..2
};

// The table as freshly computed points show it, without user edits.
class TPointsTable : public TTableSource {
public:
    TPointsTable(const TRainfallPoints &points, int precision, char decimalSeparator)
        : points_(points), precision_(precision), separator_(decimalSeparator) {}
    int DataRowCount() const override { return static_cast<int>(points_.size()); }
    std::string CellText(int dataRow, int column) const override
    {
        return TableCellText(points_[static_cast<std::size_t>(dataRow)], column, precision_,
                             separator_);
    }

private:
    const TRainfallPoints &points_;
    int precision_;
    char separator_;
};

} // namespace hyetra

namespace hyetra {

// The CSV export: the header line, then one line per data row with the three texts joined
// by commas, nothing quoted; CR LF after every line.
std::string TableCsvText(const TTableSource &table);

} // namespace hyetra
