/*
 * Converts between a rain model with its design-storm settings and the texts of the new-model
 * form. ModelFormTexts writes a model and its settings out as texts. ReadModelForm and
 * ReadFormulaModelForm both finish in ReadForm, which checks the texts in a fixed order and writes
 * `model` and `settings` only once every check has passed. ReadFormulaModelForm first parses the
 * formula table, then passes the parsed formula on, so the A1, c, b and n texts are never read.
 */
#include "core/ModelForm.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/FormulaLimits.h"
#include "core/FormulaModel.h"
#include "core/IntensityUnit.h"
#include "core/Numbers.h"

namespace hyetra {

namespace {

bool IsBlank(const std::string &text)
{
    // Empty text counts as blank too, because find_first_not_of on an empty string returns npos.
    return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

std::optional<double> NumberOf(const std::string &text, char decimalSeparator)
{
    try {
        // ParseFloat's ConversionError becomes nullopt, so the caller picks the message and the
        // field to focus.
        return ParseFloat(text, decimalSeparator);
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

TModelFormField FormFieldOf(TFormulaInput input)
{
    // Maps the input that FormulaInputProblem names to the field to focus; Step, and any value not
    // listed, reaches the Step return after the switch.
    switch (input) {
    case TFormulaInput::A1: return TModelFormField::A1;
    case TFormulaInput::C: return TModelFormField::C;
    case TFormulaInput::B: return TModelFormField::B;
    case TFormulaInput::N: return TModelFormField::N;
    case TFormulaInput::ReturnPeriods: return TModelFormField::ReturnPeriods;
    case TFormulaInput::Step: break;
    }
    return TModelFormField::Step;
}

} // namespace

TModelFormTexts ModelFormTexts(const TExpressionObject &model, const TDesignStormSettings &settings,
                               char decimalSeparator)
{
    const auto text = [decimalSeparator](double value) { return FormatGeneral(value, decimalSeparator); };
    TModelFormTexts texts;
    // In q form the A1 field shows the Aq kept in the settings rather than the model's a1, which
    // is Aq divided by QFactor.
    texts.a1 = text(settings.qForm ? settings.aq : model.a1);
    texts.c = text(model.c);
    texts.b = text(model.b);
    texts.n = text(model.n);
    // Only an LG_LN of exactly 1 ticks the ln P box.
    texts.lnP = model.LG_LN == 1;
    // The settings' list of return periods is shown when there is one; otherwise the model's
    // single P is shown.
    texts.returnPeriods = settings.returnPeriods.empty() ? text(model.Storm_RepeatYear)
                                                         : ReturnPeriodsText(settings.returnPeriods, decimalSeparator);
    texts.stormTime = text(model.Storm_Time);
    texts.peakRatio = text(model.Storm_Percent);
    texts.step = text(settings.stepMin);
    texts.method = settings.method;
    texts.qForm = settings.qForm;
    return texts;
}

namespace {

// The form's checks, with the total formula's four fields or, given `formula`, without them.
std::optional<TModelFormProblem> ReadForm(const TModelFormTexts &texts, const TStormFormula *formula,
                                          const std::string &zone, char decimalSeparator, TExpressionObject &model,
                                          TDesignStormSettings &settings, TLanguage language)
{
    // A nullopt focus means the message names no single field.
    const auto refuse = [language](const TMessage &message, std::optional<TModelFormField> focus) {
        return TModelFormProblem{MessageText(message, language), focus};
    };
    struct Field {
        const std::string &text;
        TModelFormField field;
        TMessage empty;
    };
    // The array order is the order of the blank checks, so the first blank field in this order is
    // the one reported.
    const std::array<Field, 8> fields{{
        {texts.a1, TModelFormField::A1, {TMessageId::FormSymbolEmpty, {"A1"}}},
        {texts.c, TModelFormField::C, {TMessageId::FormSymbolEmpty, {"c"}}},
        {texts.b, TModelFormField::B, {TMessageId::FormSymbolEmpty, {"b"}}},
        {texts.n, TModelFormField::N, {TMessageId::FormSymbolEmpty, {"n"}}},
        {texts.returnPeriods, TModelFormField::ReturnPeriods, {TMessageId::FormReturnPeriodEmpty}},
        {texts.stormTime, TModelFormField::StormTime, {TMessageId::FormDurationEmpty}},
        {texts.peakRatio, TModelFormField::PeakRatio, {TMessageId::FormPeakRatioEmpty}},
        {texts.step, TModelFormField::Step, {TMessageId::FormStepEmpty}},
    }};
    // A formula table stands in for the first four.
    for (std::size_t i = formula ? 4 : 0; i < fields.size(); ++i)
        if (IsBlank(fields[i].text))
            return refuse(fields[i].empty, fields[i].field);

    const TMessage notANumber{TMessageId::FormNotANumber};
    // A peak ratio that is not a number at all is a wrong input like any other, not a range error.
    const std::optional<double> r = NumberOf(texts.peakRatio, decimalSeparator);
    // The peak ratio is parsed and range-checked before any other number, so a bad peak ratio is
    // reported ahead of a bad a1 or step.
    if (!r)
        return refuse(notANumber, std::nullopt);
    if (auto problem = PeakRatioProblem(*r))
        return refuse(*problem, TModelFormField::PeakRatio);

    // With a formula the four totals are not parsed: each yields 0.0, which passes the number
    // check below, and ApplyFormulaToModel later overwrites them.
    const auto total = [&](const std::string &text) { return formula ? 0.0 : NumberOf(text, decimalSeparator); };
    const std::optional<double> a1 = total(texts.a1);
    const std::optional<double> c = total(texts.c);
    const std::optional<double> b = total(texts.b);
    const std::optional<double> n = total(texts.n);
    std::optional<std::vector<double>> returnPeriods;
    // A list that fails to parse leaves `returnPeriods` empty, and the check below refuses it with
    // the same not-a-number message.
    try {
        returnPeriods = ParseReturnPeriods(texts.returnPeriods, decimalSeparator);
    } catch (const ConversionError &) {
    }
    const std::optional<double> stormTime = NumberOf(texts.stormTime, decimalSeparator);
    const std::optional<double> step = NumberOf(texts.step, decimalSeparator);
    // One generic message covers every unparsable field, with no focus.
    if (!a1 || !c || !b || !n || !returnPeriods || !stormTime || !step)
        return refuse(notANumber, std::nullopt);
    // The one-minute hyetograph takes every T as it always did (T = 0 is the computation's to report).
    if (*step != 1 || texts.method != TStormMethod::Point) {
        // The step's range check is skipped only when the step is exactly 1 and the method is
        // Point.
        if (auto problem = StepProblem(*step, *stormTime))
            return refuse(*problem, TModelFormField::Step);
    }

    // The reading works on a copy, so every refusal below leaves `model` and `settings` as they
    // were.
    TExpressionObject read = model;
    // In q form the typed value is Aq: the model stores Aq / QFactor, and the settings keep the
    // typed Aq in `aq`.
    read.a1 = texts.qForm ? *a1 / QFactor : *a1;
    read.c = *c;
    read.b = *b;
    read.n = *n;
    read.LG_LN = static_cast<std::uint8_t>(texts.lnP ? 1 : 0);
    read.Storm_RepeatYear = returnPeriods->front();
    read.Storm_Time = *stormTime;
    read.Storm_Percent = *r;
    // A single P is the model's own: the settings keep a list only for a set.
    TDesignStormSettings readSettings{
        .stepMin = *step,
        .method = texts.method,
        .returnPeriods = returnPeriods->size() > 1 ? *returnPeriods : std::vector<double>{},
        .qForm = texts.qForm,
        .aq = texts.qForm ? *a1 : 0,
    };
    // This branch runs only for ReadFormulaModelForm, which passes the formula it parsed from the
    // table.
    if (formula) {
        const std::vector<std::string> zones = FormulaZones(*formula);
        readSettings.formula = *formula;
        // The zone is kept only when the formula lists it; otherwise the settings get an empty
        // string.
        readSettings.zone = std::find(zones.begin(), zones.end(), zone) != zones.end() ? zone : std::string();
        // A duration outside the formula's parts puts the cursor in the storm time; any other
        // formula problem puts it in the return periods.
        if (auto problem = FormulaModelProblem(read, readSettings))
            return refuse(*problem, problem->id == TMessageId::FormulaDurationOutsideParts
                                        ? TModelFormField::StormTime
                                        : TModelFormField::ReturnPeriods);
        // The formula's values are put into the model before the input check below, so that check
        // sees a1, c, b and n as the formula gives them.
        ApplyFormulaToModel(read, readSettings);
    }
    if (auto problem = FormulaInputProblem(read, readSettings)) {
        const TModelFormField field = FormFieldOf(problem->input);
        // The table's own values were checked with it; what is left is about P or the step.
        const bool hidden = formula && field != TModelFormField::ReturnPeriods && field != TModelFormField::Step;
        return refuse(problem->message, hidden ? std::nullopt : std::optional(field));
    }
    // The outputs are written only here, after every check has passed.
    model = read;
    settings = readSettings;
    return std::nullopt;
}

} // namespace

std::optional<TModelFormProblem> ReadModelForm(const TModelFormTexts &texts, char decimalSeparator,
                                               TExpressionObject &model, TDesignStormSettings &settings,
                                               TLanguage language)
{
    // No formula and an empty zone: all eight fields are read from the texts.
    return ReadForm(texts, nullptr, {}, decimalSeparator, model, settings, language);
}

std::optional<TModelFormProblem> ReadFormulaModelForm(const TModelFormTexts &texts, const TFormulaTable &formula,
                                                      const std::string &zone, char decimalSeparator,
                                                      TExpressionObject &model, TDesignStormSettings &settings,
                                                      TLanguage language)
{
    TStormFormula read;
    try {
        // ReadFormulaTable reads the table in the form's i or q unit.
        read = ReadFormulaTable(formula, texts.qForm, decimalSeparator);
    } catch (const FormulaTableError &e) {
        // Rows as the form counts them, from 1 under the header, whatever rowLines say.
        const std::string row = e.row() ? std::to_string(*e.row() + 1) : std::string();
        // With no row the table's own message is used; a row without a column gives the row
        // message; a row and a column give the cell message.
        const TMessage message = !e.row()             ? e.message()
                                 : e.column().empty() ? TMessage{TMessageId::FormulaRowInForm, {row}, {e.message()}}
                                                      : TMessage{TMessageId::FormulaCellInForm, {row, e.column()}, {e.message()}};
        // The cell keeps the row index as thrown (from 0), and no form field gets the focus.
        return TModelFormProblem{MessageText(message, language), std::nullopt, TFormulaCell{e.row(), e.column()}};
    }
    return ReadForm(texts, &read, zone, decimalSeparator, model, settings, language);
}

} // namespace hyetra
