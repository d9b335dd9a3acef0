/*
 * Builds the storm-intensity formula compilation report into the document it is given. The
 * document's existing content is replaced by the title, and the sections are then appended in
 * order: the data (records, samples, frequency analysis, peak ratio, P–i–t table), the method with
 * the GB 50014 error equations, the fitted parameters, the fit chart, the errors with their
 * verdict and the intensity table. TReportWords holds every sentence in Chinese and English, with
 * "{}" slots that FillText fills in order. TReportWriter appends paragraphs, Office Math blocks,
 * tables and pictures at the end of the body. For a table or picture it first writes a numbered
 * mark paragraph and then puts the table or picture in at that mark. The reported form is the
 * total formula when it was fitted, otherwise the first fitted form, and both the chart caption
 * and the final table follow it.
 */
#include "export/CompilationReport.h"

#include <algorithm>
#include <cmath>

#include "core/FitAccuracy.h"
#include "core/FitReport.h"
#include "core/FormulaTable.h"
#include "core/Numbers.h"
#include "core/OutputTexts.h"
#include "export/FormulaBook.h"
#include "export/IntensityTableBook.h"
#include "export/OfficeMath.h"
#include "export/WordExport.h"

namespace hyetra {

namespace {

// The report's words; "{}" take texts, in order.
struct TReportWords {
    // Each member is a UTF-8 format string or column header; the same FillText call fills either
    // language, so the Chinese and English sentences must have the same number of "{}" slots in
    // the same order.
    const char *title;
    const char *dataHeading;
    const char *recordsHeading;
    const char *recordsLine;       // {station} {first} {last} {years} {used}
    const char *missingLine;       // {limit}
    const char *leftOutLine;       // {years}
    const char *noneLeftOut;
    // The header arrays hold exactly as many entries as the tables built from them have columns:
    // four for coverage and errors, eight for frequency curves, three for the peak ratio.
    const char *coverageColumns[4];
    const char *yes, *no;
    const char *samplesHeading;
    const char *annualSamples;     // {N}
    const char *multipleSamples;   // {gap} {k} {N}
    const char *yearColumn, *rankColumn;
    const char *samplesCaption;
    const char *frequencyHeading;
    const char *empirical;
    const char *skewRatio;         // {ratio}
    const char *skewFree;
    const char *multipleReturnPeriod;
    const char *chosenDistribution; // {name}
    const char *bestDistribution;   // {name}
    const char *triedLine;          // {name} {error}
    const char *curveColumns[8];
    const char *chartCaption;       // {duration}
    const char *peakHeading;
    const char *peakLine;           // {storms}
    const char *peakColumns[3];
    const char *peakWeighted;
    const char *pitHeading;
    const char *pitLine;            // {source} {P count} {duration count}
    const char *pitCorner;
    const char *methodHeading;
    const char *totalMethod;        // {log} {span}
    const char *linesMethod;
    const char *intervalMethod;     // {ranges}
    const char *errorsMethod;
    const char *xLegend, *uLegend, *meanLegend, *pointwiseLegend, *limitsLine;
    const char *parametersHeading;
    const char *chartHeading;
    const char *fitCaption;         // {form}
    const char *errorsHeading;
    const char *errorColumns[4];
    const char *meanRow;            // {span}
    const char *noMean;             // {span}
    const char *verdict;            // {X} {met} {U} {met}
    const char *met, *notMet;
    const char *tableHeading;
    const char *tableLine;          // {form}
    // formNames and distributionNames are indexed by the enum's integer value, so their order must
    // follow the enumerators of TFitForm and TDistribution.
    const char *formNames[3];
    const char *distributionNames[3];
    const char *spanAll;
    const char *span;               // {from} {to}
};

// Chosen whenever the text language is not English.
constexpr TReportWords Chinese{
    .title = "暴雨强度公式编制报告",
    .dataHeading = "一、基础资料",
    .recordsHeading = "降雨资料",
    .recordsLine = "站点：{}；资料年份：{}–{}年，共{}年，采用{}年。",
    .missingLine = "缺测超过全年{} %的年份不参加统计。",
    .leftOutLine = "剔除的年份：{}。",
    .noneLeftOut = "没有剔除的年份。",
    .coverageColumns = {"年份", "缺测(min)", "缺测(%)", "采用"},
    .yes = "是",
    .no = "否",
    .samplesHeading = "统计样本",
    .annualSamples = "采用年最大值法：每年每个历时取任意连续时段内的最大降雨量（mm），共{}年。",
    .multipleSamples = "采用年多个样法：以{} min以上的无雨间隔划分降雨场次，取各场次每个历时的最大降雨量，"
                       "汇总后取最大的{}·N个（mm），N = {}为资料年数。",
    .yearColumn = "年份",
    .rankColumn = "序号",
    .samplesCaption = "各历时的统计样本(mm)",
    .frequencyHeading = "频率分析",
    .empirical = "经验频率按数学期望公式 P_m = m/(n + 1) 计算，m为样本由大到小的序号，n为样本个数。",
    .skewRatio = "皮尔逊Ⅲ型曲线先由矩法求均值、Cv、Cs，再按最小二乘适线，取Cs = {}·Cv。",
    .skewFree = "皮尔逊Ⅲ型曲线先由矩法求均值、Cv、Cs，再按最小二乘适线，Cs与Cv分别适线求得。",
    .multipleReturnPeriod = "年多个样法中，n个样本来自N年，第m大的样本的重现期为 T = N(n + 1)/(n·m) 年。",
    .chosenDistribution = "频率曲线线型：{}（指定）。",
    .bestDistribution = "频率曲线线型：{}（平均相对拟合误差最小）。",
    .triedLine = "{}：各历时的平均相对拟合误差 {} %。",
    .curveColumns = {"历时(min)", "样本数", "均值(mm)", "Cv", "Cs", "位置(mm)", "尺度(mm)", "均方根误差(mm)"},
    .chartCaption = "历时{} min的频率曲线",
    .peakHeading = "雨峰位置系数",
    .peakLine = "每个历时取最大的{}场降雨，以雨峰（最大时段雨强）出现的时刻除以历时得到r。",
    .peakColumns = {"历时(min)", "场次", "r"},
    .peakWeighted = "按历时加权",
    .pitHeading = "三联表（P–i–t表）",
    .pitLine = "三联表：{}（{}个重现期 × {}个历时），数值为降雨强度i(mm/min)。",
    .pitCorner = "P(a) \\ t(min)",
    .methodHeading = "二、编制方法",
    .totalMethod = "总公式 i = A1(1 + C·{})/(t + b)^n 对{}内的全部数据同时拟合：扫描b和C，其余参数由线性最小二乘求得，"
                   "再用Levenberg–Marquardt法精修。",
    .linesMethod = "单一重现期公式 i = A_P/(t + b_P)^n_P 对每个重现期分别拟合：扫描b，对每个b在对数坐标上以线性最小二乘求A和n，"
                   "再用Levenberg–Marquardt法精修，结果与初值无关。",
    .intervalMethod = "重现期区间公式把重现期分为{}，在每个区间内对单一重现期公式的A、b、n分别拟合 X = p1 + p2·ln(P − p3)："
                      "扫描p3，以线性最小二乘求p1和p2。",
    .errorsMethod = "误差按《室外排水设计标准》GB 50014的规定计算：",
    .xLegend = "式中：X_P——重现期P的绝对均方根误差，mm/min；m——历时个数；",
    .uLegend = "U_P——重现期P的相对均方根误差，%；ī表——该重现期各历时表中雨强的平均值；",
    .meanLegend = "X̄、Ū——重现期{}内各P的X_P、U_P的平均值。",
    .pointwiseLegend = "E_P——逐点相对均方根误差，%，部分报告采用此定义，仅供对照，不作为判定依据。",
    .limitsLine = "一般强度的地区X̄不宜大于0.05 mm/min，强度较大的地区Ū不宜大于5 %。",
    .parametersHeading = "三、公式参数",
    .chartHeading = "四、拟合曲线",
    .fitCaption = "{}与三联表的比较（点为三联表，曲线为公式）",
    .errorsHeading = "五、误差分析",
    .errorColumns = {"重现期P(a)", "X_P(mm/min)", "U_P(%)", "逐点相对均方根误差E_P(%)"},
    .meanRow = "平均（{}）",
    .noMean = "{}内没有表中的重现期，不计平均值。",
    .verdict = "平均绝对均方根误差X̄ = {} mm/min（限值0.05 mm/min）：{}；平均相对均方根误差Ū = {} %（限值5 %）：{}。",
    .met = "满足",
    .notMet = "不满足",
    .tableHeading = "六、暴雨强度查算表",
    .tableLine = "按{}计算。",
    .formNames = {"总公式", "单一重现期公式", "重现期区间公式"},
    .distributionNames = {"皮尔逊Ⅲ型", "耿贝尔", "指数"},
    .spanAll = "全部重现期",
    .span = "重现期{}–{} a",
};

// Headings here carry section numbers as plain text ("1 Data"), in the same places where the
// Chinese words use 一、 to 六、.
constexpr TReportWords English{
    .title = "Storm-intensity formula compilation report",
    .dataHeading = "1 Data",
    .recordsHeading = "Rainfall records",
    .recordsLine = "Station: {}; years {}–{}, {} years, {} used.",
    .missingLine = "Years missing more than {} % of the year are left out.",
    .leftOutLine = "Years left out: {}.",
    .noneLeftOut = "No year is left out.",
    .coverageColumns = {"Year", "Missing (min)", "Missing (%)", "Used"},
    .yes = "yes",
    .no = "no",
    .samplesHeading = "Samples",
    .annualSamples = "Annual maxima: for each year and duration the largest depth over any window (mm), {} years.",
    .multipleSamples = "Multiple samples per year: the record is split into storms at dry gaps of {} min or more, each "
                       "storm's largest depth per duration is taken, and the {}·N largest of all are kept (mm), N = {} "
                       "being the number of years.",
    .yearColumn = "Year",
    .rankColumn = "Rank",
    .samplesCaption = "Samples per duration (mm)",
    .frequencyHeading = "Frequency analysis",
    .empirical = "Empirical exceedance probability P_m = m/(n + 1), m the rank from the largest, n the sample size.",
    .skewRatio = "Pearson type III: mean, Cv and Cs from the moments, then fitted to the points by least squares, "
                 "with Cs = {}·Cv.",
    .skewFree = "Pearson type III: mean, Cv and Cs from the moments, then fitted to the points by least squares, "
                "Cs fitted freely.",
    .multipleReturnPeriod = "With multiple samples, n samples from N years, the m-th largest returns every "
                            "T = N(n + 1)/(n·m) years.",
    .chosenDistribution = "Distribution: {} (chosen).",
    .bestDistribution = "Distribution: {} (least mean relative fitting error).",
    .triedLine = "{}: mean relative fitting error over the durations {} %.",
    .curveColumns = {"Duration (min)", "n", "Mean (mm)", "Cv", "Cs", "Location (mm)", "Scale (mm)", "RMS error (mm)"},
    .chartCaption = "Frequency curve, duration {} min",
    .peakHeading = "Peak ratio",
    .peakLine = "For each duration the {} largest storms; r is the time of the peak (the wettest step) over the duration.",
    .peakColumns = {"Duration (min)", "Storms", "r"},
    .peakWeighted = "Duration-weighted",
    .pitHeading = "P–i–t table",
    .pitLine = "P–i–t table: {} ({} return periods × {} durations), intensity i in mm/min.",
    .pitCorner = "P (a) \\ t (min)",
    .methodHeading = "2 Method",
    .totalMethod = "The total formula i = A1(1 + C·{})/(t + b)^n is fitted to all values of {} at once: b and C are "
                   "scanned, the other parameters follow by linear least squares, and Levenberg–Marquardt polishes "
                   "the best.",
    .linesMethod = "The per-return-period lines i = A_P/(t + b_P)^n_P are fitted to each P: b is scanned, A and n follow "
                   "by linear least squares on logarithms, and Levenberg–Marquardt polishes the best; the result does "
                   "not depend on a starting guess.",
    .intervalMethod = "The interval formulas split P into {}; in each range, A, b and n of the lines are fitted by "
                      "X = p1 + p2·ln(P − p3): p3 is scanned, p1 and p2 follow by linear least squares.",
    .errorsMethod = "The errors are measured as the drainage standard GB 50014 defines them:",
    .xLegend = "where X_P is the absolute RMS error of the return period P, mm/min; m the number of durations;",
    .uLegend = "U_P the relative RMS error, %; ī_table the mean of the table's intensities of that P;",
    .meanLegend = "X̄, Ū the means of X_P and U_P over the P of {}.",
    .pointwiseLegend = "E_P is the pointwise relative RMS error, %, the definition some reports use instead; given "
                       "for comparison only, not for the verdict.",
    .limitsLine = "Where intensities are ordinary X̄ should not exceed 0.05 mm/min; where they are high Ū should not "
                  "exceed 5 %.",
    .parametersHeading = "3 Fitted formulas",
    .chartHeading = "4 Fitted curves",
    .fitCaption = "The {} against the P–i–t table (points: table; curves: formula)",
    .errorsHeading = "5 Errors",
    .errorColumns = {"P (a)", "X_P (mm/min)", "U_P (%)", "Pointwise relative RMS error E_P (%)"},
    .meanRow = "Mean ({})",
    .noMean = "No return period of the table lies in {}; no means.",
    .verdict = "Mean absolute RMS error X̄ = {} mm/min (limit 0.05 mm/min): {}; mean relative RMS error Ū = {} % "
               "(limit 5 %): {}.",
    .met = "met",
    .notMet = "not met",
    .tableHeading = "6 Intensity table",
    .tableLine = "From the {}.",
    .formNames = {"total formula", "per-return-period lines", "interval formulas"},
    .distributionNames = {"Pearson type III", "Gumbel", "exponential"},
    .spanAll = "all return periods",
    .span = "return periods {}–{} a",
};

// The text width of the book's pages, in points.
constexpr double TextWidthPoints = 455;
// The value columns a table of the text width holds with a number on one line.
constexpr std::size_t WideTableValues = 6;

// Text goes into <w:t> elements, so &, < and > must become entities; the double quote is escaped
// as well, and the apostrophe is left as it is.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text)
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    return out;
}

// Six significant digits, for a person.
std::string Shown(double x, char separator)
{
    // Zero and non-finite values have no logarithm, so they skip the rounding.
    if (x == 0 || !std::isfinite(x))
        return FormatGeneral(x, separator);
    // The precision is 5 − magnitude, clamped at 0. For example, 123.456789 has magnitude 2 and
    // precision 3, giving 123.457, and 0.00123456789 has magnitude −3 and precision 8, giving
    // 0.00123457. From 1e6 upwards the precision stays 0.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(x))));
    return FormatGeneral(RoundToPrecision(std::max(0, 5 - magnitude), x), separator);
}

// Appends the report's blocks to the end of the body, one after another.
class TReportWriter {
public:
    explicit TReportWriter(TDocxDocument &doc) : mDoc(doc) {}

