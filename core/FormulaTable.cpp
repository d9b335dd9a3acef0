/*
 * Converts storm formulas to and from a table of a header and rows, and reads that table from CSV
 * text or text pasted from a spreadsheet. The header decides the layout: an optional zone column,
 * an optional t_from/t_to pair, then one form's own columns. Each row is checked and put into a
 * part, keyed by zone and duration range, where line or range rows collect. Errors carry the row
 * index and column, so FormulaTableMessage can point at the source line, and ReadFormulaCsv turns
 * them into a plain THyetraError.
 */
#include "core/FormulaTable.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/FileIO.h"
#include "core/FormulaFit.h"
#include "core/FormulaLimits.h"
#include "core/Numbers.h"
#include "core/RainModelFile.h"

namespace hyetra {

namespace {

// Column sets of the three forms. This order is both the written order and the order a header must
// have; names match without regard to case.
const std::vector<std::string> TotalColumns{"A1", "C", "b", "n", "log"};
const std::vector<std::string> LinesColumns{"P", "A", "b", "n"};
const std::vector<std::string> IntervalColumns{"P_from", "P_to", "A_p1", "A_p2", "A_p3", "b_p1",
                                               "b_p2",   "b_p3", "n_p1", "n_p2", "n_p3"};
constexpr const char *ZoneColumn = "zone";
constexpr const char *FromColumn = "t_from";
constexpr const char *ToColumn = "t_to";

// Lower-cases ASCII letters only, independent of the locale; used for every header and keyword
// comparison.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char &c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// True when the columns from index `from` to the end are exactly `names`, ignoring case; an extra
// or missing trailing column fails the match.
bool SameNames(const std::vector<std::string> &typed, std::size_t from, const std::vector<std::string> &names)
{
    if (typed.size() - from != names.size())
        return false;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (Lower(typed[from + i]) != Lower(names[i]))
            return false;
    return true;
}

// Strips only spaces and tabs from both ends.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// One row being read: its cells by column name, each converted with the row and column known.
class RowReader {
public:
    // Keeps a reference to the table, so the reader must not outlive it.
    RowReader(const TFormulaTable &table, std::size_t row, char decimalSeparator)
        : table_(table), row_(row), decimalSeparator_(decimalSeparator)
    {
    }

    // Every read failure of a row goes through here, so each error names this row and the column.
    [[noreturn]] void Fail(const std::string &column, TMessage message) const
    {
        throw FormulaTableError(std::move(message), row_, column);
    }

    // Finds the column by name without regard to case and returns its trimmed cell. A name missing
    // from the header gives an empty text, which Number reports as an empty value.
    std::string Text(const std::string &column) const
    {
        for (std::size_t i = 0; i < table_.columns.size(); ++i)
            if (Lower(table_.columns[i]) == Lower(column))
                return std::string(Trimmed(table_.rows[row_][i]));
        return {};
    }

    double Number(const std::string &column) const
    {
        // An empty cell is refused before parsing; a conversion error is rethrown with this row
        // and column attached.
        const std::string text = Text(column);
        if (text.empty())
            Fail(column, {TMessageId::FormSymbolEmpty, {column}});
        try {
            return ParseFloat(text, decimalSeparator_);
        } catch (const ConversionError &e) {
            Fail(column, e.message());
        }
    }

    // A value that keeps a rule of FormulaLimits.
    double Checked(const std::string &column, std::optional<TMessage> (*problem)(const char *, double)) const
    {
        // The column name serves as the symbol in the message, such as A1 or b.
        const double x = Number(column);
        if (const auto found = problem(column.c_str(), x))
            Fail(column, *found);
        return x;
    }

