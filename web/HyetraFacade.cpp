#include "web/HyetraFacade.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/DesignStorm.h"
#include "core/LabelTexts.h"
#include "core/RainModelFile.h"
#include "core/StormSetTexts.h"
#include "core/TableTexts.h"
#include "export/SwmmInput.h"

namespace hyetra::web {

namespace {

// The page writes numbers with a decimal point, as hyetra-cli does, whatever the locale.
constexpr char DecimalPoint = '.';

TTextOptions TextOptionsOf(const TFacadeOptions &options)
{
    const auto unit = IntensityUnitFromToken(options.intensityUnit);
    if (!unit)
        throw std::invalid_argument("unknown intensity unit '" + options.intensityUnit + "'");
    return {options.precision, DecimalPoint, *unit};
}

std::string LabelsText(const TExpressionObject &setModel, const std::vector<TDesignStorm> &storms, const TTextOptions &text)
{
    std::string out;
    for (const TDesignStorm &storm : storms) {
        const TExpressionObject model = ModelShowingStorm(setModel, storm);
        for (const std::string &label :
             {LabelPText(model, DecimalPoint), LabelTText(model, DecimalPoint), LabelRText(model, DecimalPoint),
              LabelOverallText(model, text), LabelAverageText(model, text)})
            out += label + '\n';
    }
    return out;
}

} // namespace

std::string StartUpModelText()
{
    TExpressionObject model;
    WriteStartUpModel(model);
    return RainModelFileText(model, DecimalPoint);
}

TFacadeStorms ComputeStorms(std::string_view modelFileBytes, const TFacadeOptions &options)
{
    TFacadeStorms out;
    std::vector<TDesignStorm> storms;
    TDesignStormSettings settings;
    std::optional<TSwmmRainFormat> swmmFormat;
    try {
        const TTextOptions text = TextOptionsOf(options);
        swmmFormat = SwmmRainFormatFromToken(options.swmmFormat);
        if (!swmmFormat)
            throw std::invalid_argument("unknown SWMM format '" + options.swmmFormat + "'");
        TExpressionObject model;
        ParseRainModelText(DecodeTextFile(modelFileBytes), model, DecimalPoint, "model", &settings);
        storms = ComputeStormSet(model, settings, options.precision, options.calcByShow);
        // At step 1 with the point method the first storm's points are the one-minute
        // hyetograph's, so one storm gives the window's table.
        out.csv = storms.size() > 1 ? StormSetCsvText(storms, text)
                                    : TableCsvText(TPointsTable(storms.front().Points(), text));
        out.labels = LabelsText(model, storms, text);
    } catch (const std::exception &e) {
        return {.error = e.what()};
    }
    try {
        out.swmm = SwmmInputText(storms, settings, *swmmFormat);
    } catch (const SwmmExportError &e) {
        out.swmmError = e.what();
    }
    return out;
}

} // namespace hyetra::web