    void Paragraph(const char *style, const std::string &text)
    {
        // Each paragraph is a single run with xml:space="preserve", so leading, trailing and
        // doubled spaces survive. The style id goes in unescaped, while the text goes in escaped.
        Blocks("<w:p><w:pPr><w:pStyle w:val=\"" + std::string(style) + "\"/></w:pPr><w:r><w:t xml:space=\"preserve\">" +
               Escaped(text) + "</w:t></w:r></w:p>");
    }
    // Any level other than 1 is written as Heading2; only levels 1 and 2 are used.
    void Heading(int level, const std::string &text) { Paragraph(level == 1 ? "Heading1" : "Heading2", text); }
    void Text(const std::string &text) { Paragraph("BodyText", text); }
    void Caption(const std::string &text) { Paragraph("Figure", text); }
    void Blocks(const std::string &blocks)
    {
        // Inserting after the document's whole content appends each block after everything written
        // so far, which keeps the sections in call order; math::Body wraps the markup as
        // InsertBlocksAfter takes it.
        TDocxRange end = mDoc.Content();
        end.InsertBlocksAfter(math::Body(blocks));
    }

    // Equal columns over the text width unless widths are given.
    void Table(const std::vector<std::string> &headers, int rows, const std::function<std::string(int, int)> &cell,
               std::vector<double> widths = {})
    {
        // A mark paragraph is written first and its text is handed to InsertTextTable, which uses
        // it to place the table at the report's current end.
        const std::string mark = NextMark();
        Paragraph("BodyText", mark);
        std::vector<TTextColumn> columns;
        for (std::size_t c = 0; c < headers.size(); ++c)
            columns.push_back({headers[c], widths.empty() ? TextWidthPoints / static_cast<double>(headers.size()) : widths[c]});
        InsertTextTable(mDoc, columns, rows, cell, mark);
    }

