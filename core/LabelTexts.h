// The five chart label texts, rewritten at every refresh.
#pragma once

#include <string>

#include "core/RainModel.h"
#include "core/TextOptions.h"

namespace hyetra {

std::string LabelPText(const TExpressionObject &model, char decimalSeparator);       // 重现期   P=2年
std::string LabelTText(const TExpressionObject &model, char decimalSeparator);       // 降雨历时t=120min
std::string LabelRText(const TExpressionObject &model, char decimalSeparator);       // 峰值比例r=0.4
std::string LabelOverallText(const TExpressionObject &model, const TTextOptions &text); // 降雨总量H=…mm
std::string LabelAverageText(const TExpressionObject &model, const TTextOptions &text); // 平均雨强i=…mm/min, in the text's unit

} // namespace hyetra
