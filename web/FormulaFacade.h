// The page's side of a formula published as a table and of its intensity table: the form's
// table as texts, a formula CSV file imported into it, and the intensity table's rows for the
// durations and return periods as typed. HyetraFacade.cpp puts them behind its calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/FormulaTable.h"
#include "core/IntensityTable.h"
#include "core/Messages.h"
#include "core/StormFormula.h"

namespace hyetra::web {

// The table as the page's form holds it: the header line, then a line a row, cells by tabs.
// A cell never holds a tab or a line break (a paste splits at them), so no cell is quoted.
std::string FormTableText(const TStormFormula &formula);

// The form's table as core reads it, every line a row (a blank row is a row whose cells are
// missing), rows numbered as the form counts them, from 1 below the header.
TFormulaTable FormTableOf(std::string_view text);

// A formula CSV file (what hyetra-cli --formula reads: UTF-8, UTF-16 or GB18030, commas or tabs)
// as the form's table. Throws THyetraError naming the file, its line and the column.
std::string ImportedFormTable(std::string_view csvBytes, bool qForm, std::string_view fileName);

// The durations or the return periods of an intensity table are refused: `field` is
// "durations" or "returnPeriods", as the page names its fields.
class IntensityChoiceError : public THyetraError {
public:
    IntensityChoiceError(TMessage message, std::string field) : THyetraError(std::move(message)), field_(std::move(field)) {}
    const std::string &field() const { return field_; }

private:
    std::string field_;
};

// The intensity table of a rain model file's formula, every form alike, for the durations
// (ParseDurations) and return periods as typed. Throws IntensityChoiceError for either, and
// THyetraError when the file or the formula is refused.
std::vector<TIntensityTableRow> IntensityTableOfModel(std::string_view modelFileBytes, const std::string &durations,
                                                      const std::string &returnPeriods);

} // namespace hyetra::web