    // A table of a label column and many value columns, cut into tables of at most
    // WideTableValues value columns each, so that numbers keep to one line.
    void WideTable(const std::string &corner, const std::vector<std::string> &valueHeaders, int rows,
                   const std::function<std::string(int)> &label, const std::function<std::string(int, int)> &value)
    {
        // Columns are taken WideTableValues at a time. For example, 14 durations give three tables
        // of 6, 6 and 2 value columns, and each one repeats the label column under the same corner
        // header.
        for (std::size_t first = 0; first < valueHeaders.size(); first += WideTableValues) {
            const std::size_t count = std::min(WideTableValues, valueHeaders.size() - first);
            // The corner header leads each cut table, followed by that cut's slice of the value
            // headers.
            std::vector<std::string> headers{corner};
            headers.insert(headers.end(), valueHeaders.begin() + static_cast<std::ptrdiff_t>(first),
                           valueHeaders.begin() + static_cast<std::ptrdiff_t>(first + count));
            Table(headers, rows, [&](int row, int column) {
                // Column 0 is the label, and column c of the cut that starts at first is value
                // first + c − 1; in the second cut, column 1 is value 6.
                return column == 0 ? label(row) : value(row, static_cast<int>(first) + column - 1);
            });
        }
    }

    void Picture(const TBookPicture &picture, const std::string &caption)
    {
        // An empty PNG adds nothing, not even the caption, so a missing chart leaves no gap or
        // stray caption.
        if (picture.png.empty())
            return;
        const std::string mark = NextMark();
        Paragraph("Figure", mark);
        // The range is found at the mark just written, so PlaceBookPicture puts the picture in
        // place of the mark's text; the caption then follows as its own paragraph.
        TDocxRange place = mDoc.Content();
        place.Find(mark, true);
        PlaceBookPicture(place, picture);
        Caption(caption);
    }

private:
    // Where a table or picture goes until it is put in: never text a report keeps.
    std::string NextMark() { return "【*报告" + std::to_string(++mMarks) + "*】"; }

