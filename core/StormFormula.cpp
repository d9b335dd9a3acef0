/*
 * Turns a published storm formula into the A, b and n of one zone, return period and duration.
 * PartFor picks the part by zone and duration; ResolveFormula then reads that part's row for its
 * form, divides A by the q factor so the storm code always works in mm/min, and records in
 * TFormulaUse which row it took. Each case the formula cannot answer throws FormulaError listing
 * the values that would work. FormulaPeriodsProblem turns the first such error into a message, and
 * FormulaUseText writes the record back as one line.
 */
#include "core/StormFormula.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/FormulaFit.h"
#include "core/IntensityUnit.h"
#include "core/Numbers.h"

namespace hyetra {

namespace {

const char *LogName(std::uint8_t lgLn) { return lgLn == 1 ? "lnP" : "lgP"; }

// Joins the items with ", " and puts no separator before the first; an empty list gives an empty
// string.
std::string ListText(const std::vector<std::string> &items)
{
    std::string text;
    for (const std::string &item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// A, b and n worked out from interval formulas carry 15 digits that nobody reads: six
// significant ones say which values a storm used.
std::string ShortText(double x)
{
    char digits[32];
    // Rounding to six significant digits and reading the result back lets FormatGeneral drop the
    // trailing noise, e.g. 12.3456789 becomes 12.3457.
    std::snprintf(digits, sizeof digits, "%.6g", x);
    return FormatGeneral(std::strtod(digits, nullptr));
}

// The parts of a zone in duration order, so that the first holding T is the shorter one.
std::vector<const TFormulaPart *> ZoneParts(const TStormFormula &formula, std::string_view zone)
{
    std::vector<const TFormulaPart *> parts;
    for (const TFormulaPart &part : formula.parts)
        if (part.zone == zone)
            parts.push_back(&part);
    // A stable sort keeps table order among parts with equal fromMin, so the first listed is tried
    // first.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const TFormulaPart *x, const TFormulaPart *y) { return x->fromMin < y->fromMin; });
    return parts;
}

const TFormulaPart &PartFor(const TStormFormula &formula, std::string_view zone, double durationMin)
{
    if (formula.parts.empty())
        throw FormulaError({TMessageId::FormulaTableEmpty});
    // An empty zone means the zone of the first part in table order; in a formula without zones
    // that zone is itself empty, which matches every part.
    const std::string chosen = zone.empty() ? formula.parts.front().zone : std::string(zone);
    const std::vector<const TFormulaPart *> parts = ZoneParts(formula, chosen);
    if (parts.empty())
        throw FormulaError({TMessageId::FormulaZoneNotFound, {chosen, ListText(FormulaZones(formula))}});
    if (!formula.hasDurations)
        return *parts.front();
    std::vector<std::string> ranges;
    // Both ends are inclusive, so at a shared boundary the sorted order decides: with parts 5–120
    // and 120–1440, T = 120 takes 5–120.
    for (const TFormulaPart *part : parts) {
        if (part->fromMin <= durationMin && durationMin <= part->toMin)
            return *part;
        ranges.push_back(DurationRangeText(part->fromMin, part->toMin));
    }
    throw FormulaError({TMessageId::FormulaDurationOutsideParts, {FormatGeneral(durationMin), ListText(ranges)}});
}

// The range holding P: fromP <= P < toP, or P = toP of a range that no other range starts at.
const TPeriodRange *RangeFor(const std::vector<TPeriodRange> &ranges, double P, bool &holdsTo)
{
    // P reaches the second loop only when no range holds it half-open. For example, with ranges
    // 1–10 and 10–100, P = 100 takes the second range with holdsTo set.
    for (const TPeriodRange &range : ranges)
        if (range.fromP <= P && P < range.toP) {
            holdsTo = false;
            return &range;
        }
    for (const TPeriodRange &range : ranges)
        if (P == range.toP) {
            holdsTo = true;
            return &range;
        }
    return nullptr;
}

// Whether no range of the part starts at this range's end, so that its end belongs to it.
bool HoldsItsEnd(const std::vector<TPeriodRange> &ranges, const TPeriodRange &range)
{
    return std::none_of(ranges.begin(), ranges.end(), [&](const TPeriodRange &other) { return other.fromP == range.toP; });
}

} // namespace

// Always the natural logarithm, whatever the formula's lgLn; e.g. p1 = 10, p2 = 2, p3 = 0 at P = e
// gives 12.
double TLogLaw::At(double returnPeriod) const { return p1 + p2 * std::log(returnPeriod - p3); }

std::string DurationRangeText(double fromMin, double toMin)
{
    return FormatGeneral(fromMin) + "–" + FormatGeneral(toMin);
}

std::vector<std::string> FormulaZones(const TStormFormula &formula)
{
    std::vector<std::string> zones;
    if (!formula.hasZones)
        return zones;
    // A linear search keeps the zones in the order they first appear.
    for (const TFormulaPart &part : formula.parts)
        if (std::find(zones.begin(), zones.end(), part.zone) == zones.end())
            zones.push_back(part.zone);
    return zones;
}

double TResolvedFormula::RainCoefficient(double returnPeriod) const
{
    // With c = 0 the logarithm is skipped, so the per-P and interval forms never depend on lgLn.
    if (c == 0)
        return a1;
    // e.g. a1 = 10, c = 0.5, lg, P = 10 gives 10 × (1 + 0.5 × 1) = 15.
    return a1 * (1 + c * (lgLn == 1 ? std::log(returnPeriod) : std::log10(returnPeriod)));
}

double TResolvedFormula::Intensity(double returnPeriod, double tMin) const
{
    // e.g. A = 15, b = 10, n = 1, t = 20 gives 15 / 30 = 0.5 mm/min.
    return RainCoefficient(returnPeriod) / std::pow(tMin + b, n);
}

TResolvedFormula ResolveFormula(const TStormFormula &formula, std::string_view zone, double returnPeriod,
                                double durationMin)
{
    const TFormulaPart &part = PartFor(formula, zone, durationMin);
    // Values in q form are divided by QFactor to reach mm/min, the unit TResolvedFormula holds.
    const double unit = formula.qForm ? QFactor : 1;
    TResolvedFormula resolved;
    TFormulaUse &use = resolved.use;
    use.form = formula.form;
    use.zone = part.zone;
    use.qForm = formula.qForm;
    if (formula.hasDurations) {
        use.fromMin = part.fromMin;
        use.toMin = part.toMin;
    }
    switch (formula.form) {
    case TFormulaForm::Total: {
        const TTotalLine &line = part.total;
        const double L = line.lgLn == 1 ? std::log(returnPeriod) : std::log10(returnPeriod);
        // The negated test also rejects NaN, e.g. when c = 0 meets an infinite logarithm. For c =
        // 0.5, lg and P = 0.01: L = −2 and 1 + C·L = 0, which fails.
        if (!(1 + line.c * L > 0))
            throw FormulaError({TMessageId::FormulaCoefficientNotPositive,
                                {FormatGeneral(returnPeriod), LogName(line.lgLn), FormatGeneral(1 + line.c * L)}});
        // Only a1 is converted; use.a keeps the published value for the text.
        resolved.a1 = line.a1 / unit;
        resolved.c = line.c;
        resolved.lgLn = line.lgLn;
        resolved.b = line.b;
        resolved.n = line.n;
        use.a = line.a1;
        break;
    }
    case TFormulaForm::Lines: {
        // P must match a line exactly: a line for P = 2 does not serve P = 2.5, and nothing is
        // interpolated.
        const auto line = std::find_if(part.lines.begin(), part.lines.end(),
                                       [&](const TReturnPeriodLine &l) { return l.returnPeriod == returnPeriod; });
        if (line == part.lines.end()) {
            std::vector<std::string> periods;
            for (const TReturnPeriodLine &l : part.lines)
                periods.push_back(FormatGeneral(l.returnPeriod));
            throw FormulaError({TMessageId::FormulaReturnPeriodNoLine, {FormatGeneral(returnPeriod), ListText(periods)}});
        }
        resolved.a1 = line->a / unit;
        resolved.b = line->b;
        resolved.n = line->n;
        use.lineP = line->returnPeriod;
        use.a = line->a;
        break;
    }
    case TFormulaForm::Intervals: {
        bool holdsTo = false;
        const TPeriodRange *range = RangeFor(part.ranges, returnPeriod, holdsTo);
        if (!range) {
            std::vector<std::string> ranges;
            for (const TPeriodRange &r : part.ranges)
                ranges.push_back(ReturnPeriodRangeText(r.fromP, r.toP, HoldsItsEnd(part.ranges, r)));
            throw FormulaError(
                {TMessageId::FormulaReturnPeriodOutsideRanges, {FormatGeneral(returnPeriod), ListText(ranges)}});
        }
        use.a = range->a.At(returnPeriod);
        resolved.a1 = use.a / unit;
        resolved.b = range->b.At(returnPeriod);
        resolved.n = range->n.At(returnPeriod);
        use.rangeFromP = range->fromP;
        use.rangeToP = range->toP;
        // holdsTo from RangeFor already shows that P sits on the end; otherwise HoldsItsEnd
        // decides how the range is written in the text.
        use.rangeHoldsTo = holdsTo || HoldsItsEnd(part.ranges, *range);
        break;
    }
    }
    use.b = resolved.b;
    use.n = resolved.n;
    return resolved;
}

std::optional<TMessage> FormulaPeriodsProblem(const TStormFormula &formula, std::string_view zone,
                                              const std::vector<double> &returnPeriods, double durationMin)
{
    // Only FormulaError is caught and the resolved values are dropped, so the loop is a check that
    // stops at the first period that fails.
    try {
        for (const double P : returnPeriods)
            ResolveFormula(formula, zone, P, durationMin);
    } catch (const FormulaError &e) {
        return e.message();
    }
    return std::nullopt;
}

std::string FormulaUseText(const TFormulaUse &use, TLanguage language)
{
    std::vector<TMessage> parts;
    // The text runs in a fixed order: zone, then durations, then the form's row. A per-P line is
    // shown before a range, and "total" only when neither is set.
    if (!use.zone.empty())
        parts.push_back({TMessageId::FormulaUseZone, {use.zone}});
    if (use.fromMin && use.toMin)
        parts.push_back({TMessageId::FormulaUseDurations, {FormatGeneral(*use.fromMin), FormatGeneral(*use.toMin)}});
    if (use.lineP)
        parts.push_back({TMessageId::FormulaUseLine, {FormatGeneral(*use.lineP)}});
    else if (use.rangeFromP && use.rangeToP)
        parts.push_back({TMessageId::FormulaUseRange, {ReturnPeriodRangeText(*use.rangeFromP, *use.rangeToP, use.rangeHoldsTo)}});
    else
        parts.push_back({TMessageId::FormulaUseTotal});
    const char *separator = language == TLanguage::Chinese ? "，" : ", ";
    std::string text;
    for (const TMessage &part : parts)
        text += (text.empty() ? "" : separator) + MessageText(part, language);
    // The total form names its coefficient A1 and the other forms A; in q form either becomes Aq.
    const std::string symbol = use.form == TFormulaForm::Total ? (use.qForm ? "Aq" : "A1") : (use.qForm ? "Aq" : "A");
    return text + separator + symbol + "=" + ShortText(use.a) + separator + "b=" + ShortText(use.b) + separator +
           "n=" + ShortText(use.n);
}

} // namespace hyetra
