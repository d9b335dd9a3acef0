/*
 * Backs the page's formula fitting and rain-record tools. FitPitTable parses a P–i–t table,
 * compiles the requested formula forms and returns the report, the table and sampled curves, while
 * ModelWithFittedFormula writes a fitted formula into a rain model file. TFacadeRecordReading
 * checks its choices when constructed and is fed record files piece by piece. On Finish it returns
 * frequency charts, a P–i–t CSV and peak ratios. These calls put failures into their results as
 * message text, and TChoiceProblem carries the page field that caused one.
 */
#include "web/FormulaFitFacade.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "core/DesignStorm.h"
#include "core/FitReport.h"
#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "core/Numbers.h"
#include "core/PearsonIII.h"
#include "core/PitTable.h"
#include "core/RainModelFile.h"

namespace hyetra::web {

namespace {

// Numbers go to and from the page with a point, whatever the locale.
constexpr char DecimalPoint = '.';

// Points along each fitted curve: evenly in t and evenly in lg t, so that it is smooth on
// linear and on log–log axes alike.
constexpr int CurveSteps = 96;

// Points along a frequency curve, between these exceedances.
constexpr int FrequencyCurveSteps = 80;
// The frequency curve runs from 0.2 % exceedance to 98 %.
constexpr double RarestExceedance = 0.002;
constexpr double CommonestExceedance = 0.98;

// An unknown or empty token falls back to Chinese.
TLanguage LanguageOf(const std::string &token)
{
    return LanguageFromToken(token).value_or(TLanguage::Chinese);
}

// A THyetraError is worded in the requested language; any other exception gives its what() text as
// it is.
std::string MessageOf(const std::exception &e, const std::string &language)
{
    if (const auto *error = dynamic_cast<const THyetraError *>(&e))
        return MessageText(error->message(), LanguageOf(language));
    return e.what();
}

// A choice's problem: the message (empty when the page words it) and the field it is about.
struct TChoiceProblem {
    // Empty when the page supplies its own wording for the field.
    std::string message;
    std::string field;
};

TFitRequest FitRequestOf(const TFacadeFitChoices &choices)
{
    TFitRequest request;
    // "all" leaves request.forms at its default, while any other token must name exactly one form.
    if (choices.form != "all") {
        const std::optional<TFitForm> form = FitFormFromToken(choices.form);
        if (!form)
            throw std::invalid_argument("unknown form '" + choices.form + "'");
        request.forms = {*form};
    }
    // An unknown form or logarithm is a std::invalid_argument rather than a TChoiceProblem, so it
    // reaches the page as an error with no field.
    if (choices.log != "lg" && choices.log != "ln")
        throw std::invalid_argument("unknown logarithm '" + choices.log + "'");
    request.log = choices.log == "ln" ? TReturnPeriodLog::Ln : TReturnPeriodLog::Lg;
    const std::string_view range = choices.returnPeriods;
    // An empty or whitespace-only range means every return period in the table.
    if (range.find_first_not_of(" \t") == std::string_view::npos) {
        request.span = {.all = true};
    } else {
        std::vector<double> bounds;
        try {
            bounds = ParseReturnPeriods(range, DecimalPoint);
        } catch (const ConversionError &e) {
            throw TChoiceProblem{MessageText(e.message(), LanguageOf(choices.language)), "returnPeriods"};
        }
        // Exactly two bounds are needed, the first positive and the second not smaller. "2, 10"
        // passes, while "10, 2", "0, 5" and "5" fail with an empty message. The negated
        // comparisons also reject NaN.
        if (bounds.size() != 2 || !(bounds[0] > 0) || !(bounds[1] >= bounds[0]))
            throw TChoiceProblem{"", "returnPeriods"};
        request.span = {bounds[0], bounds[1], false};
    }
    // Parse and check failures of the interval bounds are both tagged with their field.
    try {
        request.intervalBounds = ParseReturnPeriods(choices.intervalBounds, DecimalPoint);
        CheckIntervalBounds(request.intervalBounds);
    } catch (const THyetraError &e) {
        throw TChoiceProblem{MessageText(e.message(), LanguageOf(choices.language)), "intervalBounds"};
    }
    return request;
}

// Picks the intensity function of the fitted form; the throw after the switch is reached only by a
// value outside the enum.
TFormulaIntensity CurveOf(const TFormulaCompilation &compilation, TFitForm form)
{
    switch (form) {
    case TFitForm::Total: return IntensityOf(*compilation.total);
    case TFitForm::PerPeriod: return IntensityOf(compilation.lines);
    case TFitForm::Interval: return IntensityOf(*compilation.interval);
    }
    throw std::logic_error("unknown fit form");
}

// Samples 97 durations evenly in t and 97 evenly in lg t, then merges, sorts and de-duplicates
// them. That gives at most 193 points, because both series start at exactly first. The geometric
// series needs first > 0.
std::vector<double> CurveDurations(double first, double last)
{
    std::vector<double> durations;
    for (int s = 0; s <= CurveSteps; ++s) {
        const double f = static_cast<double>(s) / CurveSteps;
        durations.push_back(first + (last - first) * f);
        durations.push_back(first * std::pow(last / first, f));
    }
    std::sort(durations.begin(), durations.end());
    durations.erase(std::unique(durations.begin(), durations.end()), durations.end());
    return durations;
}

TFacadeFittedForm FittedFormOf(const TPitTable &table, const TFormulaCompilation &compilation,
                               const TFittedForm &fitted, const TFacadeFitChoices &choices)
{
    TFacadeFittedForm out;
    out.form = FitFormToken(fitted.form);
    out.formulaCsv = FittedFormulaCsv(compilation, fitted.form, choices.qForm);
    out.errorsCsv = FitAccuracyCsv(fitted.accuracy, LanguageOf(choices.language));
    // The error columns stay aligned with the table's return periods: a period without an accuracy
    // row keeps an empty string.
    const std::size_t periods = table.returnPeriodsYears.size();
    out.rmsErrors.assign(periods, "");
    out.relativeErrors.assign(periods, "");
    for (const TPeriodAccuracy &row : fitted.accuracy.periods) {
        // Each accuracy row is placed by an exact match of its period; .at() throws when the
        // period is not among the table's.
        const auto at = std::find(table.returnPeriodsYears.begin(), table.returnPeriodsYears.end(), row.returnPeriodYears);
        const auto k = static_cast<std::size_t>(at - table.returnPeriodsYears.begin());
        out.rmsErrors.at(k) = FormatFixed(row.rmsErrorMmPerMin, 4, DecimalPoint);
        out.relativeErrors.at(k) = FormatFixed(row.relativeErrorPercent, 2, DecimalPoint);
    }
    // The means and the limit flags are set only when at least one period went into the mean;
    // otherwise they keep their defaults.
    if (fitted.accuracy.periodsInMean > 0) {
        out.meanRmsError = FormatFixed(fitted.accuracy.meanRmsErrorMmPerMin, 4, DecimalPoint);
        out.meanRelativeError = FormatFixed(fitted.accuracy.meanRelativeErrorPercent, 2, DecimalPoint);
        out.rmsWithinLimit = fitted.accuracy.RmsErrorWithinLimit();
        out.relativeWithinLimit = fitted.accuracy.RelativeErrorWithinLimit();
    }
    const TFormulaIntensity intensity = CurveOf(compilation, fitted.form);
    const std::vector<double> durations = CurveDurations(table.durationsMin.front(), table.durationsMin.back());
    for (const double period : table.returnPeriodsYears) {
        TFacadeCurve curve{.returnPeriodYears = period, .durationsMin = {}, .intensities = {}};
        // Durations where the formula gives no intensity are skipped, so a curve can have fewer
        // points than durations.
        for (const double t : durations)
            if (const std::optional<double> i = intensity(period, t)) {
                curve.durationsMin.push_back(t);
                curve.intensities.push_back(*i);
            }
        out.curves.push_back(std::move(curve));
    }
    return out;
}

// An unknown token is a plain error with no field, like an unknown form.
TPitValues PitValuesOf(const std::string &token)
{
    const std::optional<TPitValues> values = PitValuesFromToken(token);
    if (!values)
        throw std::invalid_argument("unknown table values '" + token + "'");
    return *values;
}

} // namespace

TFacadeFit FitPitTable(std::string_view tableBytes, const TFacadeFitChoices &choices)
{
    TFacadeFit out;
    try {
        // The choices are checked before the file's size and contents, so a bad field is reported
        // even alongside a bad file.
        const TFitRequest request = FitRequestOf(choices);
        // As hyetra-cli fit reads the file: its bytes, at most MaxPitTableBytes of them.
        if (tableBytes.size() > MaxPitTableBytes)
            throw THyetraError({TMessageId::FileTooLarge, {choices.source}});
        const TPitTable table = ParsePitTableText(tableBytes, PitValuesOf(choices.values), choices.source);
        const TFormulaCompilation compilation = CompileFormulas(table, request);
        out.report = FitReportText(table, request, compilation, choices.source, LanguageOf(choices.language));
        // Period labels in general format, in the table's order, beside the raw numbers in
        // returnPeriodsYears.
        for (const double period : table.returnPeriodsYears)
            out.returnPeriods.push_back(FormatGeneral(period, DecimalPoint));
        out.returnPeriodsYears = table.returnPeriodsYears;
        out.durationsMin = table.durationsMin;
        out.intensities = table.intensityMmPerMin;
        for (const TFittedForm &fitted : compilation.fitted)
            out.forms.push_back(FittedFormOf(table, compilation, fitted, choices));
    } catch (const TChoiceProblem &problem) {
        return {.error = problem.message, .field = problem.field};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, choices.language)};
    }
    return out;
}

