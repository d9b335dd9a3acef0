/*
 * Builds the wide CSV of a return-period set from the single-storm table's header and cell texts,
 * so each column reads exactly as it would in one storm's table. The time column comes from the
 * first storm, and every storm is read at the same row index.
 */
#include "core/StormSetTexts.h"

#include "core/Numbers.h"
#include "core/OutputTexts.h"
#include "core/TableTexts.h"

namespace hyetra {

namespace {

// A storm step carries the three values a table row shows, so the table's cell writers can take it
// as a TRainfallPoint.
TRainfallPoint PointOf(const TStormStep &step) { return {step.rowMin, step.intensity, step.cumulative}; }

} // namespace

std::string StormIntensityHeaderText(double returnPeriod, const TTextOptions &text)
{
    return FillText(OutputTexts(text.language).setIntensityHeader,
                    {FormatGeneral(returnPeriod, text.decimalSeparator), IntensityUnitText(text.intensityUnit)});
}

std::string StormDepthHeaderText(double returnPeriod, const TTextOptions &text)
{
    return FillText(OutputTexts(text.language).setDepthHeader, {FormatGeneral(returnPeriod, text.decimalSeparator)});
}

std::string StormSetCsvText(const std::vector<TDesignStorm> &storms, const TTextOptions &text)
{
    std::string out = TableHeaderText(0, text.intensityUnit, text.language);
    for (const TDesignStorm &storm : storms)
        out += ',' + StormIntensityHeaderText(storm.returnPeriod, text) + ',' +
               StormDepthHeaderText(storm.returnPeriod, text);
    out += "\r\n";
    // An empty set gives only the header line.
    if (storms.empty())
        return out;
    const std::size_t rows = storms.front().steps.size();
    // The reservation assumes about 8 bytes for the time and 24 for each storm's pair, to cut down
    // reallocations; it sets no limit.
    out.reserve(out.size() + rows * (8 + storms.size() * 24));
    for (std::size_t row = 0; row < rows; ++row) {
        out += TableTimeText(PointOf(storms.front().steps[row]), text.decimalSeparator);
        for (const TDesignStorm &storm : storms) {
            const TRainfallPoint point = PointOf(storm.steps[row]);
            out += ',';
            out += TableIntensityText(point, text);
            out += ',';
            out += TableDepthText(point, text);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace hyetra
