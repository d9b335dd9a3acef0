/*
 * Reads a table of rainfall values by return period (rows) and duration (columns) from comma- or
 * tab-separated text. Each value is checked and turned into an intensity. Periods and durations
 * both come out sorted rising, with the grid reordered to match. CsvLines splits the text into
 * numbered non-blank lines of trimmed cells, and TCellReader turns each cell into a positive
 * number or throws a PitTableError naming source, row and column. RisingOrder gives the two sort
 * orders. Every fault throws; no cell is skipped.
 */
#include "core/PitTable.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/FileIO.h"
#include "core/IntensityUnit.h"
#include "core/Numbers.h"

namespace hyetra {

namespace {

using enum TMessageId;

// Every separator starts a new cell, so "a,,b" gives three cells and a trailing separator an empty
// last one. Quotes are not understood: a quoted comma still splits.
std::vector<std::string_view> SplitCells(std::string_view line, char separator)
{
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(separator, start)) != std::string_view::npos; start = end + 1)
        cells.push_back(TrimBlanks(line.substr(start, end - start)));
    cells.push_back(TrimBlanks(line.substr(start)));
    return cells;
}

struct TCsvLine {
    std::size_t row; // the line's number in the file
    std::vector<std::string_view> cells;
};

// The non-blank lines, with their numbers.
std::vector<TCsvLine> CsvLines(std::string_view text)
{
    // A UTF-8 byte order mark is dropped so it does not stick to the header's first cell.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string_view> raw;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        raw.push_back(text.substr(start, end - start));
    raw.push_back(text.substr(start));
    // The separator is chosen once, from the first raw line: tabs only when it has a tab and no
    // comma. A blank first line therefore means commas for the whole text.
    const bool tabs = !raw.empty() && raw.front().find(',') == std::string_view::npos &&
                      raw.front().find('\t') != std::string_view::npos;
    std::vector<TCsvLine> lines;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        std::string_view line = raw[i];
        // CRLF lines lose their \r before the blank test and the split.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (TrimBlanks(line).empty())
            continue;
        // Row numbers count every raw line, blank ones too, so messages point at the file's own
        // lines.
        lines.push_back({i + 1, SplitCells(line, tabs ? '\t' : ',')});
    }
    return lines;
}

// Keeps its own copy of the source name for every message; columns passed in are 1-based.
class TCellReader {
public:
    explicit TCellReader(std::string_view source) : source_(source) {}

    double Positive(std::string_view cell, std::size_t row, std::size_t column) const
    {
        // An empty cell, a short row's absent one included, reports PitCellMissing rather than a
        // parse failure.
        if (cell.empty())
            throw PitTableError({PitCellMissing, {source_, std::to_string(row), std::to_string(column)}});
        double value = 0;
        try {
            value = ParseFloat(cell);
        } catch (const ConversionError &e) {
            throw PitTableError(
                {PitCellNotANumber, {source_, std::to_string(row), std::to_string(column)}, {e.message()}});
        }
        // The negated test fails zero, negatives and any NaN alike.
        if (!(value > 0))
            throw PitTableError({PitCellNotPositive,
                                 {source_, std::to_string(row), std::to_string(column), "'" + EscapeControls(cell) + "'"}});
        return value;
    }

    const std::string &Source() const { return source_; }

private:
    std::string source_;
};

// The order that sorts `keys` rising.
std::vector<std::size_t> RisingOrder(const std::vector<double> &keys)
{
    // Duplicate keys are rejected before this is used, so the order among equals never matters.
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

// Q values are divided by QFactor, depths by the column's duration: 30 mm over 60 min gives 0.5.
double IntensityOf(double value, TPitValues values, double durationMin)
{
    switch (values) {
    case TPitValues::Intensity: return value;
    case TPitValues::Q: return value / QFactor;
    case TPitValues::Depth: return value / durationMin;
    }
    // Reached only for a value outside the three named ones, which is then taken as an intensity.
    return value;
}

} // namespace

// Tokens are case-sensitive: "I" or "Depth" give none.
std::optional<TPitValues> PitValuesFromToken(std::string_view token)
{
    if (token == "i")
        return TPitValues::Intensity;
    if (token == "q")
        return TPitValues::Q;
    if (token == "depth")
        return TPitValues::Depth;
    return std::nullopt;
}