namespace {

// The P a formula gives a storm for: a line's, or a range's lower bound.
double FirstReturnPeriodOf(const TStormFormula &formula)
{
    // Only the first part is consulted; it must exist, and one with neither lines nor ranges gives
    // 0.
    const TFormulaPart &part = formula.parts.front();
    if (!part.lines.empty())
        return part.lines.front().returnPeriod;
    if (!part.ranges.empty())
        return part.ranges.front().fromP;
    return 0;
}

// Keeps the model's return periods that the formula gives a storm for; none left, the formula's first.
void KeepReturnPeriodsOf(const TStormFormula &formula, TExpressionObject &model, TDesignStormSettings &settings)
{
    // A model period is kept only when the formula gives a storm for it at the model's storm
    // duration.
    std::vector<double> kept;
    for (const double period : ReturnPeriodsOf(model, settings))
        if (!FormulaPeriodsProblem(formula, "", {period}, model.Storm_Time))
            kept.push_back(period);
    if (kept.empty())
        kept.push_back(FirstReturnPeriodOf(formula));
    // The first kept period becomes the model's own. The list is stored only when it holds several
    // periods, an empty list standing for one. Model periods 2, 5 and 10 with a formula covering 2
    // and 5 give repeat year 2 and list {2, 5}.
    model.Storm_RepeatYear = kept.front();
    settings.returnPeriods = kept.size() > 1 ? kept : std::vector<double>{};
}

} // namespace

