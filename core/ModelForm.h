// The new-model form: the texts a person types for a rain model and its design-storm settings,
// checked in one order with one set of messages. The window's dialog and the browser page's
// form both call it, so they refuse the same input with the same words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/DesignStorm.h"
#include "core/FormulaTable.h"
#include "core/Language.h"
#include "core/RainModel.h"

namespace hyetra {

// The form's fields as typed. In q form `a1` holds Aq (L/(s·hm²)); `returnPeriods` is one P or
// a list ("2,5,10").
struct TModelFormTexts {
    std::string a1, c, b, n;
    bool lnP = false;
    std::string returnPeriods, stormTime, peakRatio, step;
    TStormMethod method = TStormMethod::Point;
    bool qForm = false;
};

enum class TModelFormField { A1, C, B, N, ReturnPeriods, StormTime, PeakRatio, Step };

// A cell of the formula table (an index into its rows; none for the table as a whole) and its
// column (empty for a whole row).
struct TFormulaCell {
    std::optional<std::size_t> row;
    std::string column;
};

// Why the form was refused: the message a person sees, in the form's language, and the field
// or the formula table's cell to put the cursor in when the message is about one.
struct TModelFormProblem {
    std::string message;
    std::optional<TModelFormField> focus;
    std::optional<TFormulaCell> cell = std::nullopt;
};

// The texts the form shows for a model and its settings.
TModelFormTexts ModelFormTexts(const TExpressionObject &model, const TDesignStormSettings &settings,
                               char decimalSeparator);

// Checks the texts: empty fields first, in the form's order, then the peak ratio, then every
// number, then the step, then the ranges of the formula, the return periods and the step
// (FormulaLimits.h). When all is well it stores the eight inputs into `model` and replaces
// `settings`, and returns nothing; otherwise it stores nothing and returns the first problem.
// In q form the model's a1 is Aq / 167; the first P of a list is the model's P. The message is
// written in `language`.
std::optional<TModelFormProblem> ReadModelForm(const TModelFormTexts &texts, char decimalSeparator,
                                               TExpressionObject &model, TDesignStormSettings &settings,
                                               TLanguage language = TLanguage::Chinese);

// The form with a formula table (FormulaTable.h) in place of the four fields A1, c, b and n,
// which are not read: the table first (ReadFormulaTable in the form's i or q unit; a refused
// cell is named "第3行 b列" with the row counted from 1 under the header), then the storm
// fields as above, then every P and T against the formula. When all is well the settings hold
// the formula and `zone` (kept when the formula has that zone, else its first) and the model's
// a1, c, b, n the formula at its own P and T (ApplyFormulaToModel).
std::optional<TModelFormProblem> ReadFormulaModelForm(const TModelFormTexts &texts, const TFormulaTable &formula,
                                                      const std::string &zone, char decimalSeparator,
                                                      TExpressionObject &model, TDesignStormSettings &settings,
                                                      TLanguage language = TLanguage::Chinese);

} // namespace hyetra
