/*
 * Builds the intensity table from any formula given as a callable of (P, t). ParseDurations turns
 * the typed durations into minutes, and IntensityTableRows asks the callable once per return
 * period and duration, checking each answer. The header, cell and CSV functions then turn those
 * rows into texts. Rows keep i unrounded in mm/min; units and precision apply only when a cell is
 * written.
 */
#include "core/IntensityTable.h"

#include <cmath>

#include "core/DesignStorm.h"
#include "core/Hyetograph.h"
#include "core/Numbers.h"
#include "core/TableTexts.h"

namespace hyetra {

namespace {

// Range ends tolerate the rounding of (to − from)/step (1.2 / 0.1 is 11.999…).
constexpr double RangeSlack = 1e-9;

// Header words of one language; intensity holds a {} that IntensityTableHeader replaces with the
// unit text.
struct TIntensityTableWords {
    const char *returnPeriod;
    const char *duration;
    const char *q;
    const char *intensity; // {unit}
    const char *depth;
};

constexpr TIntensityTableWords Chinese{"重现期P(年)", "历时t(min)", "暴雨强度q(L/(s·hm²))", "降雨强度i({})",
                                       "降雨量H(mm)"};
constexpr TIntensityTableWords English{"Return period P (years)", "Duration t (min)", "Intensity q (L/(s·hm²))",
                                       "Intensity i ({})", "Depth H (mm)"};

// Expands from:to:step into durations, both ends included. The text must split into exactly three
// parts at its colons, so "1:180" or "1:2:3:4" throw DurationsInvalid. Example "1:180:1":
// floor(179/1 + slack) + 1 gives 180 durations, 1 to 180.
std::vector<double> DurationRange(std::string_view text, char decimalSeparator)
{
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t colon = text.find(':', at);
        parts.push_back(text.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
        if (colon == std::string_view::npos)
            break;
        at = colon + 1;
    }
    if (parts.size() != 3)
        throw THyetraError({TMessageId::DurationsInvalid, {std::string(text)}});
    const double from = ParseFloat(parts[0], decimalSeparator);
    const double to = ParseFloat(parts[1], decimalSeparator);
    const double step = ParseFloat(parts[2], decimalSeparator);
    // Written as !(x > 0) so a NaN from the parse is refused along with zero and negatives. The
    // step test and the count test below work the same way, and the count test stops an infinite
    // count before the size_t cast.
    if (!(from > 0))
        throw THyetraError({TMessageId::DurationNotPositive, {FormatGeneral(from)}});
    if (!(step > 0) || !(to >= from))
        throw THyetraError({TMessageId::DurationsInvalid, {std::string(text)}});
    const double count = std::floor((to - from) / step + RangeSlack) + 1;
    if (!(count <= static_cast<double>(MaxTableDurations)))
        throw THyetraError({TMessageId::TooManyDurations, {std::to_string(MaxTableDurations)}});
    std::vector<double> durations;
    durations.reserve(static_cast<std::size_t>(count));
    // From the start each time, so that a long range does not drift.
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
        durations.push_back(from + static_cast<double>(k) * step);
    return durations;
}

} // namespace

// The lambda keeps its own copy of model. Each call copies it again with Storm_RepeatYear set to
// P, because RainCoefficient reads P from the model. It always returns a value.
TFormulaIntensity TotalFormulaIntensity(const TExpressionObject &model)
{
    return [model](double returnPeriod, double durationMin) -> std::optional<double> {
        TExpressionObject atP = model;
        atP.Storm_RepeatYear = returnPeriod;
        return RainCoefficient(atP) / std::pow(durationMin + model.b, model.n);
    };
}

// The formula and zone are captured by value and resolved anew at every (P, t), so the part used
// can differ from cell to cell.
TFormulaIntensity ModelFormulaIntensity(const TExpressionObject &model, const TDesignStormSettings &settings)
{
    if (!settings.formula)
        return TotalFormulaIntensity(model);
    return [formula = *settings.formula, zone = settings.zone](double returnPeriod,
                                                               double durationMin) -> std::optional<double> {
        return ResolveFormula(formula, zone, returnPeriod, durationMin).Intensity(returnPeriod, durationMin);
    };
}

std::vector<double> ParseDurations(std::string_view text, char decimalSeparator)
{
    // Any colon makes the whole text a range. Otherwise it is read as a list with the
    // return-period parser and checked for size before positivity.
    if (text.find(':') != std::string_view::npos)
        return DurationRange(text, decimalSeparator);
    std::vector<double> durations = ParseReturnPeriods(text, decimalSeparator);
    if (durations.size() > MaxTableDurations)
        throw THyetraError({TMessageId::TooManyDurations, {std::to_string(MaxTableDurations)}});
    for (const double t : durations)
        if (!(t > 0))
            throw THyetraError({TMessageId::DurationNotPositive, {FormatGeneral(t)}});
    return durations;
}

std::vector<TIntensityTableRow> IntensityTableRows(const TFormulaIntensity &formula,
                                                   const std::vector<double> &returnPeriods,
                                                   const std::vector<double> &durations)
{
    std::vector<TIntensityTableRow> rows;
    rows.reserve(returnPeriods.size() * durations.size());
    // P is the outer loop, so rows come grouped by P; IntensityTableCsvText relies on this to
    // reuse a P's text.
    for (const double P : returnPeriods)
        for (const double t : durations) {
            const std::optional<double> value = formula(P, t);
            if (!value)
                throw CalculationError({TMessageId::NoTableIntensity, {FormatGeneral(P)}});
            const double i = *value;
            // Finiteness is checked before the sign, so NaN and −∞ both report as not finite.
            if (!std::isfinite(i))
                throw CalculationError(
                    {TMessageId::NotFiniteAtMinute, {FormatGeneral(t), FormatGeneral(i)}, {{TMessageId::QuantityIntensity}}});
            if (i < 0)
                throw CalculationError({TMessageId::NegativeTableIntensity, {FormatGeneral(P), FormatGeneral(t), FormatGeneral(i)}});
            rows.push_back({P, t, i});
        }
    return rows;
}

std::vector<std::string> IntensityTableHeader(const TTextOptions &text)
{
    // Any language other than English gets the Chinese words.
    const TIntensityTableWords &words = text.language == TLanguage::English ? English : Chinese;
    std::string intensity = words.intensity;
    intensity.replace(intensity.find("{}"), 2, IntensityUnitText(text.intensityUnit));
    return {words.returnPeriod, words.duration, words.q, intensity, words.depth};
}

// Column 2 is always q = 167·i whatever the chosen unit, and column 3 is i in that unit. Every
// other column, 4 included, is the depth i·t in mm. Example i = 2 mm/min, t = 10: q 334, depth 20.
std::string IntensityTableCellText(const TIntensityTableRow &row, int column, const TTextOptions &text)
{
    switch (column) {
    case 0: return FormatGeneral(row.returnPeriod, text.decimalSeparator);
    case 1: return FormatGeneral(row.durationMin, text.decimalSeparator);
    case 2: return PrecisionText(row.intensity * QFactor, text);
    case 3: return PrecisionText(row.intensity * IntensityUnitFactor(text.intensityUnit), text);
    default: return PrecisionText(row.intensity * row.durationMin, text);
    }
}

std::string IntensityTableCsvText(const std::vector<TIntensityTableRow> &rows, const TTextOptions &text)
{
    std::string out;
    for (const std::string &header : IntensityTableHeader(text))
        out += (out.empty() ? "" : ",") + header;
    out += "\r\n";
    out.reserve(out.size() + rows.size() * 48);
    // A P's text is written once for all its rows: a day of minutes has 1440 of them.
    std::string periodText;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The cached text is reused while P equals the previous row's exactly.
        if (k == 0 || rows[k].returnPeriod != rows[k - 1].returnPeriod)
            periodText = IntensityTableCellText(rows[k], 0, text);
        out += periodText;
        for (int column = 1; column < IntensityTableColumns; ++column) {
            out += ',';
            out += IntensityTableCellText(rows[k], column, text);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace hyetra