TFacadeFittedModel ModelWithFittedFormula(std::string_view modelFileBytes, std::string_view formulaCsv, bool qForm,
                                          const std::string &language)
{
    try {
        TExpressionObject model;
        TDesignStormSettings settings;
        // The model is read first so that settings hold its own return periods, which the formula
        // then narrows.
        ParseRainModelText(DecodeTextFile(modelFileBytes), model, DecimalPoint, "model", &settings);
        const TStormFormula formula = ReadFormulaCsv(formulaCsv, qForm, "formula");
        settings.formula = formula;
        settings.zone.clear();
        KeepReturnPeriodsOf(formula, model, settings);
        ApplyFormulaToModel(model, settings);
        // The total formula is the model's own, which every reader of the file takes.
        if (formula.form == TFormulaForm::Total)
            settings.formula.reset();
        // The model is written back with a point as its decimal separator, like every other number
        // here.
        return {.text = RainModelFileText(model, DecimalPoint, settings)};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, language)};
    }
}

std::vector<TFacadeProbabilityTick> ProbabilityTicks()
{
    // Exceedance in %, as probability paper prints it.
    static const double percents[] = {0.1, 0.5, 1, 2, 5, 10, 20, 30, 50, 70, 80, 90, 95, 99};
    std::vector<TFacadeProbabilityTick> ticks;
    for (const double percent : percents)
        ticks.push_back({FormatGeneral(percent, DecimalPoint), -PearsonFrequencyFactor(percent / 100, 0)});
    return ticks;
}

