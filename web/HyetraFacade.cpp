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
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/SwmmInput.h"
#include "export/WordExport.h"

namespace hyetra::web {

namespace {

// The page writes numbers with a decimal point, as hyetra-cli does, whatever the locale.
constexpr char DecimalPoint = '.';

TTextOptions TextOptionsOf(const TFacadeOptions &options)
{
    const auto unit = IntensityUnitFromToken(options.intensityUnit);
    if (!unit)
        throw std::invalid_argument("unknown intensity unit '" + options.intensityUnit + "'");
    return {.precision = options.precision, .decimalSeparator = DecimalPoint, .intensityUnit = *unit};
}

// A model file's storms with the options' texts. Throws with the user's message when either
// is refused.
struct TStormSet {
    TTextOptions text;
    TExpressionObject model;
    TDesignStormSettings settings;
    std::vector<TDesignStorm> storms;
};

TStormSet StormSetOf(std::string_view modelFileBytes, const TFacadeOptions &options)
{
    TStormSet set{TextOptionsOf(options), {}, {}, {}};
    ParseRainModelText(DecodeTextFile(modelFileBytes), set.model, DecimalPoint, "model", &set.settings);
    set.storms = ComputeStormSet(set.model, set.settings, options.precision, options.calcByShow);
    return set;
}

// CSS pixels are 1/96 inch.
constexpr double PointsPerCssPixel = 72.0 / 96;

TBookPicture BookPictureOf(const TFacadeChart &chart)
{
    if (chart.layoutWidth <= 0 || chart.layoutHeight <= 0)
        return TBookPicture(chart.png);
    return TBookPicture(chart.png,
                        TPictureSize{chart.layoutWidth * PointsPerCssPixel, chart.layoutHeight * PointsPerCssPixel});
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
    TStormSet set;
    std::optional<TSwmmRainFormat> swmmFormat;
    try {
        swmmFormat = SwmmRainFormatFromToken(options.swmmFormat);
        if (!swmmFormat)
            throw std::invalid_argument("unknown SWMM format '" + options.swmmFormat + "'");
        set = StormSetOf(modelFileBytes, options);
        // At step 1 with the point method the first storm's points are the one-minute
        // hyetograph's, so one storm gives the window's table.
        out.csv = set.storms.size() > 1 ? StormSetCsvText(set.storms, set.text)
                                        : TableCsvText(TPointsTable(set.storms.front().Points(), set.text));
        out.labels = LabelsText(set.model, set.storms, set.text);
    } catch (const std::exception &e) {
        return {.error = e.what()};
    }
    try {
        out.swmm = SwmmInputText(set.storms, set.settings, *swmmFormat);
    } catch (const SwmmExportError &e) {
        out.swmmError = e.what();
    }
    return out;
}

TFacadeDocument WordTableDocument(std::string_view modelFileBytes, const TFacadeOptions &options, int stormIndex)
{
    try {
        const TStormSet set = StormSetOf(modelFileBytes, options);
        if (stormIndex < 0 || static_cast<std::size_t>(stormIndex) >= set.storms.size())
            throw std::out_of_range("no storm " + std::to_string(stormIndex) + " in a set of " +
                                    std::to_string(set.storms.size()));
        const TDesignStorm &storm = set.storms[static_cast<std::size_t>(stormIndex)];
        const TRainfallPoints points = storm.Points();
        return {.bytes = RainDataDocument(TPointsTable(points, set.text)).SaveToBytes(),
                .fileName = WordDataDefaultName(ModelShowingStorm(set.model, storm), DecimalPoint)};
    } catch (const std::exception &e) {
        return {.error = e.what()};
    }
}

TFacadeDocument CalcBookDocument(std::string_view modelFileBytes, const TFacadeOptions &options,
                                 const TFacadeChart &chart)
{
    try {
        const TStormSet set = StormSetOf(modelFileBytes, options);
        // The book speaks of the first storm, as hyetra-cli's does.
        const TExpressionObject model = ModelShowingStorm(set.model, set.storms.front());
        const TBookPicture picture = BookPictureOf(chart);
        TDocxDocument book = CreateNewDoc(CalcBookTemplateBytes());
        if (NeedsDesignStormBook(model, set.settings)) {
            BuildDesignStormBook(book, model, set.settings, set.storms, set.text, picture);
        } else {
            const TRainfallPoints points = set.storms.front().Points();
            BuildCalcBook(book, model, set.text, picture, TPointsTable(points, set.text));
        }
        return {.bytes = book.SaveToBytes(), .fileName = CalcBookDefaultName(model, DecimalPoint)};
    } catch (const std::exception &e) {
        return {.error = e.what()};
    }
}

} // namespace hyetra::web
