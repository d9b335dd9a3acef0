// The intensity table of a formula (暴雨强度查算表): q, i and the depth for every return period
// and duration, as cities print it for sizing pipes by the rational method. It asks the formula
// one thing, its intensity at (P, t), so it serves every form of formula alike. Used by
// hyetra-cli --formula-table, the window's and the page's export and the calculation book.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/DesignStorm.h"
#include "core/FitAccuracy.h"
#include "core/RainModel.h"
#include "core/TextOptions.h"

namespace hyetra {

// The formula is asked through TFormulaIntensity (FitAccuracy.h): i in mm/min for a P and t, or
// nothing where the formula has none for that P. The total formula of the model:
// i = A1(1 + C·L(P))/(t + b)^n.
TFormulaIntensity TotalFormulaIntensity(const TExpressionObject &model);

// The formula of the model and its settings: the settings' formula in its own form (lines,
// ranges, the part whose durations hold t) at their zone, else the model's total formula. A P,
// a t or a zone the formula does not hold is thrown as FormulaError with its words.
TFormulaIntensity ModelFormulaIntensity(const TExpressionObject &model, const TDesignStormSettings &settings);

// The durations the table lists when none are chosen, and the eleven that standards print.
inline constexpr const char *DefaultTableDurations = "1:180:1";
inline constexpr const char *StandardTableDurations = "5,10,15,20,30,45,60,90,120,150,180";
inline constexpr std::size_t MaxTableDurations = 100000;

// Durations as typed: minutes separated by commas ("5,10,15", the separators of a return-period
// list) or a range from:to:step ("1:180:1", both ends included). Throws ConversionError for a bad
// number and THyetraError (DurationsInvalid, DurationNotPositive, TooManyDurations) for a list
// that is no list of positive durations.
std::vector<double> ParseDurations(std::string_view text, char decimalSeparator);

struct TIntensityTableRow {
    double returnPeriod; // years
    double durationMin;  // t
    double intensity;    // i, mm/min, unrounded
};

// One row per P and duration, P in the given order and the durations within each. Throws
// CalculationError when the formula has no intensity for a P (NoTableIntensity) or gives one
// that is not finite or negative.
std::vector<TIntensityTableRow> IntensityTableRows(const TFormulaIntensity &formula,
                                                   const std::vector<double> &returnPeriods,
                                                   const std::vector<double> &durations);

// The five columns: P, t (min), q (L/(s·hm²)), i in the text's unit, depth (mm); headers in the
// text's language.
inline constexpr int IntensityTableColumns = 5;
std::vector<std::string> IntensityTableHeader(const TTextOptions &text);
// A row's texts: P and t in the general format; q, i and the depth i·t (from the unrounded i)
// to the text's precision.
std::string IntensityTableCellText(const TIntensityTableRow &row, int column, const TTextOptions &text);

// The CSV: the header line, then one line per row, cells joined by commas; CR LF after every line.
std::string IntensityTableCsvText(const std::vector<TIntensityTableRow> &rows, const TTextOptions &text);

} // namespace hyetra
