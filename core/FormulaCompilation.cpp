/*
 * Maps each fit form to its fixed token and back, and runs one compilation. It fits only the forms
 * the request lists, fits the per-P lines once for both the per-period and the interval form, and
 * then measures each listed form against the table.
 */
#include "core/FormulaCompilation.h"

#include <algorithm>

namespace hyetra {

const char *FitFormToken(TFitForm form)
{
    switch (form) {
    case TFitForm::Total: return "total";
    case TFitForm::PerPeriod: return "per-period";
    case TFitForm::Interval: return "interval";
    }
    // Reached only for a value outside the three enumerators.
    return "total";
}

std::optional<TFitForm> FitFormFromToken(std::string_view token)
{
    for (const TFitForm form : AllFitForms)
        if (token == FitFormToken(form))
            return form;
    return std::nullopt;
}

TFormulaCompilation CompileFormulas(const TPitTable &table, const TFitRequest &request)
{
    const auto asked = [&](TFitForm form) {
        return std::find(request.forms.begin(), request.forms.end(), form) != request.forms.end();
    };
    TFormulaCompilation result;
    // Bounds are checked before any fitting, so bad bounds fail before any time is spent on a fit.
    if (asked(TFitForm::Interval))
        CheckIntervalBounds(request.intervalBounds);
    if (asked(TFitForm::Total))
        result.total = FitTotalFormula(table, request.span, request.log);
    if (asked(TFitForm::PerPeriod) || asked(TFitForm::Interval))
        result.lines = FitPeriodLines(table);
    if (asked(TFitForm::Interval))
        result.interval = FitIntervalFormula(result.lines, request.intervalBounds);
    // Gives one entry per listed form, in the request's order, so a form listed twice is measured
    // twice. Each branch reads a result fitted above for that same form.
    for (const TFitForm form : request.forms) {
        const TFormulaIntensity intensity = form == TFitForm::Total       ? IntensityOf(*result.total)
                                            : form == TFitForm::PerPeriod ? IntensityOf(result.lines)
                                                                          : IntensityOf(*result.interval);
        result.fitted.push_back({form, MeasureFitAccuracy(table, intensity, request.span)});
    }
    return result;
}

} // namespace hyetra
