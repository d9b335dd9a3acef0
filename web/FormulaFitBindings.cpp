// The embind glue of 公式编制 (FormulaFitFacade.h): results as plain JavaScript objects and
// arrays, so that the page and the worker pass them on as they are.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "web/FormulaFitFacade.h"

using namespace emscripten;
using namespace hyetra::web;

namespace {

// Copies a vector into a new JavaScript array item by item, with embind converting each number or
// string as it is pushed.
template <typename T> val ArrayOf(const std::vector<T> &items)
{
    val out = val::array();
    for (const T &item : items)
        out.call<void>("push", item);
    return out;
}

// Same as above, but each item first goes through convert, which returns a val for nested objects
// or arrays.
template <typename T, typename Convert> val ArrayOf(const std::vector<T> &items, Convert convert)
{
    val out = val::array();
    for (const T &item : items)
        out.call<void>("push", convert(item));
    return out;
}

// Renames for the page: returnPeriodYears becomes returnPeriod and durationsMin becomes durations.
val CurveObject(const TFacadeCurve &curve)
{
    val out = val::object();
    out.set("returnPeriod", curve.returnPeriodYears);
    out.set("durations", ArrayOf(curve.durationsMin));
    out.set("intensities", ArrayOf(curve.intensities));
    return out;
}

// One fitted form as a plain object; its curves become an array of CurveObject results.
val FittedFormObject(const TFacadeFittedForm &form)
{
    val out = val::object();
    out.set("form", form.form);
    out.set("formulaCsv", form.formulaCsv);
    out.set("errorsCsv", form.errorsCsv);
    out.set("rmsErrors", ArrayOf(form.rmsErrors));
    out.set("relativeErrors", ArrayOf(form.relativeErrors));
    out.set("meanRmsError", form.meanRmsError);
    out.set("meanRelativeError", form.meanRelativeError);
    out.set("rmsWithinLimit", form.rmsWithinLimit);
    out.set("relativeWithinLimit", form.relativeWithinLimit);
    out.set("curves", ArrayOf(form.curves, CurveObject));
    return out;
}

// { error, field, report, returnPeriods, returnPeriodsYears, durations, intensities, forms }.
val FitPitTableOf(const std::string &tableBytes, const TFacadeFitChoices &choices)
{
    // FitPitTable reports its failures through error and field instead of throwing, so on a
    // failure the page gets this same object with empty arrays.
    const TFacadeFit fit = FitPitTable(tableBytes, choices);
    val out = val::object();
    out.set("error", fit.error);
    out.set("field", fit.field);
    out.set("report", fit.report);
    out.set("returnPeriods", ArrayOf(fit.returnPeriods));
    out.set("returnPeriodsYears", ArrayOf(fit.returnPeriodsYears));
    out.set("durations", ArrayOf(fit.durationsMin));
    // The intensity table becomes an array of arrays, one inner array for each row of the vector
    // of vectors.
    out.set("intensities", ArrayOf(fit.intensities, [](const std::vector<double> &row) { return ArrayOf(row); }));
    out.set("forms", ArrayOf(fit.forms, FittedFormObject));
    return out;
}

// Wrapped so that embind binds a function taking std::string, while the facade takes string_view.
TFacadeFittedModel ModelWithFittedFormulaOf(const std::string &modelFileBytes, const std::string &formulaCsv, bool qForm,
                                            const std::string &language)
{
    return ModelWithFittedFormula(modelFileBytes, formulaCsv, qForm, language);
}

// Each tick becomes {label, x}, the label as text and x as a number.
val ProbabilityTicksOf()
{
    return ArrayOf(ProbabilityTicks(), [](const TFacadeProbabilityTick &tick) {
        val out = val::object();
        out.set("label", tick.label);
        out.set("x", tick.x);
        return out;
    });
}

// The reading's result as a plain object. Its years and charts are arrays of row objects, and the
// peak-ratio columns are arrays of strings, left empty when peakRatioError is set.
val RecordsObject(const TFacadeRecords &records)
{
    val out = val::object();
    out.set("error", records.error);
    out.set("field", records.field);
    out.set("pitCsv", records.pitCsv);
    out.set("station", records.station);
    out.set("distribution", records.distribution);
    out.set("years", ArrayOf(records.years, [](const TFacadeRecordYear &year) {
        val row = val::object();
        row.set("year", year.year);
        row.set("missingMinutes", year.missingMinutes);
        row.set("missingPercent", year.missingPercent);
        row.set("used", year.used);
        return row;
    }));
    out.set("charts", ArrayOf(records.charts, [](const TFacadeFrequencyChart &chart) {
        val row = val::object();
        row.set("duration", chart.durationMin);
        row.set("pointX", ArrayOf(chart.pointX));
        row.set("pointDepth", ArrayOf(chart.pointDepthMm));
        row.set("curveX", ArrayOf(chart.curveX));
        row.set("curveDepth", ArrayOf(chart.curveDepthMm));
        return row;
    }));
    out.set("peakRatioError", records.peakRatioError);
    out.set("peakDurations", ArrayOf(records.peakDurations));
    out.set("peakStorms", ArrayOf(records.peakStorms));
    out.set("peakRatios", ArrayOf(records.peakRatios));
    out.set("weightedPeakRatio", records.weightedPeakRatio);
    return out;
}

// These free functions take the reading by reference and become its methods through embind. They
// turn the facade's result structs into plain objects, and feed receives the page's bytes as
// std::string.
val RecordsChoicesProblem(const TFacadeRecordReading &reading) { return RecordsObject(reading.ChoicesProblem()); }
val RecordsFinish(TFacadeRecordReading &reading) { return RecordsObject(reading.Finish()); }
std::string RecordsFeed(TFacadeRecordReading &reading, const std::string &bytes) { return reading.Feed(bytes); }

} // namespace

