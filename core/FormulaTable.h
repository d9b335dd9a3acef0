// The formula as a table of texts, the way a standard prints it and a spreadsheet holds it: a
// header naming the layout and one row per line.
//   total formula:      A1,C,b,n,log                       (log: lg or ln)
//   per-P lines:        P,A,b,n
//   interval formulas:  P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3
// Any layout may start with zone and/or t_from,t_to (minutes). In q form A and A1 are in
// L/(s·hm²). The formula CSV (hyetra-cli --formula), the rain model file's formula lines, the
// window's dialog and the page's form all read a formula through ReadFormulaTable, so they
// refuse the same input with the same words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Messages.h"
#include "core/StormFormula.h"

namespace hyetra {

struct TFormulaTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> rowLines; // each row's line in its source (1-based); the header's is headerLine
    std::size_t headerLine = 1;
};

// A table's problem: the message, the row (an index into rows; none for the header or the
// table as a whole) and the column it is about (empty for a whole row).
class FormulaTableError : public THyetraError {
public:
    FormulaTableError(TMessage message, std::optional<std::size_t> row, std::string column);
    const std::optional<std::size_t> &row() const { return row_; }
    const std::string &column() const { return column_; }

private:
    std::optional<std::size_t> row_;
    std::string column_;
};

inline constexpr std::size_t MaxFormulaRows = 10000;
inline constexpr std::size_t MaxFormulaCsvBytes = 1024 * 1024;

// The header of a form's layout.
std::vector<std::string> FormulaColumns(TFormulaForm form, bool hasZones, bool hasDurations);

// The layout a header names, its names compared ignoring case; nothing for another header.
struct TFormulaLayout {
    TFormulaForm form = TFormulaForm::Total;
    bool hasZones = false;
    bool hasDurations = false;
};
std::optional<TFormulaLayout> FormulaLayoutOf(const std::vector<std::string> &columns);

// The formula's table: its header and one row per line, numbers in the general format.
TFormulaTable FormulaTableOf(const TStormFormula &formula, char decimalSeparator = '.');

// Reads a table into a formula, all or nothing: every cell, then the rules between rows (one
// line per P, ranges and duration parts that do not overlap). Throws FormulaTableError.
TStormFormula ReadFormulaTable(const TFormulaTable &table, bool qForm, char decimalSeparator = '.');

// Splits CSV text (commas, or tabs as a spreadsheet copies them; "quoted" cells; blank lines
// skipped) into a table. The first non-blank line is the header.
TFormulaTable SplitFormulaCsv(std::string_view text);

// One line's cells, split at `delimiter` ("quoted" cells may hold it), blanks around each
// trimmed; and the cells as such a line, quoting a cell that holds the delimiter or a quote.
std::vector<std::string> SplitCsvLine(std::string_view line, char delimiter);
std::string CsvLineText(const std::vector<std::string> &cells, char delimiter);

// The formula as CSV text, CR LF after every line: what ReadFormulaCsv reads back.
std::string FormulaCsvText(const TStormFormula &formula);

// The message of a table's problem with where it stands in `source`: "城区.csv 第4行 b: …"
// for a cell, "城区.csv 第4行: …" for a row or the header.
TMessage FormulaTableMessage(const FormulaTableError &error, const TFormulaTable &table, std::string_view source);

// Reads CSV text; a problem is thrown as THyetraError with FormulaTableMessage's words.
TStormFormula ReadFormulaCsv(std::string_view text, bool qForm, std::string_view source);

// Reads, decodes (DecodeTextFile) and reads the CSV file at `path`.
TStormFormula OpenFormulaCsv(const std::string &path, bool qForm);

} // namespace hyetra