TPitTable ParsePitTableText(std::string_view text, TPitValues values, std::string_view source)
{
    const TCellReader reader(source);
    const std::string &name = reader.Source();
    const std::vector<TCsvLine> lines = CsvLines(text);
    if (lines.empty())
        throw PitTableError({PitTableEmpty, {name}});

    const TCsvLine &header = lines.front();
    // SplitCells always yields a cell, so front() exists even for a one-cell line.
    if (header.cells.front() != "P" && header.cells.front() != "p")
        throw PitTableError({PitHeaderNotP, {name, std::to_string(header.row), EscapeControls(header.cells.front())}});
    // Trailing empty header cells (a spreadsheet's) belong to no duration.
    std::size_t columns = header.cells.size();
    // columns stays at least 1, keeping the P column and making columns - 1 the duration count.
    while (columns > 1 && header.cells[columns - 1].empty())
        --columns;
    if (columns - 1 > MaxPitDurations)
        throw PitTableError({PitTooManyDurations, {name, std::to_string(header.row), std::to_string(MaxPitDurations)}});
    std::vector<double> durations;
    for (std::size_t column = 1; column < columns; ++column) {
        const double duration = reader.Positive(header.cells[column], header.row, column + 1);
        // Exact comparison: 60 and 60.0 clash. The earlier column is reported 1-based after the P
        // column, hence earlier + 2.
        for (std::size_t earlier = 0; earlier < durations.size(); ++earlier)
            if (durations[earlier] == duration)
                throw PitTableError({PitDurationTwice,
                                     {name, std::to_string(header.row), std::to_string(column + 1),
                                      FormatGeneral(duration), std::to_string(earlier + 2)}});
        durations.push_back(duration);
    }

    std::vector<double> periods;
    std::vector<std::size_t> periodRows;
    std::vector<std::vector<double>> rows;
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const TCsvLine &line = lines[index];
        // Checked before each further row: MaxPitReturnPeriods rows pass, the next one throws.
        if (periods.size() == MaxPitReturnPeriods)
            throw PitTableError({PitTooManyReturnPeriods, {name, std::to_string(line.row), std::to_string(MaxPitReturnPeriods)}});
        // Cells past the header's last duration must be empty, so a spreadsheet's trailing empty
        // cells pass.
        for (std::size_t column = columns; column < line.cells.size(); ++column)
            if (!line.cells[column].empty())
                throw PitTableError({PitCellBeyondHeader, {name, std::to_string(line.row), std::to_string(column + 1),
                                                           EscapeControls(line.cells[column])}});
        const double period = reader.Positive(line.cells.front(), line.row, 1);
        for (std::size_t earlier = 0; earlier < periods.size(); ++earlier)
            if (periods[earlier] == period)
                throw PitTableError({PitReturnPeriodTwice, {name, std::to_string(line.row), FormatGeneral(period),
                                                            std::to_string(periodRows[earlier])}});
        std::vector<double> row;
        for (std::size_t column = 1; column < columns; ++column) {
            // A short row's absent cells read as empty and are reported as missing.
            const std::string_view cell = column < line.cells.size() ? line.cells[column] : std::string_view();
            const double intensity = IntensityOf(reader.Positive(cell, line.row, column + 1), values, durations[column - 1]);
            // Dividing by a duration below 1 can overflow a large finite value to infinity, caught
            // here.
            if (!std::isfinite(intensity))
                throw PitTableError({PitCellIntensityNotFinite,
                                     {name, std::to_string(line.row), std::to_string(column + 1), EscapeControls(cell)}});
            row.push_back(intensity);
        }
        periods.push_back(period);
        periodRows.push_back(line.row);
        rows.push_back(std::move(row));
    }
    // These counts are checked only after every row is read, so a bad cell anywhere is reported
    // first.
    if (durations.size() < 3)
        throw PitTableError({PitTooFewDurations, {name, std::to_string(durations.size())}});
    if (periods.size() < 3)
        throw PitTableError({PitTooFewReturnPeriods, {name, std::to_string(periods.size())}});

    TPitTable table;
    // Both axes are sorted and each row follows the duration order, so intensityMmPerMin[p][d]
    // stays the value for returnPeriodsYears[p] and durationsMin[d]: a header 120,60 turns a row
    // 0.8,1.2 into 1.2,0.8.
    const std::vector<std::size_t> durationOrder = RisingOrder(durations);
    for (std::size_t d : durationOrder)
        table.durationsMin.push_back(durations[d]);
    for (std::size_t p : RisingOrder(periods)) {
        table.returnPeriodsYears.push_back(periods[p]);
        std::vector<double> row;
        for (std::size_t d : durationOrder)
            row.push_back(rows[p][d]);
        table.intensityMmPerMin.push_back(std::move(row));
    }
    return table;
}

// Messages name the path as the source; the read is limited to MaxPitTableBytes.
TPitTable ReadPitTableFile(const std::string &path, TPitValues values)
{
    return ParsePitTableText(ReadFileWhole(path, MaxPitTableBytes), values, path);
}

} // namespace hyetra
