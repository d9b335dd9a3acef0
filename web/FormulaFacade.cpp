/*
 * Converts between a storm formula's table and the tab-separated text of the page's form, imports
 * a formula CSV into that text, and builds an intensity table from a rain model file. Numbers are
 * always written and read with a decimal point. Errors in the typed durations or return periods
 * are rethrown as IntensityChoiceError with the field's name, so the page can point at the field.
 */
#include "web/FormulaFacade.h"

#include "core/DesignStorm.h"
#include "core/FormulaLimits.h"
#include "core/RainModel.h"
#include "core/RainModelFile.h"

namespace hyetra::web {

namespace {

// The page writes and reads numbers with a decimal point, as hyetra-cli does.
constexpr char DecimalPoint = '.';

// Splits at every tab with no quoting: an empty line gives one empty cell, and "a\t" gives "a" and
// "".
std::vector<std::string> CellsOf(std::string_view line)
{
    std::vector<std::string> cells;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        cells.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return cells;
        start = tab + 1;
    }
}

// The inverse of CellsOf: cells joined by single tabs, with none before the first.
std::string LineOf(const std::vector<std::string> &cells)
{
    std::string line;
    for (std::size_t k = 0; k < cells.size(); ++k)
        line += (k > 0 ? "\t" : "") + cells[k];
    return line;
}

} // namespace

std::string FormTableText(const TStormFormula &formula)
{
    const TFormulaTable table = FormulaTableOf(formula, DecimalPoint);
    std::string text = LineOf(table.columns);
    for (const std::vector<std::string> &row : table.rows)
        text += '\n' + LineOf(row);
    return text;
}

// Every '\n' starts a line, a trailing one included. "h\nr\n" gives header h, row r and a row with
// one empty cell, while an empty text gives one empty header cell and no rows.
TFormulaTable FormTableOf(std::string_view text)
{
    TFormulaTable table;
    std::size_t line = 0;
    for (std::size_t start = 0; start <= text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::vector<std::string> cells = CellsOf(text.substr(start, end - start));
        if (line == 0) {
            table.columns = std::move(cells);
        } else {
            table.rows.push_back(std::move(cells));
            // Messages that name another row name it as the form counts its rows.
            table.rowLines.push_back(line);
        }
        start = end + 1;
    }
    return table;
}

std::string ImportedFormTable(std::string_view csvBytes, bool qForm, std::string_view fileName)
{
    // The size is checked before any decoding, and the message names the file.
    if (csvBytes.size() > MaxFormulaCsvBytes)
        throw THyetraError({TMessageId::FileTooLarge, {std::string(fileName)}});
    return FormTableText(ReadFormulaCsv(DecodeTextFile(csvBytes), qForm, fileName));
}

std::vector<TIntensityTableRow> IntensityTableOfModel(std::string_view modelFileBytes, const std::string &durations,
                                                      const std::string &returnPeriods)
{
    TExpressionObject model;
    TDesignStormSettings settings;
    ParseRainModelText(DecodeTextFile(modelFileBytes), model, DecimalPoint, "model", &settings);
    std::vector<double> tableDurations;
    // Each list is parsed in its own try so that the error carries the field that caused it; a
    // refused model file stays a plain THyetraError.
    try {
        tableDurations = ParseDurations(durations, DecimalPoint);
    } catch (const THyetraError &e) {
        throw IntensityChoiceError(e.message(), "durations");
    }
    std::vector<double> periods;
    try {
        periods = ParseReturnPeriods(returnPeriods, DecimalPoint);
        // A list that parses but is refused as return periods is thrown inside the same try, so it
        // too is tagged returnPeriods.
        if (const auto problem = ReturnPeriodsProblem(periods))
            throw THyetraError(*problem);
    } catch (const THyetraError &e) {
        throw IntensityChoiceError(e.message(), "returnPeriods");
    }
    return IntensityTableRows(ModelFormulaIntensity(model, settings), periods, tableDurations);
}

} // namespace hyetra::web
