// Design storms as network models take them: a step other than one minute, the point or the
// block method, and several return periods at once. Beside the one-minute hyetograph
// (Hyetograph.h), which stays the reference at step 1 with the point method. Used by the
// window, the command line, the rain model file and the exports.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Hyetograph.h"
#include "core/RainModel.h"
#include "core/StormFormula.h"

namespace hyetra {

enum class TStormMethod {
    Point, // 瞬时强度: the formula's intensity at the start of each step; depth i·Δ
    Block, // 时段平均: each step's average intensity from the mass curve; depth M(t1) − M(t0)
    End,   // 时段末瞬时强度: the formula's intensity at the end of each step; depth i·Δ. Official
           // minute tables list t = Δ … T, one value fewer than Point.
};

// File and command-line tokens ("point", "block", "end"), never translated.
const char *StormMethodToken(TStormMethod method);
std::optional<TStormMethod> StormMethodFromToken(std::string_view token);

// What a design storm needs beyond the rain model's eight inputs. The defaults give the
// one-minute point hyetograph of the model's own P.
struct TDesignStormSettings {
    double stepMin = 1;                  // Δ, minutes, 0 < Δ <= T
    TStormMethod method = TStormMethod::Point;
    std::vector<double> returnPeriods;   // years; empty: the model's P alone
    // How the formula was typed: in q form the first parameter was Aq (L/(s·hm²)), and the
    // model's a1 holds Aq / 167.
    bool qForm = false;
    double aq = 0;
    // A formula published in another form, in zones or in duration parts: each storm takes the
    // A, b and n of its own P from it (FormulaModel.h). Without one, the model's own formula.
    std::optional<TStormFormula> formula = std::nullopt;
    std::string zone = {}; // the formula's zone; empty: its first

    bool operator==(const TDesignStormSettings &) const = default;
};

// Whether the settings ask for nothing but the one-minute point hyetograph of the model's own
// P, which the window and the command line show and write as they always have (never with a
// formula of its own).
bool IsOneMinuteHyetograph(const TExpressionObject &model, const TDesignStormSettings &settings);

// The return periods a storm set computes: the settings' list, or the model's P.
std::vector<double> ReturnPeriodsOf(const TExpressionObject &model, const TDesignStormSettings &settings);

// The first problem of a step for a storm of T minutes (StepOutOfRange), or nothing.
std::optional<TMessage> StepProblem(double stepMin, double durationMin);

// The point and end methods sample the formula at the steps' starts or ends, so a step that
// leaves a shorter last step would count it whole: StepNotDividingDuration for such a step,
// nothing for one that divides T, for the block method and for the point method's one-minute
// step, which takes every T as it always did.
std::optional<TMessage> PointStepProblem(double stepMin, double durationMin, TStormMethod method);

// A list of return periods as typed: numbers separated by ',' (';' where the decimal separator
// is ','), '，', '；' or blanks. Throws ConversionError for an empty list or a bad number.
std::vector<double> ParseReturnPeriods(std::string_view text, char decimalSeparator);
std::string ReturnPeriodsText(const std::vector<double> &periods, char decimalSeparator);

// One step of a design storm. Times in minutes from the storm's start.
struct TStormStep {
    double startMin;
    double endMin;
    double intensity;  // mm/min
    double depth;      // mm fallen in the step
    double cumulative; // mm fallen from the start to the end of the step
    double rowMin;     // the time its row and chart point show: startMin, or endMin for the end method
};

struct TDesignStorm {
    double returnPeriod = 0;        // years
    std::vector<TStormStep> steps;
    double totalDepth = 0;          // H, mm
    double averageIntensity = 0;    // H / T, mm/min
    double peakIntensity = 0;       // mm/min

    // The steps as the table and the chart take them: the row's time, the intensity and the
    // cumulative depth.
    TRainfallPoints Points() const;
};

// The model as the labels, the tables and the books show one storm of a set: the storm's P,
// H and i on the model's other inputs.
TExpressionObject ModelShowingStorm(TExpressionObject model, const TDesignStorm &storm);

// One storm for the return period P. The point method at step 1 gives exactly the points and
// totals of CalcChicagoRainModel; the block method's H is D(T). With calcByShow each intensity
// is rounded to `precision` decimals before it makes a depth. Throws CalculationError.
TDesignStorm ComputeDesignStorm(const TExpressionObject &model, double returnPeriod,
                                const TDesignStormSettings &settings, int precision, bool calcByShow);

// One storm per return period, in the settings' order; with a formula in the settings, each from
// the formula at its P (ModelAtReturnPeriod).
std::vector<TDesignStorm> ComputeStormSet(const TExpressionObject &model, const TDesignStormSettings &settings,
                                          int precision, bool calcByShow);

} // namespace hyetra
