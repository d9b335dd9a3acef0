/*
 * Fills the chart label templates of OutputTexts with the model's values. P, t and r use the
 * general format with the given decimal separator; the total depth and average intensity use the
 * precision of the text options.
 */
#include "core/LabelTexts.h"

#include "core/Numbers.h"
#include "core/OutputTexts.h"
#include "core/TableTexts.h"

namespace hyetra {

std::string LabelPText(const TExpressionObject &model, char decimalSeparator, TLanguage language)
{
    return FillText(OutputTexts(language).labelReturnPeriod, {FormatGeneral(model.Storm_RepeatYear, decimalSeparator)});
}

std::string LabelTText(const TExpressionObject &model, char decimalSeparator, TLanguage language)
{
    return FillText(OutputTexts(language).labelDuration, {FormatGeneral(model.Storm_Time, decimalSeparator)});
}

std::string LabelRText(const TExpressionObject &model, char decimalSeparator, TLanguage language)
{
    return FillText(OutputTexts(language).labelPeakRatio, {FormatGeneral(model.Storm_Percent, decimalSeparator)});
}

std::string LabelOverallText(const TExpressionObject &model, const TTextOptions &text)
{
    return FillText(OutputTexts(text.language).labelTotalDepth, {PrecisionText(model.Strom_Overall_Rainfall, text)});
}

std::string LabelAverageText(const TExpressionObject &model, const TTextOptions &text)
{
    // The average is stored in mm/min and converted here, and the unit text fills the second
    // placeholder. Example: 0.5 mm/min shown in mm/h gives 30.
    const double average = model.Strom_Average_Rainfall_Intensity * IntensityUnitFactor(text.intensityUnit);
    return FillText(OutputTexts(text.language).labelAverageIntensity,
                    {PrecisionText(average, text), IntensityUnitText(text.intensityUnit)});
}

} // namespace hyetra
