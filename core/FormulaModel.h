// The rain model with a formula of its own (TDesignStormSettings::formula): the model's a1, c, b,
// n and LG_LN hold the formula at the model's own zone, P and T, so that every older reader of
// the model (the one-minute hyetograph, older versions of the file) computes that storm, and
// each storm of a set takes the formula at its own P. Used by the storm set, the rain model
// file, the command line, the window, the page and the book.
#pragma once

#include <optional>

#include "core/DesignStorm.h"
#include "core/RainModel.h"
#include "core/StormFormula.h"

namespace hyetra {

// The model whose total formula gives the storm of P: the model itself without a formula, else
// the formula's A, b and n (C = 0 beyond the total form) at the settings' zone, P and the
// model's T. Throws FormulaError.
TExpressionObject ModelAtReturnPeriod(const TExpressionObject &model, const TDesignStormSettings &settings,
                                      double returnPeriod);

// What the storm of P took from the formula; nothing without one. Throws FormulaError.
std::optional<TFormulaUse> FormulaUseAt(const TExpressionObject &model, const TDesignStormSettings &settings,
                                        double returnPeriod);

// Puts the formula at the model's own P and T into the model's a1, c, b, n and LG_LN and its form
// into the settings' qForm and aq; nothing without a formula. Throws FormulaError, and then
// changes nothing.
void ApplyFormulaToModel(TExpressionObject &model, TDesignStormSettings &settings);

// The first zone, P or T that the formula cannot give a storm for, over every P of the set.
std::optional<TMessage> FormulaModelProblem(const TExpressionObject &model, const TDesignStormSettings &settings);

} // namespace hyetra
