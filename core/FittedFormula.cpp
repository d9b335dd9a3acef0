/*
 * Turns a compiled formula into the structures the rest of the program reads. FittedStormFormula
 * copies the chosen form's parameters into a one-part TStormFormula and, in q form, multiplies
 * only the A-type values by QFactor. UseFittedFormula resets the model and the settings first. The
 * total form then goes into the model's own fields. The other forms are stored in the settings, a
 * return period the formula gives a storm for is picked, and the formula is applied to the model.
 */
#include "core/FittedFormula.h"

#include <algorithm>
#include <vector>

#include "core/FormulaFit.h"
#include "core/FormulaModel.h"
#include "core/IntensityUnit.h"

namespace hyetra {

namespace {

// Scales p1 and p2 only: p3 is a shift in P, so a change of intensity unit leaves it as it is.
TLogLaw LawOf(const TLogCurve &curve, double factor)
{
    return {curve.p1 * factor, curve.p2 * factor, curve.p3};
}

// The P the model's own storm is drawn for: 2 a, the usual first design P, where the form has it.
double ModelReturnPeriod(const TStormFormula &formula, double durationMin)
{
    // 2 goes first, followed by the table's P and each range's lower bound as fallbacks.
    std::vector<double> candidates{2};
    for (const TFormulaPart &part : formula.parts) {
        for (const TReturnPeriodLine &line : part.lines)
            candidates.push_back(line.returnPeriod);
        for (const TPeriodRange &range : part.ranges)
            candidates.push_back(range.fromP);
    }
    // Sorting from the second element keeps 2 in front: lines at P 5, 1 and 10 give the candidates
    // 2, 1, 5, 10.
    std::sort(candidates.begin() + 1, candidates.end());
    for (const double P : candidates)
        if (!FormulaPeriodsProblem(formula, "", {P}, durationMin))
            return P;
    // None works: the resolver's own message says why.
    ResolveFormula(formula, "", candidates.front(), durationMin);
    return candidates.front();
}

} // namespace

TStormFormula FittedStormFormula(const TFormulaCompilation &compilation, TFitForm form, bool qForm)
{
    // Only A-type values are multiplied; b, n and C carry no intensity unit.
    const double factor = qForm ? QFactor : 1;
    TStormFormula formula;
    formula.qForm = qForm;
    TFormulaPart part;
    switch (form) {
    case TFitForm::Total: {
        const TTotalFormula &total = compilation.total.value();
        formula.form = TFormulaForm::Total;
        part.total = {total.a1MmPerMin * factor, total.c, total.bMin, total.n,
                      static_cast<std::uint8_t>(total.log == TReturnPeriodLog::Ln ? 1 : 0)};
        break;
    }
    case TFitForm::PerPeriod:
        formula.form = TFormulaForm::Lines;
        for (const TPeriodLine &line : compilation.lines)
            part.lines.push_back({line.returnPeriodYears, line.line.aMmPerMin * factor, line.line.bMin, line.line.n});
        break;
    case TFitForm::Interval:
        formula.form = TFormulaForm::Intervals;
        for (const TIntervalRange &range : compilation.interval.value().ranges)
            part.ranges.push_back({range.fromYears, range.toYears, LawOf(range.a, factor), LawOf(range.b, 1),
                                   LawOf(range.n, 1)});
        break;
    }
    formula.parts.push_back(std::move(part));
    return formula;
}

void UseFittedFormula(const TFormulaCompilation &compilation, TFitForm form, bool qForm, TExpressionObject &model,
                      TDesignStormSettings &settings)
{
    WriteStartUpModel(model);
    // Clearing the settings drops any formula left from an earlier call, so the total form leaves
    // no formula in them.
    settings = {};
    if (form == TFitForm::Total) {
        const TTotalFormula &total = compilation.total.value();
        WriteTotalFormula(total, model);
        settings.qForm = qForm;
        settings.aq = qForm ? total.a1MmPerMin * QFactor : 0;
        return;
    }
    settings.formula = FittedStormFormula(compilation, form, qForm);
    // Set before ApplyFormulaToModel so that the model holds the chosen P when the formula is
    // applied.
    model.Storm_RepeatYear = ModelReturnPeriod(*settings.formula, model.Storm_Time);
    ApplyFormulaToModel(model, settings);
}

} // namespace hyetra
