// The texts of the data table, shared by the window, the CSV and the Word exports.
#pragma once

#include <string>

#include "core/Hyetograph.h"
#include "core/TextOptions.h"

namespace hyetra {

// Column 0: the minute ("00", "07", "120"); a time between whole minutes, as steps of a
// fraction of a minute give, with its decimals ("2.5").
std::string TableTimeText(const TRainfallPoint &point, char decimalSeparator = '.');
// Column 1: the intensity in the text's unit, rounded to N decimals and written with exactly N
// decimals.
std::string TableIntensityText(const TRainfallPoint &point, const TTextOptions &text);
// Column 2: the cumulative depth, treated like column 1.
std::string TableDepthText(const TRainfallPoint &point, const TTextOptions &text);
// One of the three above by column index 0..2.
std::string TableCellText(const TRainfallPoint &point, int column, const TTextOptions &text);

// The column headers in the language: "时间(min)", "降雨强度(mm/min)" (the unit shown),
// "降雨总量(mm)"; "Time (min)", "Intensity (mm/min)", "Cumulative depth (mm)".
std::string TableHeaderText(int column, TIntensityUnit unit, TLanguage language = TLanguage::Chinese);

// The value texts of the labels and reports: RoundToPrecision(N, x) written with N decimals.
std::string PrecisionText(double x, const TTextOptions &text);

} // namespace hyetra

namespace hyetra {

// The data rows of a table as texts (no header row): what the exports copy.
class TTableSource {
public:
    virtual ~TTableSource() = default;
    virtual int DataRowCount() const = 0;
    virtual std::string CellText(int dataRow, int column) const = 0; // column 0..2
    // The row's three cell texts joined by `separator`, appended to `out`; a source that can
    // write them without a string per cell does so.
    virtual void AppendRowTexts(int dataRow, char separator, std::string &out) const;
    virtual TIntensityUnit IntensityUnit() const { return TIntensityUnit::MmPerMin; } // of column 1
    virtual TLanguage Language() const { return TLanguage::Chinese; }                 // of the headers
};

// The table as freshly computed points show it, without user edits.
class TPointsTable : public TTableSource {
public:
    TPointsTable(const TRainfallPoints &points, const TTextOptions &text) : points_(points), text_(text) {}
    int DataRowCount() const override { return static_cast<int>(points_.size()); }
    std::string CellText(int dataRow, int column) const override
    {
        return TableCellText(points_[static_cast<std::size_t>(dataRow)], column, text_);
    }
    void AppendRowTexts(int dataRow, char separator, std::string &out) const override;
    TIntensityUnit IntensityUnit() const override { return text_.intensityUnit; }
    TLanguage Language() const override { return text_.language; }

private:
    const TRainfallPoints &points_;
    TTextOptions text_;
};

} // namespace hyetra

namespace hyetra {

// The CSV export: the header line in the table's language, then one line per data row with the
// three texts joined by commas, nothing quoted; CR LF after every line.
std::string TableCsvText(const TTableSource &table);

} // namespace hyetra