    TDocxDocument &mDoc;
    // Numbers the marks from 1 so that each table and picture gets a different placeholder and no
    // Find matches another one's mark.
    int mMarks = 0;
};

std::string SpanText(const TReturnPeriodSpan &span, const TReportWords &words)
{
    // A bounded span reads, for example, "return periods 2–10 a", with both bounds in the general
    // format.
    return span.all ? std::string(words.spanAll)
                    : FillText(words.span, {FormatGeneral(span.fromYears), FormatGeneral(span.toYears)});
}

std::string FormName(TFitForm form, const TReportWords &words) { return words.formNames[static_cast<int>(form)]; }

// The form's name as a heading: English names start with a capital there.
std::string FormHeading(TFitForm form, const TReportWords &words)
{
    std::string name = FormName(form, words);
    // Only an ASCII lower-case first byte is raised, so the Chinese names pass unchanged, and
    // "total formula" becomes "Total formula".
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string DistributionName(TDistribution distribution, const TReportWords &words)
{
    return words.distributionNames[static_cast<int>(distribution)];
}

void WriteRecords(TReportWriter &out, const TCompilationRecords &records, const TReportWords &words, char separator)
{
    const TRecordSamples &samples = records.samples;
    const TFrequencyAnalysis &analysis = records.analysis;
    out.Heading(2, words.recordsHeading);
    const auto &years = samples.years;
    // An empty station name falls back to the records' source. The year span comes from the first
    // and last coverage entries, so years must hold at least one entry.
    out.Text(FillText(words.recordsLine, {records.station.empty() ? records.source : records.station,
                                        std::to_string(years.front().year), std::to_string(years.back().year),
                                        std::to_string(years.size()), std::to_string(samples.yearsUsed)}));
    out.Text(FillText(words.missingLine, {FormatGeneral(records.sampling.missingLimitPercent, separator)}));
    std::string leftOut;
    // Unused years are joined as "1998, 2003" for the left-out sentence; when there are none, the
    // fixed sentence is written instead.
    for (const TYearCoverage &year : years)
        if (!year.used)
            leftOut += (leftOut.empty() ? "" : ", ") + std::to_string(year.year);
    out.Text(leftOut.empty() ? std::string(words.noneLeftOut) : FillText(words.leftOutLine, {leftOut}));
    out.Table({words.coverageColumns[0], words.coverageColumns[1], words.coverageColumns[2], words.coverageColumns[3]},
              static_cast<int>(years.size()), [&](int row, int column) -> std::string {
                  const TYearCoverage &year = years[static_cast<std::size_t>(row)];
                  switch (column) {
                  case 0: return std::to_string(year.year);
                  case 1: return std::to_string(year.missingMinutes);
                  case 2: return FormatFixed(year.missingPercent, 2, separator);
                  default: return year.used ? words.yes : words.no;
                  }
              });

    out.Heading(2, words.samplesHeading);
    // The sampling method picks both the sample sentence and the label column: years for annual
    // maxima, ranks for multiple samples per year.
    const bool annual = samples.method == TSamplingMethod::AnnualMaxima;
    out.Text(annual ? FillText(words.annualSamples, {std::to_string(samples.yearsUsed)})
                    : FillText(words.multipleSamples, {std::to_string(records.sampling.dryGapMin),
                                                       std::to_string(records.sampling.samplesPerYear),
                                                       std::to_string(samples.yearsUsed)}));
    std::vector<std::string> durations;
    for (const int duration : samples.durationsMin)
        durations.push_back(std::to_string(duration));
    out.WideTable(
        annual ? words.yearColumn : words.rankColumn, durations, static_cast<int>(samples.rowLabels.size()),
        [&](int row) { return std::to_string(samples.rowLabels[static_cast<std::size_t>(row)]); },
        [&](int row, int column) -> std::string {
            // Depths are indexed [row][duration], and a non-finite depth leaves its cell blank
            // rather than printing nan or inf.
            const double depth = samples.depthsMm[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            return std::isfinite(depth) ? FormatFixed(depth, 1, separator) : "";
        });
    out.Caption(words.samplesCaption);

    out.Heading(2, words.frequencyHeading);
    out.Text(words.empirical);
    // The multiple-sample return-period rule is stated only when the samples are not annual
    // maxima.
    if (!annual)
        out.Text(words.multipleReturnPeriod);
    const auto &ratio = records.frequency.skew.csOverCv;
    // A fixed Cs/Cv ratio is written into the sentence; without one, the sentence says Cs was
    // fitted on its own.
    out.Text(ratio ? FillText(words.skewRatio, {FormatGeneral(*ratio, separator)}) : std::string(words.skewFree));
    // Whether the settings named a distribution only decides between the "chosen" and "least
    // error" sentences; the name shown is the analysis's distribution either way.
    out.Text(FillText(records.frequency.distribution ? words.chosenDistribution : words.bestDistribution,
                    {DistributionName(analysis.distribution, words)}));
    // Each tried distribution gets a line, pairing tried[t] with meanRelativeError[t]; the error
    // is a fraction shown as a percentage, so 0.0345 prints as 3.45.
    for (std::size_t t = 0; t < analysis.tried.size(); ++t)
        out.Text(FillText(words.triedLine, {DistributionName(analysis.tried[t], words),
                                          FormatFixed(100 * analysis.meanRelativeError[t], 2, separator)}));
    std::vector<std::string> curveHeaders(std::begin(words.curveColumns), std::end(words.curveColumns));
    // One row per analysed duration, from the curve ChosenCurve gives for it; the sample count is
    // the size of that duration's sample.
    out.Table(curveHeaders, static_cast<int>(analysis.durationsMin.size()), [&](int row, int column) -> std::string {
        const auto d = static_cast<std::size_t>(row);
        const TFrequencyCurve &curve = ChosenCurve(analysis, d);
        // Pearson III rows show the fitted mean, Cv and Cs and leave location and scale blank; the
        // other distributions show the sample moments together with their location and scale.
        const bool pearson = curve.distribution == TDistribution::PearsonIII;
        switch (column) {
        case 0: return std::to_string(analysis.durationsMin[d]);
        case 1: return std::to_string(DurationSample(samples, d).size());
        case 2: return FormatFixed(pearson ? curve.mean : curve.moments.mean, 2, separator);
        case 3: return FormatFixed(pearson ? curve.cv : curve.moments.cv, 3, separator);
        case 4: return FormatFixed(pearson ? curve.cs : curve.moments.cs, 3, separator);
        case 5: return pearson ? "" : FormatFixed(curve.location, 2, separator);
        case 6: return pearson ? "" : FormatFixed(curve.scale, 2, separator);
        default: return FormatFixed(curve.rmsErrorMm, 3, separator);
        }
    });
    // Charts are matched to durations by index, and only as many are placed as both lists hold;
    // each caption names its duration in minutes.
    for (std::size_t d = 0; d < records.frequencyCharts.size() && d < analysis.durationsMin.size(); ++d)
        out.Picture(records.frequencyCharts[d], FillText(words.chartCaption, {std::to_string(analysis.durationsMin[d])}));

    if (records.peakRatio) {
        out.Heading(2, words.peakHeading);
        const TPeakRatio &peak = *records.peakRatio;
        // The sentence states the largest storm count over all durations, while each row gives its
        // own count.
        int storms = 0;
        for (const TDurationPeakRatio &d : peak.durations)
            storms = std::max(storms, d.storms);
        out.Text(FillText(words.peakLine, {std::to_string(storms)}));
        out.Table({words.peakColumns[0], words.peakColumns[1], words.peakColumns[2]},
                  static_cast<int>(peak.durations.size()) + 1, [&](int row, int column) -> std::string {
                      const auto r = static_cast<std::size_t>(row);
                      if (r == peak.durations.size())
                          return column == 0 ? words.peakWeighted : column == 2 ? FormatFixed(peak.weightedR, 3, separator) : "";
                      const TDurationPeakRatio &d = peak.durations[r];
                      return column == 0 ? std::to_string(d.durationMin)
                             : column == 1 ? std::to_string(d.storms)
                                           : FormatFixed(d.r, 3, separator);
                  });
    }
}

void WritePitTable(TReportWriter &out, const TCompilationReportInput &input, const TReportWords &words)
{
    const TPitTable &table = input.table;
    const char separator = input.text.decimalSeparator;
    out.Heading(2, words.pitHeading);
    // The sentence names the input's source and the table's size as return periods × durations.
    out.Text(FillText(words.pitLine, {input.source, std::to_string(table.returnPeriodsYears.size()),
                                    std::to_string(table.durationsMin.size())}));
    std::vector<std::string> durations;
    for (const double duration : table.durationsMin)
        durations.push_back(FormatGeneral(duration, separator));
    out.WideTable(
        words.pitCorner, durations, static_cast<int>(table.returnPeriodsYears.size()),
        [&](int row) { return FormatGeneral(table.returnPeriodsYears[static_cast<std::size_t>(row)], separator); },
        [&](int row, int column) {
            // Rows are return periods and columns are durations; intensities are written with four
            // decimals in mm/min.
            return FormatFixed(table.intensityMmPerMin[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)], 4,
                               separator);
        });
}

// X_P, U_P, the means and the pointwise error, as equations.
std::string ErrorEquations()
{
    using namespace math;
    // The difference (i formula − i table) is built once and squared inside X_P's sum over the m
    // durations.
    const std::string difference = Run("(") + Sub("i", "公式") + Run("−") + Sub("i", "表") + Run(")");
    const std::string x = Sub("X", "P") + Run("=") +
                          Root(Fraction(Run("1"), Run("m")) + Sum("t", "<m:sSup><m:e>" + difference + "</m:e><m:sup>" +
                                                                          Run("2") + "</m:sup></m:sSup>"));
    const std::string u = Sub("U", "P") + Run("=") + Fraction(Sub("X", "P"), Sub("ī", "表")) + Run("×100%");
    const std::string means = Run("X̄=") + Fraction(Run("1"), Run("k")) + Sum("P", Sub("X", "P")) + Run(",  Ū=") +
                              Fraction(Run("1"), Run("k")) + Sum("P", Sub("U", "P"));
    // E_P divides each difference by the table intensity before squaring, which is the pointwise
    // definition set beside U_P.
    const std::string e = Sub("E", "P") + Run("=") +
                          Root(Fraction(Run("1"), Run("m")) +
                               Sum("t", Power(Fraction(Sub("i", "公式") + Run("−") + Sub("i", "表"), Sub("i", "表")),
                                              Run("2")))) +
                          Run("×100%");
    // Each equation becomes its own paragraph. The subscripts are Chinese words, which WriteMethod
    // swaps for English when needed.
    return Paragraph(x) + Paragraph(u) + Paragraph(means) + Paragraph(e);
}

void WriteMethod(TReportWriter &out, const TCompilationReportInput &input, const TReportWords &words)
{
    out.Heading(1, words.methodHeading);
    const TFitRequest &request = input.request;
    // Each method sentence is written only for the forms the request asked for.
    const auto asked = [&](TFitForm form) {
        return std::find(request.forms.begin(), request.forms.end(), form) != request.forms.end();
    };
    if (asked(TFitForm::Total))
        out.Text(FillText(words.totalMethod, {request.log == TReturnPeriodLog::Lg ? "lgP" : "lnP", SpanText(request.span, words)}));
    // Interval formulas are fitted on the per-period lines, so the lines sentence is written for
    // either form.
    if (asked(TFitForm::PerPeriod) || asked(TFitForm::Interval))
        out.Text(words.linesMethod);
    if (asked(TFitForm::Interval)) {
        std::string ranges;
        const auto &bounds = request.intervalBounds;
        // Consecutive bounds make the ranges, so bounds {2, 5, 10} give two ranges; the last one
        // is flagged so that ReturnPeriodRangeText can write it as the final range.
        for (std::size_t k = 0; k + 1 < bounds.size(); ++k)
            ranges += (k ? ", " : "") + ReturnPeriodRangeText(bounds[k], bounds[k + 1], k + 2 == bounds.size());
        out.Text(FillText(words.intervalMethod, {ranges}));
    }
    out.Text(words.errorsMethod);
    std::string equations = ErrorEquations();
    // For English, every 公式 and 表 in the equation markup is replaced. Searching again from the
    // start ends, because the replacements contain neither word.
    if (input.text.language == TLanguage::English)
        for (const auto &[from, to] : {std::pair{"公式", "formula"}, {"表", "table"}})
            for (std::size_t at; (at = equations.find(from)) != std::string::npos;)
                equations.replace(at, std::string_view(from).size(), to);
    out.Blocks(equations);
    // The first symbol line uses LegendFirst and the following ones use Legend; the mean line
    // names the same span as the total-formula sentence.
    out.Paragraph("LegendFirst", words.xLegend);
    out.Paragraph("Legend", words.uLegend);
    out.Paragraph("Legend", FillText(words.meanLegend, {SpanText(request.span, words)}));
    out.Paragraph("Legend", words.pointwiseLegend);
    out.Text(words.limitsLine);
}

void WriteParameters(TReportWriter &out, const TCompilationReportInput &input, const TReportWords &words)
{
    const TFormulaCompilation &compilation = input.compilation;
    const char separator = input.text.decimalSeparator;
    const auto shown = [separator](double x) { return Shown(x, separator); };
    out.Heading(1, words.parametersHeading);
    for (const TFittedForm &fitted : compilation.fitted) {
        out.Heading(2, FormHeading(fitted.form, words));
        // The fitted form is turned into its CSV text and read back, which gives
        // FormulaEquationsXml a TStormFormula to write as equations.
        const TStormFormula formula =
            ReadFormulaCsv(FittedFormulaCsv(compilation, fitted.form, false), false, FitFormToken(fitted.form));
        const std::string equations = FormulaEquationsXml(formula);
        // The fragment's blocks, without its <w:body> wrapper, which Blocks adds again.
        const std::size_t open = equations.find('>') + 1;
        // The slice runs from after the first tag's '>' to the last "</w:body>", so
        // "<w:body><w:p>…</w:p></w:body>" yields "<w:p>…</w:p>".
        out.Blocks(equations.substr(open, equations.rfind("</w:body>") - open));
        switch (fitted.form) {
        case TFitForm::Total: {
            // A fitted Total form requires compilation.total to hold a value; the interval case
            // below needs compilation.interval in the same way.
            const TTotalFormula &f = *compilation.total;
            out.Table({"A1 (mm/min)", "C", "b (min)", "n", "L(P)"}, 1, [&](int, int column) -> std::string {
                switch (column) {
                case 0: return shown(f.a1MmPerMin);
                case 1: return shown(f.c);
                case 2: return shown(f.bMin);
                case 3: return shown(f.n);
                default: return f.log == TReturnPeriodLog::Lg ? "lgP" : "lnP";
                }
            });
            break;
        }
        case TFitForm::PerPeriod:
            // One row per fitted line, with P in the general format and the line's A, b and n to
            // six significant digits.
            out.Table({"P (a)", "A_P (mm/min)", "b_P (min)", "n_P"}, static_cast<int>(compilation.lines.size()),
                      [&](int row, int column) {
                          const TPeriodLine &line = compilation.lines[static_cast<std::size_t>(row)];
                          return column == 0   ? FormatGeneral(line.returnPeriodYears, separator)
                                 : column == 1 ? shown(line.line.aMmPerMin)
                                 : column == 2 ? shown(line.line.bMin)
                                               : shown(line.line.n);
                      });
            break;
        case TFitForm::Interval: {
            const auto &ranges = compilation.interval->ranges;
            // Each range takes three rows, for the A, b and n curves. For example, row 4 is range
            // 1's b curve (4 / 3 = 1, 4 % 3 = 1); the range label is written only on its A row.
            out.Table({"P (a)", "X", "p1", "p2", "p3"}, static_cast<int>(3 * ranges.size()), [&](int row, int column) {
                const std::size_t k = static_cast<std::size_t>(row) / 3;
                const int which = row % 3;
                const TIntervalRange &range = ranges[k];
                const TLogCurve &curve = which == 0 ? range.a : which == 1 ? range.b : range.n;
                switch (column) {
                case 0: return which == 0 ? ReturnPeriodRangeText(range.fromYears, range.toYears, k + 1 == ranges.size())
                                          : std::string();
                case 1: return std::string(which == 0 ? "A (mm/min)" : which == 1 ? "b (min)" : "n");
                case 2: return shown(curve.p1);
                case 3: return shown(curve.p2);
                default: return shown(curve.p3);
                }
            });
            break;
        }
        }
    }
}

void WriteErrors(TReportWriter &out, const TCompilationReportInput &input, const TReportWords &words)
{
    const char separator = input.text.decimalSeparator;
    out.Heading(1, words.errorsHeading);
    for (const TFittedForm &fitted : input.compilation.fitted) {
        const TFitAccuracy &accuracy = fitted.accuracy;
        out.Heading(2, FormHeading(fitted.form, words));
        // A mean row and the verdict need at least one table period inside the mean span; without
        // one, the table ends at the periods and the no-mean sentence follows.
        const bool means = accuracy.periodsInMean > 0;
        const auto rows = static_cast<int>(accuracy.periods.size()) + (means ? 1 : 0);
        out.Table({words.errorColumns[0], words.errorColumns[1], words.errorColumns[2], words.errorColumns[3]}, rows,
                  [&](int row, int column) -> std::string {
                      const auto r = static_cast<std::size_t>(row);
                      if (r == accuracy.periods.size()) {
                          switch (column) {
                          case 0: return FillText(words.meanRow, {SpanText(accuracy.meanSpan, words)});
                          case 1: return FormatFixed(accuracy.meanRmsErrorMmPerMin, 4, separator);
                          case 2: return FormatFixed(accuracy.meanRelativeErrorPercent, 2, separator);
                          default: return FormatFixed(accuracy.meanPointwiseRelativePercent, 2, separator);
                          }
                      }
                      const TPeriodAccuracy &p = accuracy.periods[r];
                      switch (column) {
                      case 0: return FormatGeneral(p.returnPeriodYears, separator);
                      case 1: return FormatFixed(p.rmsErrorMmPerMin, 4, separator);
                      case 2: return FormatFixed(p.relativeErrorPercent, 2, separator);
                      default: return FormatFixed(p.pointwiseRelativePercent, 2, separator);
                      }
                  },
                  {90, 100, 90, 175});
        if (!means) {
            out.Text(FillText(words.noMean, {SpanText(accuracy.meanSpan, words)}));
            continue;
        }
        // Each limit gets its own verdict, so a formula can meet the absolute limit while missing
        // the relative one.
        out.Text(FillText(words.verdict, {FormatFixed(accuracy.meanRmsErrorMmPerMin, 4, separator),
                                        accuracy.RmsErrorWithinLimit() ? words.met : words.notMet,
                                        FormatFixed(accuracy.meanRelativeErrorPercent, 2, separator),
                                        accuracy.RelativeErrorWithinLimit() ? words.met : words.notMet}));
    }
}

} // namespace

TFitForm ReportedFitForm(const TFormulaCompilation &compilation)
{
    // The total formula is reported whenever it was fitted; otherwise the first fitted form is, so
    // fitted must not be empty.
    for (const TFittedForm &fitted : compilation.fitted)
        if (fitted.form == TFitForm::Total)
            return TFitForm::Total;
    return compilation.fitted.front().form;
}

TFormulaIntensity FittedFormIntensity(const TFormulaCompilation &compilation, TFitForm form)
{
    switch (form) {
    // value() throws std::bad_optional_access when the fitted formula of that form is absent.
    case TFitForm::Total: return IntensityOf(compilation.total.value());
    case TFitForm::PerPeriod: return IntensityOf(compilation.lines);
    case TFitForm::Interval: return IntensityOf(compilation.interval.value());
    }
    // An enum value outside the three cases gets a default-constructed TFormulaIntensity.
    return {};
}

std::vector<TIntensityTableRow> ReportedIntensityRows(const TPitTable &table, const TFormulaCompilation &compilation)
{
    const TFitForm form = ReportedFitForm(compilation);
    std::vector<double> periods;
    // An interval formula has no value outside its ranges; the table lists the P it covers.
    const TFormulaIntensity intensity = FittedFormIntensity(compilation, form);
    // Each period is tested at the first duration only, so the table's durations must hold at
    // least one entry; periods with no value are left out of the rows.
    for (const double period : table.returnPeriodsYears)
        if (intensity(period, table.durationsMin.front()))
            periods.push_back(period);
    return IntensityTableRows(intensity, periods, table.durationsMin);
}

void BuildCompilationReport(TDocxDocument &doc, const TCompilationReportInput &input)
{
    // Any language other than English takes the Chinese words.
    const TReportWords &words = input.text.language == TLanguage::English ? English : Chinese;
    // The template's own text goes; its styles, page and footer stay.
    TDocxRange title = doc.Content();
    title.SetText(words.title);
    title.SetParagraphStyle("Title");

    TReportWriter out(doc);
    out.Heading(1, words.dataHeading);
    // The records section is written only when records were given; otherwise the data section
    // starts with the P–i–t table.
    if (input.records)
        WriteRecords(out, *input.records, words, input.text.decimalSeparator);
    WritePitTable(out, input, words);
    WriteMethod(out, input, words);
    WriteParameters(out, input, words);

    // ReportedIntensityRows picks the same form through ReportedFitForm, so the chart caption, the
    // table line and the table all name one form.
    const TFitForm reported = ReportedFitForm(input.compilation);
    out.Heading(1, words.chartHeading);
    out.Picture(input.fitChart, FillText(words.fitCaption, {FormName(reported, words)}));

    WriteErrors(out, input, words);

    out.Heading(1, words.tableHeading);
    out.Text(FillText(words.tableLine, {FormName(reported, words)}));
    // AppendIntensityTable works on doc directly and adds the intensity table and its chart after
    // the writer's last block.
    AppendIntensityTable(doc, ReportedIntensityRows(input.table, input.compilation), input.text, input.intensityChart);
}

} // namespace hyetra
