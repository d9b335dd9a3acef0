/*
 * Builds the plain-text fit report and two CSV texts for a fitted formula. One set of words per
 * language, with "{}" slots filled by FillText, feeds all the texts. The report prints the table's
 * size, then the coefficients of each fitted form, then each form's error table with its mean and
 * verdict, then the definitions. Numbers for reading are shown with six significant digits or
 * fixed decimals; the CSV texts use FormatGeneral. Lines end in CRLF.
 */
#include "core/FitReport.h"

#include <algorithm>
#include <cmath>

#include "core/FittedFormula.h"
#include "core/FormulaTable.h"
#include "core/IntensityUnit.h"
#include "core/Numbers.h"
#include "core/OutputTexts.h"

namespace hyetra {

namespace {

// The report's words; "{}" take numbers, in order.
struct TFitReportTexts {
    // Filled in the order each slot lists; the texts must keep that count and order of "{}".
    std::string_view table;          // {source} {P count} {duration count}
    std::string_view spanAll;
    std::string_view span;           // {from} {to}
    std::string_view totalHeading;   // {lgP/lnP} {span}
    std::string_view linesHeading;
    std::string_view intervalHeading;
    std::string_view rangeLine;      // {range}
    std::string_view errorsHeading;  // {form}
    std::string_view meanLabel;      // {span}
    std::string_view noMean;         // {span}
    std::string_view verdict;        // {X̄} {limit} {met} {Ū} {limit} {met}
    std::string_view met;
    std::string_view notMet;
    std::string_view definitions;
    std::string_view totalName;
    std::string_view linesName;
    std::string_view intervalName;
    std::string_view csvPeriod;
    std::string_view csvPointwise;
    std::string_view csvMean; // {span}
};

constexpr TFitReportTexts Chinese{
    .table = "三联表：{}（{}个重现期 × {}个历时）",
    .spanAll = "全部重现期",
    .span = "重现期{}–{} a",
    .totalHeading = "总公式（{}，拟合{}）：",
    .linesHeading = "单一重现期公式 i = A/(t + b)^n：",
    .intervalHeading = "重现期区间公式 X(P) = p1 + p2·ln(P − p3)：",
    .rangeLine = "重现期区间{}：",
    .errorsHeading = "{}的误差：",
    .meanLabel = "平均（{}）",
    .noMean = "{}内没有表中的重现期，不计平均值",
    .verdict = "平均绝对均方差X̄ = {} mm/min，限值{} mm/min：{}；平均相对均方差Ū = {} %，限值{} %：{}",
    .met = "满足",
    .notMet = "不满足",
    .definitions =
        "误差的定义（GB 50014）：X_P = √(Σ(i公式 − i表)²/m)，m为历时个数，单位mm/min；"
        "U_P = X_P/(i表的平均值) × 100 %；X̄、Ū为重现期2–20 a（或所选范围）内各P的平均值。"
        "一般强度的地区X̄不宜大于0.05 mm/min，强度较大的地区Ū不宜大于5 %。"
        "逐点相对均方根误差√(Σ((i公式 − i表)/i表)²/m) × 100 %是另一些报告采用的定义，仅供对照。",
    .totalName = "总公式",
    .linesName = "单一重现期公式",
    .intervalName = "重现期区间公式",
    .csvPeriod = "重现期P(a)",
    .csvPointwise = "逐点相对均方根误差(%)",
    .csvMean = "平均（{}）",
};

constexpr TFitReportTexts English{
    .table = "P–i–t table: {} ({} return periods × {} durations)",
    .spanAll = "all return periods",
    .span = "return periods {}–{} a",
    .totalHeading = "Total formula ({}, fitted to {}):",
    .linesHeading = "Per-return-period lines i = A/(t + b)^n:",
    .intervalHeading = "Interval formulas X(P) = p1 + p2·ln(P − p3):",
    .rangeLine = "Range {}:",
    .errorsHeading = "Errors of the {}:",
    .meanLabel = "Mean ({})",
    .noMean = "No return period of the table lies in {}; no means",
    .verdict = "Mean absolute RMS error X̄ = {} mm/min, limit {} mm/min: {}; mean relative RMS error Ū = {} %, "
               "limit {} %: {}",
    .met = "met",
    .notMet = "not met",
    .definitions =
        "How the errors are defined (GB 50014): X_P = √(Σ(i_formula − i_table)²/m) over the m durations, "
        "in mm/min; U_P = X_P/(mean of i_table) × 100 %; X̄ and Ū are their means over the return periods "
        "of 2–20 a (or the chosen range). Where intensities are ordinary X̄ should not exceed 0.05 mm/min, "
        "where they are high Ū should not exceed 5 %. The pointwise relative RMS error "
        "√(Σ((i_formula − i_table)/i_table)²/m) × 100 % is the definition some reports use instead, given "
        "for comparison only.",
    .totalName = "total formula",
    .linesName = "per-return-period lines",
    .intervalName = "interval formulas",
    .csvPeriod = "P (a)",
    .csvPointwise = "Pointwise relative RMS error (%)",
    .csvMean = "Mean ({})",
};

// Any language other than English gets the Chinese words.
const TFitReportTexts &TextsOf(TLanguage language) { return language == TLanguage::English ? English : Chinese; }

// Every report and CSV line ends with CRLF.
const std::string_view Eol = "\r\n";

// Six significant digits, for a person.
std::string Shown(double x)
{
    if (x == 0 || !std::isfinite(x))
        return FormatGeneral(x);
    // The decimal exponent picks the decimals: 123.456789 has magnitude 2 and keeps 3 decimals,
    // giving 123.457; 0.00123456789 has magnitude −3 and keeps 8 decimals, giving 0.00123457. From
    // 10⁶ up the count stays at 0.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    return FormatGeneral(RoundToPrecision(std::max(0, 5 - magnitude), x));
}

std::string SpanText(const TReturnPeriodSpan &span, const TFitReportTexts &texts)
{
    // The span's bounds use FormatGeneral, without Shown's rounding.
    return span.all ? std::string(texts.spanAll)
                    : FillText(texts.span, {FormatGeneral(span.fromYears), FormatGeneral(span.toYears)});
}

std::string FormName(TFitForm form, const TFitReportTexts &texts)
{
    switch (form) {
    case TFitForm::Total: return std::string(texts.totalName);
    case TFitForm::PerPeriod: return std::string(texts.linesName);
    case TFitForm::Interval: return std::string(texts.intervalName);
    }
    // Reached only for a value outside the three forms, and gives an empty name.
    return {};
}

// Columns padded to a width in characters, the last one as it is.
std::string Row(const std::vector<std::string> &cells, std::size_t width = 14)
{
    std::string line = "  ";
    for (std::size_t k = 0; k < cells.size(); ++k) {
        line += cells[k];
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the others are counted:
        // "重现期" counts 3, not 9.
        const auto characters = static_cast<std::size_t>(
            std::count_if(cells[k].begin(), cells[k].end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        if (k + 1 < cells.size())
            line += std::string(characters < width ? width - characters : 1, ' ');
    }
    return line + std::string(Eol);
}

std::string CurveText(const char *symbol, const TLogCurve &curve)
{
    return std::string(symbol) + ": p1 = " + Shown(curve.p1) + ", p2 = " + Shown(curve.p2) + ", p3 = " + Shown(curve.p3);
}

std::string FormulaText(const TFormulaCompilation &compilation, TFitForm form, const TFitRequest &request,
                        const TFitReportTexts &texts)
{
    std::string out;
    switch (form) {
    case TFitForm::Total: {
        // The Total form expects compilation.total to hold a formula, as the Interval form does
        // for compilation.interval.
        const TTotalFormula &f = *compilation.total;
        const char *log = f.log == TReturnPeriodLog::Lg ? "lgP" : "lnP";
        out += FillText(texts.totalHeading, {log, SpanText(request.span, texts)}) + std::string(Eol);
        out += "  i = " + Shown(f.a1MmPerMin) + "(1 + " + Shown(f.c) + "·" + log + ")/(t + " + Shown(f.bMin) + ")^" +
               Shown(f.n) + " (mm/min)" + std::string(Eol);
        // The same coefficients once more, with A scaled by QFactor into the q form.
        out += "  q = " + Shown(f.a1MmPerMin * QFactor) + "(1 + " + Shown(f.c) + "·" + log + ")/(t + " +
               Shown(f.bMin) + ")^" + Shown(f.n) + " (L/(s·hm²))" + std::string(Eol);
        break;
    }
    case TFitForm::PerPeriod:
        out += std::string(texts.linesHeading) + std::string(Eol);
        out += Row({"P (a)", "A (mm/min)", "Aq (L/(s·hm²))", "b (min)", "n"}, 16);
        for (const TPeriodLine &line : compilation.lines)
            out += Row({FormatGeneral(line.returnPeriodYears), Shown(line.line.aMmPerMin),
                        Shown(line.line.aMmPerMin * QFactor), Shown(line.line.bMin), Shown(line.line.n)},
                       16);
        break;
    case TFitForm::Interval:
        out += std::string(texts.intervalHeading) + std::string(Eol);
        for (std::size_t k = 0; k < compilation.interval->ranges.size(); ++k) {
            const TIntervalRange &range = compilation.interval->ranges[k];
            // ReturnPeriodRangeText is told whether this is the last range.
            out += "  " + FillText(texts.rangeLine, {ReturnPeriodRangeText(range.fromYears, range.toYears, k + 1 == compilation.interval->ranges.size())}) + std::string(Eol);
            out += "    " + CurveText("A (mm/min)", range.a) + std::string(Eol);
            out += "    " + CurveText("b (min)", range.b) + std::string(Eol);
            out += "    " + CurveText("n", range.n) + std::string(Eol);
        }
        break;
    }
    return out;
}

std::string ErrorsText(const TFittedForm &fitted, const TFitReportTexts &texts)
{
    const TFitAccuracy &accuracy = fitted.accuracy;
    std::string out = FillText(texts.errorsHeading, {FormName(fitted.form, texts)}) + std::string(Eol);
    out += Row({"P (a)", "X (mm/min)", "U (%)", std::string(texts.csvPointwise)});
    // X takes 4 decimals and the percentages 2, both here and in the mean row and the verdict.
    for (const TPeriodAccuracy &row : accuracy.periods)
        out += Row({FormatGeneral(row.returnPeriodYears), FormatFixed(row.rmsErrorMmPerMin, 4),
                    FormatFixed(row.relativeErrorPercent, 2), FormatFixed(row.pointwiseRelativePercent, 2)});
    const std::string span = SpanText(accuracy.meanSpan, texts);
    // With no period in the span, the mean row and the verdict are replaced by a single line.
    if (accuracy.periodsInMean == 0)
        return out + "  " + FillText(texts.noMean, {span}) + std::string(Eol);
    out += Row({FillText(texts.meanLabel, {span}), FormatFixed(accuracy.meanRmsErrorMmPerMin, 4),
                FormatFixed(accuracy.meanRelativeErrorPercent, 2), FormatFixed(accuracy.meanPointwiseRelativePercent, 2)});
    out += "  " +
           FillText(texts.verdict,
                    {FormatFixed(accuracy.meanRmsErrorMmPerMin, 4), FormatGeneral(MaxMeanRmsErrorMmPerMin),
                     accuracy.RmsErrorWithinLimit() ? texts.met : texts.notMet,
                     FormatFixed(accuracy.meanRelativeErrorPercent, 2), FormatGeneral(MaxMeanRelativeErrorPercent),
                     accuracy.RelativeErrorWithinLimit() ? texts.met : texts.notMet}) +
           std::string(Eol);
    return out;
}

std::string CsvLine(const std::vector<std::string> &cells)
{
    std::string line;
    // Cells are joined with commas exactly as they are, without quoting.
    for (std::size_t k = 0; k < cells.size(); ++k)
        line += (k ? "," : "") + cells[k];
    return line + std::string(Eol);
}

} // namespace

std::string FittedFormulaCsv(const TFormulaCompilation &compilation, TFitForm form, bool qForm)
{
    // The fitted form is turned into a TStormFormula and written in the formula table's CSV
    // layout.
    return FormulaCsvText(FittedStormFormula(compilation, form, qForm));
}

std::string FitAccuracyCsv(const TFitAccuracy &accuracy, TLanguage language)
{
    const TFitReportTexts &texts = TextsOf(language);
    std::string out = CsvLine({std::string(texts.csvPeriod), "X (mm/min)", "U (%)", std::string(texts.csvPointwise)});
    for (const TPeriodAccuracy &row : accuracy.periods)
        out += CsvLine({FormatGeneral(row.returnPeriodYears), FormatGeneral(row.rmsErrorMmPerMin),
                        FormatGeneral(row.relativeErrorPercent), FormatGeneral(row.pointwiseRelativePercent)});
    const std::string mean = FillText(texts.csvMean, {SpanText(accuracy.meanSpan, texts)});
    // The mean row keeps its label and four cells, left empty, so every row has the same columns.
    if (accuracy.periodsInMean == 0)
        return out + CsvLine({mean, "", "", ""});
    return out + CsvLine({mean, FormatGeneral(accuracy.meanRmsErrorMmPerMin), FormatGeneral(accuracy.meanRelativeErrorPercent),
                          FormatGeneral(accuracy.meanPointwiseRelativePercent)});
}

std::string FitReportText(const TPitTable &table, const TFitRequest &request, const TFormulaCompilation &compilation,
                          std::string_view source, TLanguage language)
{
    const TFitReportTexts &texts = TextsOf(language);
    std::string out = FillText(texts.table, {source, std::to_string(table.returnPeriodsYears.size()),
                                             std::to_string(table.durationsMin.size())}) +
                      std::string(Eol);
    // Every form's coefficients come first, then every form's errors, each block after a blank
    // line.
    for (const TFittedForm &fitted : compilation.fitted)
        out += std::string(Eol) + FormulaText(compilation, fitted.form, request, texts);
    for (const TFittedForm &fitted : compilation.fitted)
        out += std::string(Eol) + ErrorsText(fitted, texts);
    return out + std::string(Eol) + std::string(texts.definitions) + std::string(Eol);
}

} // namespace hyetra