    std::size_t Line() const { return table_.rowLines[row_]; }

private:
    const TFormulaTable &table_;
    std::size_t row_;
    char decimalSeparator_;
};

// Reads the three coefficients `name`_p1 to _p3 of one log law, then checks the law over [fromP,
// toP] against `problem` and for finite values.
TLogLaw ReadLaw(const RowReader &row, const std::string &name, double fromP, double toP,
                std::optional<TMessage> (*problem)(const char *, double))
{
    TLogLaw law{row.Number(name + "_p1"), row.Number(name + "_p2"), row.Number(name + "_p3")};
    // P − p3 grows with P, so a positive argument at fromP holds up to toP. Example: fromP = 2
    // with p3 = 2 fails, since ln(0) is undefined.
    if (!(fromP - law.p3 > 0))
        row.Fail(name + "_p3", {TMessageId::FormulaLogArgumentNotPositive, {FormatGeneral(fromP), FormatGeneral(law.p3)}});
    // p1 + p2·ln(P − p3) is monotonic in P, so its ends bound it over the range.
    for (const double P : {fromP, toP}) {
        // The symbol names the law and the end's P, so the message says where the value leaves its
        // range.
        const std::string symbol = name + "(P=" + FormatGeneral(P) + ")";
        const double x = law.At(P);
        // A range problem is reported first; a non-finite value that passed the check gets the
        // NotFinite message. Either way the error points at the _p1 column.
        if (const auto found = problem(symbol.c_str(), x); found || !std::isfinite(x))
            row.Fail(name + "_p1", found.value_or(TMessage{TMessageId::NotFinite, {FormatGeneral(x)}, {}}));
    }
    return law;
}

// Row indices of one part: the row that opened it, cited by overlap and duplicate messages, and
// the row of each line or range, in the same order as the part's lines or ranges.
struct TPartRows {
    std::size_t firstRow;
    std::vector<std::size_t> lineRows; // the row of each line or range
};

} // namespace

FormulaTableError::FormulaTableError(TMessage message, std::optional<std::size_t> row, std::string column)
    : THyetraError(std::move(message)), row_(row), column_(std::move(column))
{
}

// Zone first, then t_from and t_to, then the form's own columns: the order FormulaLayoutOf
// expects.
std::vector<std::string> FormulaColumns(TFormulaForm form, bool hasZones, bool hasDurations)
{
    std::vector<std::string> columns;
    if (hasZones)
        columns.push_back(ZoneColumn);
    if (hasDurations) {
        columns.push_back(FromColumn);
        columns.push_back(ToColumn);
    }
    const std::vector<std::string> &own =
        form == TFormulaForm::Total ? TotalColumns : form == TFormulaForm::Lines ? LinesColumns : IntervalColumns;
    columns.insert(columns.end(), own.begin(), own.end());
    return columns;
}

TFormulaTable FormulaTableOf(const TStormFormula &formula, char decimalSeparator)
{
    TFormulaTable table;
    table.columns = FormulaColumns(formula.form, formula.hasZones, formula.hasDurations);
    // Written to read back exactly: a formula saved and opened again gives the same storms.
    const auto number = [&](double x) { return FormatExact(x, decimalSeparator); };
    for (const TFormulaPart &part : formula.parts) {
        std::vector<std::string> lead;
        if (formula.hasZones)
            lead.push_back(part.zone);
        if (formula.hasDurations) {
            lead.push_back(number(part.fromMin));
            lead.push_back(number(part.toMin));
        }
        // Each row starts with the part's zone and duration cells, followed by the form's own
        // cells.
        const auto add = [&](std::vector<std::string> own) {
            std::vector<std::string> row = lead;
            row.insert(row.end(), own.begin(), own.end());
            table.rows.push_back(std::move(row));
            table.rowLines.push_back(table.rows.size() + 1);
        };
        switch (formula.form) {
        case TFormulaForm::Total:
            // lgLn 1 is written as ln; any other value is written as lg.
            add({number(part.total.a1), number(part.total.c), number(part.total.b), number(part.total.n),
                 part.total.lgLn == 1 ? "ln" : "lg"});
            break;
        case TFormulaForm::Lines:
            for (const TReturnPeriodLine &line : part.lines)
                add({number(line.returnPeriod), number(line.a), number(line.b), number(line.n)});
            break;
        case TFormulaForm::Intervals:
            for (const TPeriodRange &range : part.ranges) {
                // A range row holds P_from, P_to, then the A, b and n laws, each as p1, p2, p3, in
                // the order of IntervalColumns.
                std::vector<std::string> own{number(range.fromP), number(range.toP)};
                for (const TLogLaw *law : {&range.a, &range.b, &range.n})
                    for (const double p : {law->p1, law->p2, law->p3})
                        own.push_back(number(p));
                add(std::move(own));
            }
            break;
        }
    }
    return table;
}

// Returns nothing unless the header is an optional zone column, then an optional t_from,t_to pair,
// then exactly one form's columns.
std::optional<TFormulaLayout> FormulaLayoutOf(const std::vector<std::string> &columns)
{
    TFormulaLayout layout;
    std::size_t at = 0;
    if (!columns.empty() && Lower(columns[0]) == ZoneColumn) {
        layout.hasZones = true;
        ++at;
    }
    // The duration columns are taken only as a pair, in this order.
    if (columns.size() >= at + 2 && Lower(columns[at]) == FromColumn && Lower(columns[at + 1]) == ToColumn) {
        layout.hasDurations = true;
        at += 2;
    }
    if (SameNames(columns, at, TotalColumns))
        layout.form = TFormulaForm::Total;
    else if (SameNames(columns, at, LinesColumns))
        layout.form = TFormulaForm::Lines;
    else if (SameNames(columns, at, IntervalColumns))
        layout.form = TFormulaForm::Intervals;
    else
        return std::nullopt;
    return layout;
}

TStormFormula ReadFormulaTable(const TFormulaTable &table, bool qForm, char decimalSeparator)
{
    TStormFormula formula;
    formula.qForm = qForm;
    const std::vector<std::string> &columns = table.columns;
    const std::optional<TFormulaLayout> layout = FormulaLayoutOf(columns);
    if (!layout) {
        // The unknown header is echoed comma-joined in the message, with no row attached.
        std::string header;
        for (const std::string &column : columns)
            header += (header.empty() ? "" : ",") + column;
        throw FormulaTableError({TMessageId::FormulaHeaderUnknown, {header}}, std::nullopt, {});
    }
    formula.form = layout->form;
    formula.hasZones = layout->hasZones;
    formula.hasDurations = layout->hasDurations;
    if (table.rows.empty())
        throw FormulaTableError({TMessageId::FormulaTableEmpty}, std::nullopt, {});
    // The row limit is checked here as well, for tables that do not come through SplitFormulaCsv.
    if (table.rows.size() > MaxFormulaRows)
        throw FormulaTableError({TMessageId::FormulaTooManyRows, {std::to_string(MaxFormulaRows)}}, std::nullopt, {});

    std::vector<TPartRows> partRows;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<std::string> &cells = table.rows[r];
        // A spreadsheet may carry empty cells past the last column.
        const bool extraEmpty = std::all_of(cells.begin() + static_cast<std::ptrdiff_t>(std::min(cells.size(), columns.size())),
                                            cells.end(), [](const std::string &c) { return Trimmed(c).empty(); });
        if (cells.size() < columns.size() || !extraEmpty)
            throw FormulaTableError(
                {TMessageId::FormulaRowValueCount, {std::to_string(cells.size()), std::to_string(columns.size())}}, r, {});
        const RowReader row(table, r, decimalSeparator);

        // key holds only the zone and durations. Without those columns both keep values that are
        // equal for every row, so all rows fall into a single part.
        TFormulaPart key;
        if (formula.hasZones) {
            key.zone = row.Text(ZoneColumn);
            if (key.zone.empty())
                row.Fail(ZoneColumn, {TMessageId::FormulaZoneEmpty});
        }
        if (formula.hasDurations) {
            // t_from must be non-negative and t_to strictly above it; a NaN t_to fails the
            // comparison.
            key.fromMin = row.Checked(FromColumn, NonNegativeParameterProblem);
            key.toMin = row.Number(ToColumn);
            if (!(key.toMin > key.fromMin))
                row.Fail(ToColumn, {TMessageId::FormulaNotAbove,
                                    {ToColumn, FormatGeneral(key.toMin), FromColumn, FormatGeneral(key.fromMin)}});
        }
        // The part this row belongs to: the same zone and durations, or a new one.
        auto part = std::find_if(formula.parts.begin(), formula.parts.end(), [&](const TFormulaPart &p) {
            return p.zone == key.zone && p.fromMin == key.fromMin && p.toMin == key.toMin;
        });
        // A new part must not overlap a part of the same zone. Ranges overlap when each starts
        // before the other ends, so 0–60 and 60–120 may both be given.
        if (part == formula.parts.end()) {
            for (std::size_t i = 0; i < formula.parts.size(); ++i) {
                const TFormulaPart &other = formula.parts[i];
                if (other.zone == key.zone && key.fromMin < other.toMin && other.fromMin < key.toMin)
                    row.Fail(FromColumn, {TMessageId::FormulaDurationsOverlap,
                                          {DurationRangeText(key.fromMin, key.toMin), DurationRangeText(other.fromMin, other.toMin),
                                           std::to_string(table.rowLines[partRows[i].firstRow])}});
            }
            formula.parts.push_back(key);
            partRows.push_back({r, {}});
            // The iterator is taken again after push_back, since the push can move the parts.
            part = formula.parts.end() - 1;
        } else if (formula.form == TFormulaForm::Total) {
            throw FormulaTableError({TMessageId::FormulaPartGivenTwice,
                                     {std::to_string(table.rowLines[partRows[static_cast<std::size_t>(part - formula.parts.begin())].firstRow])}},
                                    r, {});
        }
        // partRows runs parallel to formula.parts, so the same index reaches the part's row
        // record.
        TPartRows &rows = partRows[static_cast<std::size_t>(part - formula.parts.begin())];

        switch (formula.form) {
        case TFormulaForm::Total: {
            TTotalLine &line = part->total;
            line.a1 = row.Checked("A1", PositiveParameterProblem);
            // C is read without a range check, since its bound depends on the return period.
            line.c = row.Number("C");
            line.b = row.Checked("b", NonNegativeParameterProblem);
            line.n = row.Checked("n", PositiveParameterProblem);
            // The log keyword may be given in any case; the message quotes it as typed.
            const std::string log = Lower(row.Text("log"));
            if (log != "lg" && log != "ln")
                row.Fail("log", {TMessageId::FormulaLogInvalid, {row.Text("log")}});
            line.lgLn = log == "ln" ? 1 : 0;
            break;
        }
        case TFormulaForm::Lines: {
            TReturnPeriodLine line;
            line.returnPeriod = row.Number("P");
            // A one-element list reuses the positivity check of ReturnPeriodsProblem.
            if (const auto problem = ReturnPeriodsProblem({line.returnPeriod}))
                row.Fail("P", *problem);
            // A P already given in this part is refused, naming the line of the earlier row.
            for (std::size_t i = 0; i < part->lines.size(); ++i)
                if (part->lines[i].returnPeriod == line.returnPeriod)
                    row.Fail("P", {TMessageId::FormulaReturnPeriodTwoLines,
                                   {FormatGeneral(line.returnPeriod), std::to_string(table.rowLines[rows.lineRows[i]])}});
            line.a = row.Checked("A", PositiveParameterProblem);
            line.b = row.Checked("b", NonNegativeParameterProblem);
            line.n = row.Checked("n", PositiveParameterProblem);
            part->lines.push_back(line);
            break;
        }
        case TFormulaForm::Intervals: {
            TPeriodRange range;
            range.fromP = row.Number("P_from");
            if (const auto problem = ReturnPeriodsProblem({range.fromP}))
                row.Fail("P_from", *problem);
            range.toP = row.Number("P_to");
            // P_to must lie strictly above P_from; a NaN fails this test.
            if (!(range.toP > range.fromP))
                row.Fail("P_to", {TMessageId::FormulaNotAbove,
                                  {"P_to", FormatGeneral(range.toP), "P_from", FormatGeneral(range.fromP)}});
            for (std::size_t i = 0; i < part->ranges.size(); ++i) {
                const TPeriodRange &other = part->ranges[i];
                // Ranges 1–10 and 10–100 touch without overlapping and are both accepted.
                if (range.fromP < other.toP && other.fromP < range.toP)
                    row.Fail("P_from", {TMessageId::FormulaRangesOverlap,
                                        {ReturnPeriodRangeText(range.fromP, range.toP, false), ReturnPeriodRangeText(other.fromP, other.toP, false),
                                         std::to_string(table.rowLines[rows.lineRows[i]])}});
            }
            // The laws are read in the order A, b, n, so the first one that fails is reported.
            range.a = ReadLaw(row, "A", range.fromP, range.toP, PositiveParameterProblem);
            range.b = ReadLaw(row, "b", range.fromP, range.toP, NonNegativeParameterProblem);
            range.n = ReadLaw(row, "n", range.fromP, range.toP, PositiveParameterProblem);
            part->ranges.push_back(range);
            break;
        }
        }
        // Every row, total ones included, is recorded, keeping lineRows parallel to the lines or
        // ranges.
        rows.lineRows.push_back(r);
    }
    return formula;
}

