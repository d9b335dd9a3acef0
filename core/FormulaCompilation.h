// One run of 公式编制: the forms asked for, fitted to a P–i–t table, each with its accuracy.
// The one entry that hyetra-cli fit, the window's dialog and the page call, so that all three
// fit and measure alike.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/FitAccuracy.h"
#include "core/FormulaFit.h"
#include "core/PitTable.h"

namespace hyetra {

enum class TFitForm { Total, PerPeriod, Interval };

inline constexpr TFitForm AllFitForms[] = {TFitForm::Total, TFitForm::PerPeriod, TFitForm::Interval};

// The tokens of the command line and of file names ("total", "per-period", "interval"), never
// translated; nothing for another.
const char *FitFormToken(TFitForm form);
std::optional<TFitForm> FitFormFromToken(std::string_view token);

struct TFitRequest {
    std::vector<TFitForm> forms{AllFitForms[0], AllFitForms[1], AllFitForms[2]};
    // The P the total formula is fitted to, and over which the accuracy means are taken.
    TReturnPeriodSpan span = StandardSpan;
    TReturnPeriodLog log = TReturnPeriodLog::Lg;
    std::vector<double> intervalBounds = DefaultIntervalBounds;
};

struct TFittedForm {
    TFitForm form;
    TFitAccuracy accuracy;
};

struct TFormulaCompilation {
    std::optional<TTotalFormula> total;
    std::vector<TPeriodLine> lines; // also fitted for the interval formulas, which are fitted to them
    std::optional<TIntervalFormula> interval;
    std::vector<TFittedForm> fitted; // in the request's order
};

// Fits every form of the request and measures each against the table. Throws FitError.
TFormulaCompilation CompileFormulas(const TPitTable &table, const TFitRequest &request);

} // namespace hyetra
