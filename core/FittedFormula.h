// A fitted formula in the forms every other part of the program reads: the published-formula
// structure (StormFormula.h), its CSV, and a rain model holding it. So a formula compiled by
// 公式编制 gives design storms, intensity tables, books and exports like a typed one.
#pragma once

#include "core/DesignStorm.h"
#include "core/FormulaCompilation.h"
#include "core/RainModel.h"
#include "core/StormFormula.h"

namespace hyetra {

// The fitted form as a formula; A, A1 and A's p1 and p2 in L/(s·hm²) in q form. The compilation
// must hold the form.
TStormFormula FittedStormFormula(const TFormulaCompilation &compilation, TFitForm form, bool qForm);

// The start-up model's storm (T = 120, r = 0.4) from the fitted form, at P = 2 when the form gives
// a storm there, else at the lowest P it gives one for. The total form goes into the model's own
// a1, c, b, n and LG_LN as a typed formula does; the others into the settings' formula. Throws
// FormulaError when the formula gives no storm at all.
void UseFittedFormula(const TFormulaCompilation &compilation, TFitForm form, bool qForm, TExpressionObject &model,
                      TDesignStormSettings &settings);

} // namespace hyetra
