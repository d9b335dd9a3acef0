// The five chart label texts, rewritten at every refresh.
#pragma once

#include <string>

#include "core/RainModel.h"
#include "core/TextOptions.h"

namespace hyetra {

// In the language given or the text's: 重现期   P=2年, Return period P=2 yr
std::string LabelPText(const TExpressionObject &model, char decimalSeparator, TLanguage language = TLanguage::Chinese);
// 降雨历时t=120min, Duration t=120 min
std::string LabelTText(const TExpressionObject &model, char decimalSeparator, TLanguage language = TLanguage::Chinese);
// 峰值比例r=0.4, Peak ratio r=0.4
std::string LabelRText(const TExpressionObject &model, char decimalSeparator, TLanguage language = TLanguage::Chinese);
// 降雨总量H=…mm, Total depth H=… mm
std::string LabelOverallText(const TExpressionObject &model, const TTextOptions &text);
// 平均雨强i=…mm/min, Average intensity i=… mm/min, in the text's unit
std::string LabelAverageText(const TExpressionObject &model, const TTextOptions &text);

} // namespace hyetra
