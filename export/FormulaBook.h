// A formula of its own in the design-storm book: its equations in Office Math as the form is
// published, its table of lines or ranges, and for each storm the zone, part, line or range and
// the A, b and n it used. Used by BuildDesignStormBook (CalcBook).
#pragma once

#include <string>
#include <vector>

#include "core/DesignStorm.h"
#include "core/TextOptions.h"
#include "export/DocxDocument.h"

namespace hyetra {

// The form's equations, a <w:body> fragment of Equation paragraphs: the intensity with its
// symbols (q = A_P/(t + b_P)^n_P for per-P lines) and, for interval formulas, X = p1 + p2·ln(P − p3).
std::string FormulaEquationsXml(const TStormFormula &formula);

// The text the book's results end with: a lead, the two marks (where the equations and the
// table go) and a line per storm saying what it used.
std::string FormulaBookText(const TExpressionObject &model, const TDesignStormSettings &settings,
                            const std::vector<TDesignStorm> &storms, TLanguage language);

// Puts the equations and the formula's table in place of the marks FormulaBookText wrote.
void InsertFormulaBook(TDocxDocument &doc, const TStormFormula &formula);

} // namespace hyetra
