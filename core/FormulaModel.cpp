/*
 * Adapts a rain model to the formula in its settings. Each function returns the model, nothing or
 * no change when the settings hold no formula. Otherwise it resolves the formula at the settings'
 * zone, a return period and the model's Storm_Time.
 */
#include "core/FormulaModel.h"

namespace hyetra {

TExpressionObject ModelAtReturnPeriod(const TExpressionObject &model, const TDesignStormSettings &settings,
                                      double returnPeriod)
{
    if (!settings.formula)
        return model;
    const TResolvedFormula resolved = ResolveFormula(*settings.formula, settings.zone, returnPeriod, model.Storm_Time);
    // Only the five formula fields change; every other field of the model is carried over.
    TExpressionObject atP = model;
    atP.a1 = resolved.a1;
    atP.c = resolved.c;
    atP.b = resolved.b;
    atP.n = resolved.n;
    atP.LG_LN = resolved.lgLn;
    return atP;
}

std::optional<TFormulaUse> FormulaUseAt(const TExpressionObject &model, const TDesignStormSettings &settings,
                                        double returnPeriod)
{
    if (!settings.formula)
        return std::nullopt;
    return ResolveFormula(*settings.formula, settings.zone, returnPeriod, model.Storm_Time).use;
}

void ApplyFormulaToModel(TExpressionObject &model, TDesignStormSettings &settings)
{
    if (!settings.formula)
        return;
    // Both resolutions run before anything is assigned, so a FormulaError from either leaves the
    // model and the settings untouched.
    const TFormulaUse use = *FormulaUseAt(model, settings, model.Storm_RepeatYear);
    model = ModelAtReturnPeriod(model, settings, model.Storm_RepeatYear);
    settings.qForm = settings.formula->qForm;
    // aq is set only in q form and is zeroed otherwise.
    settings.aq = settings.qForm ? use.a : 0;
}

std::optional<TMessage> FormulaModelProblem(const TExpressionObject &model, const TDesignStormSettings &settings)
{
    if (!settings.formula)
        return std::nullopt;
    return FormulaPeriodsProblem(*settings.formula, settings.zone, ReturnPeriodsOf(model, settings), model.Storm_Time);
}

} // namespace hyetra