namespace {

// "5, 10, 15" as whole minutes; throws ConversionError for an item that is not a whole number.
std::vector<int> MinutesOf(const std::string &text)
{
    std::vector<int> minutes;
    for (const double value : ParseReturnPeriods(text, DecimalPoint)) {
        const long long whole = ParseInteger(FormatGeneral(value, DecimalPoint));
        // The value is formatted and read back as an integer, and the clamp keeps the narrowing to
        // int defined before SamplingSettingsProblem judges it.
        minutes.push_back(static_cast<int>(std::clamp<long long>(whole, -100000, 100000)));
    }
    return minutes;
}

std::vector<int> MinutesChoice(const std::string &text, const std::string &field, int stepMin,
                               const std::string &language)
{
    try {
        std::vector<int> minutes = MinutesOf(text);
        TSamplingSettings check;
        // A scratch TSamplingSettings holding only these durations lets them be checked against
        // the record step.
        check.durationsMin = minutes;
        if (const std::optional<TMessage> problem = SamplingSettingsProblem(check, stepMin))
            throw THyetraError(*problem);
        return minutes;
    } catch (const THyetraError &e) {
        throw TChoiceProblem{MessageText(e.message(), LanguageOf(language)), field};
    }
}

TFacadeFrequencyChart FrequencyChartOf(const TRecordSamples &samples, const TFrequencyAnalysis &analysis,
                                       std::size_t d)
{
    TFacadeFrequencyChart chart;
    chart.durationMin = analysis.durationsMin[d];
    const std::vector<double> sample = DurationSample(samples, d);
    // The observed depths are plotted at the exceedances that EmpiricalExceedance gives for a
    // sample of that size, item by item.
    const std::vector<double> exceedance = EmpiricalExceedance(sample.size());
    for (std::size_t m = 0; m < sample.size(); ++m) {
        chart.pointX.push_back(-PearsonFrequencyFactor(exceedance[m], 0));
        chart.pointDepthMm.push_back(sample[m]);
    }
    const TFrequencyCurve &curve = ChosenCurve(analysis, d);
    for (int s = 0; s <= FrequencyCurveSteps; ++s) {
        // Even steps in x: the normal variate of the exceedance.
        const double zRare = PearsonFrequencyFactor(RarestExceedance, 0);
        const double zCommon = PearsonFrequencyFactor(CommonestExceedance, 0);
        const double z = zRare + (zCommon - zRare) * s / FrequencyCurveSteps;
        const double p = 0.5 * std::erfc(z / std::sqrt(2.0));
        const double depth = curve.Quantile(p);
        // Points where the fitted curve has no finite depth are left out.
        if (!std::isfinite(depth))
            continue;
        chart.curveX.push_back(-z);
        chart.curveDepthMm.push_back(depth);
    }
    return chart;
}

} // namespace

// All choices are checked here, in order. The first failure stores its message, and its field when
// it is a TChoiceProblem, and leaves builder_ unset. Every later call then returns that message.
TFacadeRecordReading::TFacadeRecordReading(const TFacadeRecordChoices &choices) : choices_(choices)
{
    const std::string &language = choices.language;
    try {
        const TRecordReadSettings settings{.stepMin = choices.stepMin,
                                           .unit = choices.tenthMm ? TRecordUnit::TenthMm : TRecordUnit::Mm};
        if (const std::optional<TMessage> problem = RecordReadSettingsProblem(settings))
            throw THyetraError(*problem);
        sampling_.durationsMin = MinutesChoice(choices.durations, "durations", choices.stepMin, language);
        sampling_.missingLimitPercent = choices.missingLimitPercent;
        sampling_.method = choices.multipleSamples ? TSamplingMethod::MultipleSamples : TSamplingMethod::AnnualMaxima;
        sampling_.samplesPerYear = choices.samplesPerYear;
        sampling_.dryGapMin = choices.dryGapMin;
        peak_.durationsMin = MinutesChoice(choices.peakDurations, "peakDurations", choices.stepMin, language);
        peak_.storms = choices.storms;
        // "best" leaves distribution unset; any other token must name a distribution.
        if (choices.distribution != "best") {
            frequency_.distribution = DistributionFromToken(choices.distribution);
            if (!frequency_.distribution)
                throw std::invalid_argument("unknown distribution '" + choices.distribution + "'");
        }
        // A ratio of zero or less clears any preset Cs/Cv ratio instead of using it.
        if (choices.csOverCv > 0)
            frequency_.skew.csOverCv = choices.csOverCv;
        else
            frequency_.skew.csOverCv.reset();
        // The builder is created last, only once every check above has passed.
        builder_.emplace(settings);
    } catch (const TChoiceProblem &problem) {
        error_ = problem.message;
        field_ = problem.field;
    } catch (const std::exception &e) {
        error_ = MessageOf(e, language);
    }
}