TFormulaTable SplitFormulaCsv(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    TFormulaTable table;
    std::size_t start = 0;
    // Lines end at CR, LF or CRLF. `number` counts every physical line, blank ones included, so
    // rowLines and headerLine give the real line in the text.
    for (std::size_t number = 1; start < text.size(); ++number) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // A CRLF pair counts as one line end, so line numbers stay right for text with CRLF
        // endings.
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
        if (Trimmed(line).empty())
            continue;
        // A spreadsheet copies its cells with tabs between them; a CSV file has commas.
        const char delimiter =
            line.find(',') == std::string_view::npos && line.find('\t') != std::string_view::npos ? '\t' : ',';
        std::vector<std::string> cells = SplitCsvLine(line, delimiter);
        // The first non-blank line is the header.
        if (table.columns.empty()) {
            table.columns = std::move(cells);
            table.headerLine = number;
            continue;
        }
        // Bounded before the rows are read, so that a huge file stops early.
        if (table.rows.size() > MaxFormulaRows)
            throw FormulaTableError({TMessageId::FormulaTooManyRows, {std::to_string(MaxFormulaRows)}}, std::nullopt, {});
        table.rows.push_back(std::move(cells));
        table.rowLines.push_back(number);
    }
    return table;
}

// Splits one line at `delimiter` with CSV quoting. A quote opens a quoted cell only while the cell
// so far is blank, and two quotes inside give one. Every cell is trimmed at the end, and an empty
// line gives one empty cell. Example: the text "a,""b""",c gives the cells a,"b" and c.
std::vector<std::string> SplitCsvLine(std::string_view line, char delimiter)
{
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                cells.back() += line[++i];
            else if (c == '"')
                quoted = false;
            else
                cells.back() += c;
        } else if (c == '"' && Trimmed(cells.back()).empty()) {
            cells.back().clear();
            quoted = true;
        } else if (c == delimiter) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    for (std::string &cell : cells)
        cell = std::string(Trimmed(cell));
    return cells;
}

