/*
 * Holds two fixed tables of output patterns, one Chinese and one English, and hands one out by
 * language; FillText then puts the caller's finished number and unit texts into a pattern's "{}"
 * slots in order. Both tables are namespace-scope constexpr objects built from string literals, so
 * the reference OutputTexts returns and every string_view in it stay valid for the whole run.
 * Nothing here formats a number: a caller formats first, picks the pattern from the table and
 * fills it.
 */
#include "core/OutputTexts.h"

namespace hyetra {

namespace {

// The source texts: every Chinese output as it has always been written.
constexpr TOutputTexts Chinese{
    .timeHeader = "时间(min)",
    .intensityHeader = "降雨强度({})",
    .depthHeader = "降雨总量(mm)",
    .setIntensityHeader = "降雨强度P={}年({})",
    .setDepthHeader = "降雨总量P={}年(mm)",

    .labelReturnPeriod = "重现期   P={}年",
    .labelDuration = "降雨历时t={}min",
    .labelPeakRatio = "峰值比例r={}",
    .labelTotalDepth = "降雨总量H={}mm",
    .labelAverageIntensity = "平均雨强i={}{}",
    .summaryPeriod = "P={}年 ",

    .wordDataName = "芝加哥雨型计算数据P={}年 T={}分 R={}.docx",
    .calcBookName = "芝加哥雨型计算书P={}年 T={}分 R={}.docx",

    .bookParameters = "参数：A1={}  c={}  b={}  n={}\r\n设计重现期：P={}年\r\n降雨历时：t={}min\r\n峰值比例：r={}",
    .periodSeparator = "、",
    .bookResults = "累计降雨总量：{} mm\r\n平均降雨强度：{} {}",
    .bookStep = "\r\n时段：Δt={}min",
    .bookBlockMethod = "\r\n计算方法：时段平均（各时段的平均强度，由累计雨量曲线求得）",
    .bookPointMethod = "\r\n计算方法：瞬时强度（各时段起点的瞬时强度，时段雨量为 i·Δt）",
    .bookEndMethod = "\r\n计算方法：时段末强度（各时段终点t=Δt…T的瞬时强度，时段雨量为 i·Δt）",
    .bookQForm = "\r\n公式形式：q={}i，Aq={} L/(s·hm²)，A1=Aq/{}={}",
    .bookUnit = "\r\n强度单位：{}",
    .bookQNote = "（q={}i）",
    .bookStormHeading = "重现期P={}年",
    .bookSummaryLead = "计算结果汇总：",
    .summaryReturnPeriod = "重现期P(年)",
    .summaryTotalDepth = "降雨总量H(mm)",
    .summaryAverageIntensity = "平均雨强i({})",
    .summaryPeakIntensity = "峰值雨强({})",
};

// "yr" after a value reads right for one year and for several; "years" only names a unit.
constexpr TOutputTexts English{
    .timeHeader = "Time (min)",
    .intensityHeader = "Intensity ({})",
    .depthHeader = "Cumulative depth (mm)",
    .setIntensityHeader = "Intensity P={} yr ({})",
    .setDepthHeader = "Cumulative depth P={} yr (mm)",

    .labelReturnPeriod = "Return period P={} yr",
    .labelDuration = "Duration t={} min",
    .labelPeakRatio = "Peak ratio r={}",
    .labelTotalDepth = "Total depth H={} mm",
    .labelAverageIntensity = "Average intensity i={} {}",
    .summaryPeriod = "P={} yr ",

    .wordDataName = "Chicago storm data P={}yr T={}min r={}.docx",
    .calcBookName = "Chicago storm calculation report P={}yr T={}min r={}.docx",

    .bookParameters = "Parameters: A1={}  c={}  b={}  n={}\r\nDesign return period: P={} yr\r\n"
                      "Storm duration: t={} min\r\nPeak ratio: r={}",
    .periodSeparator = ", ",
    .bookResults = "Total depth: {} mm\r\nAverage intensity: {} {}",
    .bookStep = "\r\nTime step: Δt={} min",
    .bookBlockMethod = "\r\nMethod: block average (the average intensity of each step, from the mass curve)",
    .bookPointMethod =
        "\r\nMethod: instantaneous intensity (the intensity at the start of each step; the step's depth is i·Δt)",
    .bookEndMethod =
        "\r\nMethod: step-end intensity (the intensity at the end of each step, t=Δt…T; the step's depth is i·Δt)",
    .bookQForm = "\r\nFormula form: q={}i, Aq={} L/(s·hm²), A1=Aq/{}={}",
    .bookUnit = "\r\nIntensity unit: {}",
    .bookQNote = " (q={}i)",
    .bookStormHeading = "Return period P={} yr",
    .bookSummaryLead = "Summary of results:",
    .summaryReturnPeriod = "Return period P (years)",
    .summaryTotalDepth = "Total depth H (mm)",
    .summaryAverageIntensity = "Average intensity i ({})",
    .summaryPeakIntensity = "Peak intensity ({})",
};

} // namespace

// Any language other than English gets the Chinese table, so a language value without its own
// table reads as Chinese.
const TOutputTexts &OutputTexts(TLanguage language) { return language == TLanguage::English ? English : Chinese; }

// Walks the pattern once, copying the text between slots and one argument per slot. Once the
// arguments run out, the rest of the pattern goes out unchanged, slots included; surplus arguments
// are ignored. Example: "P={} yr ({})" with only "5" gives "P=5 yr ({})".
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string out;
    // Allows about 16 characters per argument for a formatted number; a longer argument only costs
    // a reallocation.
    out.reserve(pattern.size() + 16 * arguments.size());
    auto next = arguments.begin();
    for (std::size_t at = 0; at < pattern.size();) {
        const std::size_t slot = pattern.find("{}", at);
        // No slot left, or no argument left for it: the remainder is copied as it is and the loop
        // ends.
        if (slot == std::string_view::npos || next == arguments.end()) {
            out += pattern.substr(at);
            break;
        }
        out += pattern.substr(at, slot - at);
        out += *next++;
        // The search resumes in the pattern just after the slot, so braces inside an argument are
        // never taken for a slot.
        at = slot + 2;
    }
    return out;
}

} // namespace hyetra