// Registers this module's types and functions under the names the page and the worker call.
EMSCRIPTEN_BINDINGS(hyetra_formula_fit)
{
    // value_object lets the page pass a plain object; each listed field is read from it by the
    // name given here.
    value_object<TFacadeFitChoices>("FacadeFitChoices")
        .field("values", &TFacadeFitChoices::values)
        .field("form", &TFacadeFitChoices::form)
        .field("log", &TFacadeFitChoices::log)
        .field("returnPeriods", &TFacadeFitChoices::returnPeriods)
        .field("intervalBounds", &TFacadeFitChoices::intervalBounds)
        .field("qForm", &TFacadeFitChoices::qForm)
        .field("language", &TFacadeFitChoices::language)
        .field("source", &TFacadeFitChoices::source);
    // Returned to the page by value as a plain object {error, text}.
    value_object<TFacadeFittedModel>("FacadeFittedModel")
        .field("error", &TFacadeFittedModel::error)
        .field("text", &TFacadeFittedModel::text);
    // The record choices arrive the same way, as a plain object given to the RecordReading
    // constructor.
    value_object<TFacadeRecordChoices>("FacadeRecordChoices")
        .field("stepMin", &TFacadeRecordChoices::stepMin)
        .field("tenthMm", &TFacadeRecordChoices::tenthMm)
        .field("durations", &TFacadeRecordChoices::durations)
        .field("missingLimitPercent", &TFacadeRecordChoices::missingLimitPercent)
        .field("multipleSamples", &TFacadeRecordChoices::multipleSamples)
        .field("samplesPerYear", &TFacadeRecordChoices::samplesPerYear)
        .field("dryGapMin", &TFacadeRecordChoices::dryGapMin)
        .field("distribution", &TFacadeRecordChoices::distribution)
        .field("csOverCv", &TFacadeRecordChoices::csOverCv)
        .field("peakDurations", &TFacadeRecordChoices::peakDurations)
        .field("storms", &TFacadeRecordChoices::storms)
        .field("language", &TFacadeRecordChoices::language);
    // Free functions for a single call; the record reading below is a class because it spans
    // several calls.
    function("fitPitTable", &FitPitTableOf);
    function("modelWithFittedFormula", &ModelWithFittedFormulaOf);
    function("probabilityTicks", &ProbabilityTicksOf);
    // new RecordReading(choices); choicesProblem(); beginSource(name); feed(Uint8Array);
    // endSource() (each returns '' or the message that ends the reading); finish(); delete().
    class_<TFacadeRecordReading>("RecordReading")
        .constructor<const TFacadeRecordChoices &>()
        .function("choicesProblem", &RecordsChoicesProblem)
        .function("beginSource", &TFacadeRecordReading::BeginSource)
        .function("feed", &RecordsFeed)
        .function("endSource", &TFacadeRecordReading::EndSource)
        .function("finish", &RecordsFinish);
}