std::string CsvLineText(const std::vector<std::string> &cells, char delimiter)
{
    std::string text;
    for (const std::string &cell : cells) {
        if (!text.empty())
            text += delimiter;
        // A cell is quoted only when it holds the delimiter or a quote, with inner quotes doubled,
        // so SplitCsvLine reads it back as the same cell.
        if (cell.find(delimiter) != std::string::npos || cell.find('"') != std::string::npos) {
            text += '"';
            for (const char c : cell)
                text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        } else {
            text += cell;
        }
    }
    return text;
}

std::string FormulaCsvText(const TStormFormula &formula)
{
    // FormulaTableOf is called with its default decimal separator; cells are joined by commas and
    // each line ends with CRLF.
    const TFormulaTable table = FormulaTableOf(formula);
    std::string text = CsvLineText(table.columns, ',') + "\r\n";
    for (const std::vector<std::string> &row : table.rows)
        text += CsvLineText(row, ',') + "\r\n";
    return text;
}

TMessage FormulaTableMessage(const FormulaTableError &error, const TFormulaTable &table, std::string_view source)
{
    // The row's recorded line is cited, or the header line when the error has no row; a column,
    // when present, is named in the message as well.
    const std::size_t line = error.row() ? table.rowLines[*error.row()] : table.headerLine;
    if (error.column().empty())
        return {TMessageId::FormulaRowAt, {std::string(source), std::to_string(line)}, {error.message()}};
    return {TMessageId::ModelValueInvalid, {std::string(source), std::to_string(line), error.column()}, {error.message()}};
}

TStormFormula ReadFormulaCsv(std::string_view text, bool qForm, std::string_view source)
{
    // The table is declared outside the try so the handler can map the row to its line. When
    // splitting itself fails, the error has no row and the table is still default-constructed.
    TFormulaTable table;
    try {
        table = SplitFormulaCsv(text);
        return ReadFormulaTable(table, qForm);
    } catch (const FormulaTableError &e) {
        throw THyetraError(FormulaTableMessage(e, table, source));
    }
}

TStormFormula OpenFormulaCsv(const std::string &path, bool qForm)
{
    // Reading is capped at MaxFormulaCsvBytes, and the path is the source named in every message.
    return ReadFormulaCsv(DecodeTextFile(ReadFileWhole(path, MaxFormulaCsvBytes)), qForm, path);
}

} // namespace hyetra
