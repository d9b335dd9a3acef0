// The calculation book (计算书): our template filled in with the model's parameters, the chart,
// the data tables and the totals, in the text options' language (the template, the lines and
// the captions alike). Used by the window's 输出结果, hyetra-cli --book and the browser facade.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/DesignStorm.h"
#include "core/RainModel.h"
#include "core/TableTexts.h"
#include "export/DocxDocument.h"

namespace hyetra {

// The template's four placeholders, each once in it, in every language's template.
inline constexpr const char *CalcBookParametersPlaceholder = "【*输入的参数*】";
inline constexpr const char *CalcBookChartPlaceholder = "【*雨量过程曲线图*】";
inline constexpr const char *CalcBookTablePlaceholder = "【*雨量计算数据表格*】";
inline constexpr const char *CalcBookResultsPlaceholder = "【*计算结果*】";

// The book's chart: PNG bytes (no picture when empty) and the size it is printed at; without
// a size, its pixel size at 96 dpi.
struct TBookPicture {
    std::string png;
    std::optional<TPictureSize> printed;

    TBookPicture(std::string pngBytes = {}, std::optional<TPictureSize> printedSize = {})
        : png(std::move(pngBytes)), printed(printedSize)
    {
    }
};

// The picture in place of the range's text, printed at its size; no picture clears the text.
void PlaceBookPicture(TDocxRange &range, const TBookPicture &picture);

// Four lines: "参数：A1=9.5981  c=0.846  b=7  n=0.656", "设计重现期：P=2年", "降雨历时：t=120min",
// "峰值比例：r=0.4", joined by "\r\n"; numbers in the general format. In English "Parameters: …",
// "Design return period: P=2 yr", "Storm duration: t=120 min", "Peak ratio: r=0.4".
std::string CalcBookParametersText(const TExpressionObject &model, char decimalSeparator,
                                   TLanguage language = TLanguage::Chinese);

// "累计降雨总量：<H> mm\r\n平均降雨强度：<i> mm/min" ("Total depth: <H> mm\r\nAverage intensity:
// <i> mm/min"), each total rounded to the text's precision and written with exactly that many
// decimals, i in the text's unit.
std::string CalcBookResultsText(const TExpressionObject &model, const TTextOptions &text);

// Fills a document made from the template of the text's language: the parameters, the chart
// picture, the data table (its headers in the table's own language, which the caller keeps the
// text's) and the totals take the places of the four placeholders; the formula is written with
// the model's logarithm (lgP or lnP). Throws DocxError when a placeholder is missing.
void BuildCalcBook(TDocxDocument &doc, const TExpressionObject &model, const TTextOptions &text,
                   const TBookPicture &chart, const TTableSource &table);

// Whether the settings need the design-storm book: a step other than 1 minute, the block
// method, a q-form formula or return periods other than the model's P alone. Otherwise
// BuildCalcBook makes the book, as it always did.
bool NeedsDesignStormBook(const TExpressionObject &model, const TDesignStormSettings &settings);

// The design-storm book's parameter lines: CalcBookParametersText with every return period
// ("设计重现期：P=2、5、10年"), then "时段：Δt=5min", "计算方法：时段平均（…）" or
// "计算方法：瞬时强度（…）", for a q-form formula "公式形式：q=167i，Aq=…，A1=Aq/167=…" (A1 here
// and in the first line to the text's precision, Aq as typed), and for
// a unit other than mm/min "强度单位：…".
std::string DesignStormParametersText(const TExpressionObject &model, const TDesignStormSettings &settings,
                                      const TTextOptions &text);

// The summary table's header and one row per storm: P, H (mm), i and the peak intensity in the
// text's unit, values as PrecisionText writes them.
std::vector<std::string> StormSummaryHeader(TIntensityUnit unit, TLanguage language = TLanguage::Chinese);
std::vector<std::string> StormSummaryRow(const TDesignStorm &storm, const TTextOptions &text);

// The book of a set of design storms, from the template of the text's language: the parameters with the step, the
// method and the return periods, for the block method its mass-curve section (equations 8 to
// 11) after them, the chart, one data table per storm (headed "重现期P=…年" when there are
// several) and a summary table of every storm in place of the totals. Throws DocxError when a
// placeholder is missing.
void BuildDesignStormBook(TDocxDocument &doc, const TExpressionObject &model, const TDesignStormSettings &settings,
                          const std::vector<TDesignStorm> &storms, const TTextOptions &text,
                          const TBookPicture &chart);

// The two books in two steps, for a chart that is drawn while the document is built: all but
// the chart, whose placeholder stays, then the chart in its place. The same document as
// BuildCalcBook and BuildDesignStormBook make, which take these steps themselves.
void BuildCalcBookWithoutChart(TDocxDocument &doc, const TExpressionObject &model, const TTextOptions &text,
                               const TTableSource &table);
void BuildDesignStormBookWithoutChart(TDocxDocument &doc, const TExpressionObject &model,
                                      const TDesignStormSettings &settings, const std::vector<TDesignStorm> &storms,
                                      const TTextOptions &text);
void PlaceCalcBookChart(TDocxDocument &doc, const TBookPicture &chart);

} // namespace hyetra
