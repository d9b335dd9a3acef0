// The five chart label texts, rewritten at every refresh.
#pragma once

#include <string>

#include "core/RainModel.h"

namespace hyetra {

std::string LabelPText(const TExpressionObject &model, char decimalSeparator);       // 重现期   P=2年
std::string LabelTText(const TExpressionObject &model, char decimalSeparator);       // 降雨历时t=120min
std::string LabelRText(const TExpressionObject &model, char decimalSeparator);       // 峰值比例r=0.4
std::string LabelOverallText(const TExpressionObject &model, int precision, char decimalSeparator); // 降雨总量H=…mm
std::string LabelAverageText(const TExpressionObject &model, int precision, char decimalSeparator); // 平均雨强i=…mm/min

} // namespace hyetra