TFacadeRecords TFacadeRecordReading::ChoicesProblem() const
{
    return {.error = error_, .field = field_};
}

// Once error_ is set, each step returns it without running. A throwing step records its message
// and drops builder_, so the reading stops there. An empty string means the step succeeded.
template <typename Step> std::string TFacadeRecordReading::Guarded(Step step)
{
    if (!error_.empty())
        return error_;
    try {
        step();
    } catch (const std::exception &e) {
        error_ = MessageOf(e, choices_.language);
        builder_.reset();
    }
    return error_;
}

std::string TFacadeRecordReading::BeginSource(const std::string &name)
{
    return Guarded([&] { builder_->BeginSource(name); });
}

std::string TFacadeRecordReading::Feed(std::string_view bytes)
{
    return Guarded([&] { builder_->Feed(bytes); });
}

std::string TFacadeRecordReading::EndSource()
{
    return Guarded([&] { builder_->EndSource(); });
}

TFacadeRecords TFacadeRecordReading::Finish()
{
    // The field is passed on so that a choices problem found at construction still points at its
    // field.
    if (!error_.empty())
        return {.error = error_, .field = field_};
    TFacadeRecords out;
    const std::string &language = choices_.language;
    try {
        // The builder is released as soon as the record is built; sampling, frequency analysis and
        // the charts follow.
        const TRainRecord record = builder_->Finish();
        builder_.reset();
        const TRecordSamples samples = SampleRecord(record, sampling_);
        const TFrequencyAnalysis analysis = AnalyseFrequencies(samples, frequency_);
        out.pitCsv = PitCsvText(analysis);
        out.station = record.station;
        out.distribution = DistributionToken(analysis.distribution);
        // Year rows go out as text, the missing share with two decimals, together with whether the
        // year was used.
        for (const TYearCoverage &year : samples.years)
            out.years.push_back({std::to_string(year.year), std::to_string(year.missingMinutes),
                                 FormatFixed(year.missingPercent, 2, DecimalPoint), year.used});
        for (std::size_t d = 0; d < analysis.durationsMin.size(); ++d)
            out.charts.push_back(FrequencyChartOf(samples, analysis, d));
        // A record too short for r still gives its table.
        try {
            const TPeakRatio ratio =
                MeasurePeakRatio(EventsOfUsedYears(record, samples.years, sampling_.dryGapMin), record.stepMin, peak_);
            for (const TDurationPeakRatio &d : ratio.durations) {
                out.peakDurations.push_back(std::to_string(d.durationMin));
                out.peakStorms.push_back(std::to_string(d.storms));
                out.peakRatios.push_back(FormatFixed(d.r, 4, DecimalPoint));
            }
            out.weightedPeakRatio = FormatFixed(ratio.weightedR, 4, DecimalPoint);
        } catch (const THyetraError &e) {
            // Only this inner failure is kept apart, so the P–i–t table and charts above are still
            // returned.
            out.peakRatioError = MessageText(e.message(), LanguageOf(language));
        }
    } catch (const std::exception &e) {
        // Any other failure records its message, so later calls return it as well.
        builder_.reset();
        error_ = MessageOf(e, language);
        return {.error = error_};
    }
    return out;
}

} // namespace hyetra::web
