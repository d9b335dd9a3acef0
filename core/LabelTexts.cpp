#include "core/LabelTexts.h"

#include "core/Numbers.h"
#include "core/TableTexts.h"

namespace hyetra {

std::string LabelPText(const TExpressionObject &model, char decimalSeparator)
{
    return "重现期   P=" + FormatGeneral(model.Storm_RepeatYear, decimalSeparator) + "年";
}

std::string LabelTText(const TExpressionObject &model, char decimalSeparator)
{
    return "降雨历时t=" + FormatGeneral(model.Storm_Time, decimalSeparator) + "min";
}

std::string LabelRText(const TExpressionObject &model, char decimalSeparator)
{
    return "峰值比例r=" + FormatGeneral(model.Storm_Percent, decimalSeparator);
}

std::string LabelOverallText(const TExpressionObject &model, const TTextOptions &text)
{
    return "降雨总量H=" + PrecisionText(model.Strom_Overall_Rainfall, text) + "mm";
}

std::string LabelAverageText(const TExpressionObject &model, const TTextOptions &text)
{
    return "平均雨强i=" +
           PrecisionText(model.Strom_Average_Rainfall_Intensity * IntensityUnitFactor(text.intensityUnit), text) +
           IntensityUnitText(text.intensityUnit);
}

} // namespace hyetra
