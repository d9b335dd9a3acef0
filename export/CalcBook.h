// The calculation book (计算书): our template filled in with the model's parameters, the chart,
// the data table and the totals.
#pragma once

#include <string>

#include "core/RainModel.h"
#include "core/TableTexts.h"
#include "export/DocxDocument.h"

namespace hyetra {

// The template's four placeholders, each once in it.
inline constexpr const char *CalcBookParametersPlaceholder = "【*输入的参数*】";
inline constexpr const char *CalcBookChartPlaceholder = "【*雨量过程曲线图*】";
inline constexpr const char *CalcBookTablePlaceholder = "【*雨量计算数据表格*】";
inline constexpr const char *CalcBookResultsPlaceholder = "【*计算结果*】";

// Four lines: "参数：A1=9.5981  c=0.846  b=7  n=0.656", "设计重现期：P=2年", "降雨历时：t=120min",
// "峰值比例：r=0.4", joined by "\r\n"; numbers in the general format.
std::string CalcBookParametersText(const TExpressionObject &model, char decimalSeparator);

// "累计降雨总量：<H> mm\r\n平均降雨强度：<i> mm/min", each total rounded to the text's precision
// and written with exactly that many decimals, i in the text's unit.
std::string CalcBookResultsText(const TExpressionObject &model, const TTextOptions &text);

// Fills a document made from the template: the parameters, the chart picture (PNG; shown at its
// pixel size at 96 dpi, none for empty bytes), the data table and the totals take the places of
// the four placeholders. Throws DocxError when a placeholder is missing.
void BuildCalcBook(TDocxDocument &doc, const TExpressionObject &model, const TTextOptions &text,
                   const std::string &chartPng, const TTableSource &table);

} // namespace hyetra
