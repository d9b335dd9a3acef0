// What the page's 公式编制 asks of the C++ code: a P–i–t table's bytes and the choices give the
// fitted formulas, their errors, the report and the chart's points, and a fitted formula becomes
// the page's model; station records, handed over in pieces, give the P–i–t table, the years left
// out, the frequency curves and the peak ratio r. The same functions as hyetra-cli fit and
// records. The binding to JavaScript is FormulaFitBindings.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FormulaCompilation.h"
#include "core/FrequencyAnalysis.h"
#include "core/PeakRatio.h"
#include "core/RainRecordReader.h"
#include "core/RainSamples.h"

namespace hyetra::web {

// The dialog's choices as texts: values "i", "q" or "depth"; form "all" or a form's token; log
// "lg" or "ln"; returnPeriods "2, 20" (empty: every P of the table); intervalBounds "1, 10, 100".
struct TFacadeFitChoices {
    std::string values = "i";
    std::string form = "all";
    std::string log = "lg";
    std::string returnPeriods = "2, 20";
    std::string intervalBounds = "1, 10, 100";
    bool qForm = false; // the formula CSVs in L/(s·hm²)
    std::string language = "zh";
    std::string source; // the table's file name, which messages and the report name
};

// A curve drawn through (t, i) points, mm/min.
struct TFacadeCurve {
    double returnPeriodYears = 0;
    std::vector<double> durationsMin;
    std::vector<double> intensities;
};

// One fitted form: its files and its errors as texts, and its curves for the chart.
struct TFacadeFittedForm {
    std::string form;        // "total", "per-period", "interval"
    std::string formulaCsv;  // as hyetra-cli fit --formula-out writes it
    std::string errorsCsv;   // as hyetra-cli fit --errors writes it
    // Per P of the table ("" where the form has no value): X (mm/min) and U (%).
    std::vector<std::string> rmsErrors, relativeErrors;
    std::string meanRmsError, meanRelativeError; // "" when the span holds none of the P
    bool rmsWithinLimit = false, relativeWithinLimit = false;
    std::vector<TFacadeCurve> curves;
};

// A fit, or the message of why there is none. `field` is the choice a message is about
// ("returnPeriods", "intervalBounds") or empty for the table or the fit.
struct TFacadeFit {
    std::string error;
    std::string field;
    std::string report; // hyetra-cli fit's printed report
    std::vector<std::string> returnPeriods; // the table's P as texts
    std::vector<double> returnPeriodsYears;
    std::vector<double> durationsMin;
    std::vector<std::vector<double>> intensities; // the table's i, [P][duration], mm/min
    std::vector<TFacadeFittedForm> forms;
};

TFacadeFit FitPitTable(std::string_view tableBytes, const TFacadeFitChoices &choices);

// The rain model file of `modelFileBytes` with a fitted formula in its place (a formula CSV as
// FitPitTable wrote it, in q form when `qForm`): the total formula as the model's own A1, C, b
// and n, another form as the model's formula lines. The storm's T, r, step and method stay; the
// return periods the formula has no value for give way to those it has (the first line's or
// range's P when none is left). `error` holds the message when there is no model.
struct TFacadeFittedModel {
    std::string error;
    std::string text;
};

TFacadeFittedModel ModelWithFittedFormula(std::string_view modelFileBytes, std::string_view formulaCsv, bool qForm,
                                          const std::string &language);

// The records dialog's choices. Numbers the page's fields hold already checked; the lists as typed.
struct TFacadeRecordChoices {
    int stepMin = 1;
    bool tenthMm = false;
    std::string durations = "5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180";
    double missingLimitPercent = 5;
    bool multipleSamples = false;
    int samplesPerYear = 4;
    int dryGapMin = 120;
    std::string distribution = "best"; // or a distribution's token
    double csOverCv = 3.5;             // 0: Cs free
    std::string peakDurations = "60, 120, 180";
    int storms = 20;
    std::string language = "zh";
};

// A duration's frequency curve on probability paper: x is the standard normal quantile of the
// exceedance probability (so that rarer depths stand left, as on 海森概率格纸), y the depth in mm.
struct TFacadeFrequencyChart {
    int durationMin = 0;
    std::vector<double> pointX, pointDepthMm;
    std::vector<double> curveX, curveDepthMm;
};

// One year of the record with its missing data, as texts.
struct TFacadeRecordYear {
    std::string year, missingMinutes, missingPercent;
    bool used = false;
};

struct TFacadeRecords {
    std::string error;
    std::string field; // "durations", "peakDurations" or empty
    std::string pitCsv; // as hyetra-cli records --pit writes it
    std::string station;
    std::string distribution; // the chosen distribution's token
    std::vector<TFacadeRecordYear> years;
    std::vector<TFacadeFrequencyChart> charts;
    // r per duration and the weighted mean, or the message of why there is none.
    std::string peakRatioError;
    std::vector<std::string> peakDurations, peakStorms, peakRatios;
    std::string weightedPeakRatio;
};

// The exceedance probabilities (%) the probability axis is labelled at, and where they stand.
struct TFacadeProbabilityTick {
    std::string label;
    double x = 0;
};
std::vector<TFacadeProbabilityTick> ProbabilityTicks();

// Station records handed over file by file, in pieces of any size; a refusal ends the reading
// with its message, which Feed and EndSource return (empty when the piece was taken).
class TFacadeRecordReading {
public:
    explicit TFacadeRecordReading(const TFacadeRecordChoices &choices);
    // The choices' first problem (error and field), before any file is read.
    TFacadeRecords ChoicesProblem() const;
    std::string BeginSource(const std::string &name);
    std::string Feed(std::string_view bytes);
    std::string EndSource();
    TFacadeRecords Finish();

private:
    template <typename Step> std::string Guarded(Step step);

    TFacadeRecordChoices choices_;
    TSamplingSettings sampling_;
    TPeakRatioSettings peak_;
    TFrequencySettings frequency_;
    std::optional<TRainRecordBuilder> builder_;
    std::string error_, field_;
};

} // namespace hyetra::web
