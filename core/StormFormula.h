// The storm-intensity formula in every form cities publish: the total formula
// A1(1 + C·L(P))/(t + b)^n, one line per return period A_P/(t + b_P)^n_P, or interval formulas
// whose A, b and n are each p1 + p2·ln(P − p3) over a range of P; each form may be cut into
// duration parts and given per zone. A formula answers one question: the A, b and n of a zone, a
// P and a storm duration, which the storm code takes as a total formula with C = 0.
// Used by the storm set (DesignStorm), the formula table (FormulaTable), the rain model file,
// the command line, the window, the page and the book.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Language.h"
#include "core/Messages.h"

namespace hyetra {

enum class TFormulaForm {
    Total,     // 总公式: A1, C, b, n and the logarithm
    Lines,     // 单一重现期公式: one line per P
    Intervals, // 重现期区间公式: A, b, n each p1 + p2·ln(P − p3) over a range of P
};

// X(P) = p1 + p2·ln(P − p3).
struct TLogLaw {
    double p1 = 0;
    double p2 = 0;
    double p3 = 0; // years; P − p3 > 0 over the whole range

    double At(double returnPeriod) const;
    bool operator==(const TLogLaw &) const = default;
};

// A and A1 are in the formula's unit: mm/min, or L/(s·hm²) in q form.
struct TTotalLine {
    double a1 = 0, c = 0, b = 0, n = 0; // b in min
    std::uint8_t lgLn = 0;               // 0: lgP, 1: lnP
    bool operator==(const TTotalLine &) const = default;
};

struct TReturnPeriodLine {
    double returnPeriod = 0; // years
    double a = 0, b = 0, n = 0;
    bool operator==(const TReturnPeriodLine &) const = default;
};

// [fromP, toP): a P on a boundary belongs to the upper range; the highest range holds its toP.
struct TPeriodRange {
    double fromP = 0, toP = 0; // years
    TLogLaw a, b, n;
    bool operator==(const TPeriodRange &) const = default;
};

// One formula of one zone for one duration range, with the rows of its form.
struct TFormulaPart {
    std::string zone;              // empty when the formula has no zones
    double fromMin = 0, toMin = 0; // the durations it holds (min); both 0 without duration parts
    TTotalLine total;              // the total form's one line
    std::vector<TReturnPeriodLine> lines;
    std::vector<TPeriodRange> ranges;
    bool operator==(const TFormulaPart &) const = default;
};

struct TStormFormula {
    TFormulaForm form = TFormulaForm::Total;
    bool qForm = false;       // A, A1 in L/(s·hm²) (q = 167·i)
    bool hasZones = false;    // the table's zone column
    bool hasDurations = false; // the table's t_from, t_to columns
    std::vector<TFormulaPart> parts; // in the table's order
    bool operator==(const TStormFormula &) const = default;
};

// A part's durations as messages write them: "5–180".
std::string DurationRangeText(double fromMin, double toMin);

// The zone names in the order they first appear; empty without zones.
std::vector<std::string> FormulaZones(const TStormFormula &formula);

// Which part of the formula a storm took.
struct TFormulaUse {
    TFormulaForm form = TFormulaForm::Total;
    std::string zone;             // empty without zones
    std::optional<double> fromMin, toMin;
    std::optional<double> lineP;  // the line's P (per-P lines)
    std::optional<double> rangeFromP, rangeToP; // the range (interval formulas)
    bool rangeHoldsTo = false;    // the highest range: toP belongs to it
    double a = 0;                 // A or A1 as published (in q form L/(s·hm²))
    double b = 0, n = 0;          // b in min
    bool qForm = false;
};

// A formula at one zone, P and duration, as the storm code takes it: i = a1(1 + c·L(P))/(t + b)^n
// in mm/min, c = 0 beyond the total form.
struct TResolvedFormula {
    double a1 = 0, c = 0, b = 0, n = 0;
    std::uint8_t lgLn = 0;
    TFormulaUse use;

    // A = a1(1 + c·L(P)), mm/min·min^n.
    double RainCoefficient(double returnPeriod) const;
    // i at a duration t (min), mm/min.
    double Intensity(double returnPeriod, double tMin) const;
};

// A formula that cannot give the storm asked for: a zone, a P or a duration it does not hold.
class FormulaError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

// The formula of `zone` (empty: the first zone) at P and the storm duration T. Throws
// FormulaError for a zone that is not there, a T outside every duration part, a P without a
// line or outside every range, and a total formula whose 1 + C·L(P) is not positive.
TResolvedFormula ResolveFormula(const TStormFormula &formula, std::string_view zone, double returnPeriod,
                                double durationMin);

// The first problem of ResolveFormula for any of the return periods, or nothing.
std::optional<TMessage> FormulaPeriodsProblem(const TStormFormula &formula, std::string_view zone,
                                              const std::vector<double> &returnPeriods, double durationMin);

// "分区 城区，历时 5–180 min，P = 1–10 年区间公式，A = 12.3": what a label, a summary or the book says
// a storm used.
std::string FormulaUseText(const TFormulaUse &use, TLanguage language);

} // namespace hyetra
