// What 公式编制 writes: the fitted formulas in the formula CSV layouts (`A1,C,b,n,log`, `P,A,b,n`,
// `P_from,P_to,A_p1,…,n_p3`), the per-P errors as CSV, and the report a person reads (the
// formulas, the errors, the verdict and the definitions behind them). Used by hyetra-cli fit,
// the window's dialog and the page.
#pragma once

#include <string>

#include "core/FormulaCompilation.h"
#include "core/Language.h"

namespace hyetra {

// The fitted form's CSV (FormulaCsvText), which --formula reads back as the formula fitted; A,
// A1 and A's p1 and p2 in mm/min, or in L/(s·hm²) (times 167) in q form. The compilation must
// hold the form.
std::string FittedFormulaCsv(const TFormulaCompilation &compilation, TFitForm form, bool qForm);

// One row per P that the form covers (P, X in mm/min, U in %, the pointwise relative RMS error
// in %), then the means over the span; headers in the language.
std::string FitAccuracyCsv(const TFitAccuracy &accuracy, TLanguage language);

// The report: the table's size, every fitted formula with its parameters, each form's errors
// per P with their means and the verdict, and how the errors are defined. `source` names the
// table. CR LF after every line.
std::string FitReportText(const TPitTable &table, const TFitRequest &request, const TFormulaCompilation &compilation,
                          std::string_view source, TLanguage language);

} // namespace hyetra
