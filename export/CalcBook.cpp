#include "export/CalcBook.h"

#include "core/Numbers.h"
#include "export/CalcBookTemplate.h"
#include "export/WordExport.h"

namespace hyetra {

namespace {

// The document's whole content narrowed to the placeholder, which must be there: a missing
// one would otherwise leave the range on the whole content and clear the book.
TDocxRange FindPlaceholder(TDocxDocument &doc, const char *placeholder)
{
    TDocxRange range = doc.Content();
    if (!range.Find(placeholder, true))
        throw DocxError(std::string("The calculation-book template has no \"") + placeholder +
                        "\"");
    return range;
}

std::string ParametersText(const TExpressionObject &model, const std::string &periods, char decimalSeparator)
{
    auto g = [&](double x) { return FormatGeneral(x, decimalSeparator); };
    return "参数：A1=" + g(model.a1) + "  c=" + g(model.c) + "  b=" + g(model.b) + "  n=" + g(model.n) +
           "\r\n设计重现期：P=" + periods + "年\r\n降雨历时：t=" + g(model.Storm_Time) + "min\r\n峰值比例：r=" +
           g(model.Storm_Percent);
}

TDocxRange ReplacePlaceholder(TDocxDocument &doc, const char *placeholder, const std::string &text)
{
    TDocxRange range = FindPlaceholder(doc, placeholder);
    range.SetText("");
    range.InsertAfter(text);
    return range;
}

void InsertChart(TDocxDocument &doc, const TBookPicture &chart)
{
    TDocxRange range = FindPlaceholder(doc, CalcBookChartPlaceholder);
    if (chart.png.empty())
        range.SetText("");
    else if (chart.printed)
        range.InsertPicture(chart.png, *chart.printed);
    else
        range.InsertPicture(chart.png);
}

// Where the tables of a set go before they are inserted: never text a book keeps.
std::string TableMark(std::size_t k) { return "【*表" + std::to_string(k) + "*】"; }

void InsertStormTables(TDocxDocument &doc, const std::vector<TDesignStorm> &storms, const TTextOptions &text)
{
    if (storms.size() == 1) {
        const TRainfallPoints points = storms.front().Points();
        InsertRainDataTable(doc, TPointsTable(points, text), CalcBookTablePlaceholder);
        return;
    }
    // A heading and a mark per storm, then each mark becomes that storm's table.
    std::string layout;
    for (std::size_t k = 0; k < storms.size(); ++k)
        layout += (k ? "\r\n" : "") + std::string("重现期P=") +
                  FormatGeneral(storms[k].returnPeriod, text.decimalSeparator) + "年\r\n" + TableMark(k);
    // The marks' paragraphs go with their tables; the headings keep the style.
    ReplacePlaceholder(doc, CalcBookTablePlaceholder, layout).SetParagraphStyle("Heading3");
    for (std::size_t k = 0; k < storms.size(); ++k) {
        const TRainfallPoints points = storms[k].Points();
        InsertRainDataTable(doc, TPointsTable(points, text), TableMark(k));
    }
}

} // namespace

std::string CalcBookParametersText(const TExpressionObject &model, char decimalSeparator)
{
    return ParametersText(model, FormatGeneral(model.Storm_RepeatYear, decimalSeparator), decimalSeparator);
}

std::string CalcBookResultsText(const TExpressionObject &model, const TTextOptions &text)
{
    return "累计降雨总量：" + PrecisionText(model.Strom_Overall_Rainfall, text) + " mm\r\n平均降雨强度：" +
           PrecisionText(model.Strom_Average_Rainfall_Intensity * IntensityUnitFactor(text.intensityUnit), text) +
           " " + IntensityUnitText(text.intensityUnit);
}

void BuildCalcBook(TDocxDocument &doc, const TExpressionObject &model, const TTextOptions &text,
                   const TBookPicture &chart, const TTableSource &table)
{
    ReplacePlaceholder(doc, CalcBookParametersPlaceholder, CalcBookParametersText(model, text.decimalSeparator));
    InsertChart(doc, chart);
    InsertRainDataTable(doc, table, CalcBookTablePlaceholder);
    ReplacePlaceholder(doc, CalcBookResultsPlaceholder, CalcBookResultsText(model, text));
}

bool NeedsDesignStormBook(const TExpressionObject &model, const TDesignStormSettings &settings)
{
    return settings.qForm || !IsOneMinuteHyetograph(model, settings);
}

std::string DesignStormParametersText(const TExpressionObject &model, const TDesignStormSettings &settings,
                                      const TTextOptions &text)
{
    const char separator = text.decimalSeparator;
    auto g = [&](double x) { return FormatGeneral(x, separator); };
    std::string periods;
    for (const double P : ReturnPeriodsOf(model, settings))
        periods += (periods.empty() ? "" : "、") + g(P);
    std::string lines = ParametersText(model, periods, separator) + "\r\n时段：Δt=" + g(settings.stepMin) + "min";
    lines += settings.method == TStormMethod::Block ? "\r\n计算方法：时段平均（各时段的平均强度，由累计雨量曲线求得）"
                                                    : "\r\n计算方法：瞬时强度（各时段起点的瞬时强度，时段雨量为 i·Δt）";
    if (settings.qForm)
        lines += "\r\n公式形式：q=" + g(QFactor) + "i，Aq=" + g(settings.aq) + " L/(s·hm²)，A1=Aq/" + g(QFactor) +
                 "=" + g(model.a1);
    if (text.intensityUnit != TIntensityUnit::MmPerMin)
        lines += std::string("\r\n强度单位：") + IntensityUnitText(text.intensityUnit) +
                 (text.intensityUnit == TIntensityUnit::LitresPerSecondHa ? "（q=" + g(QFactor) + "i）" : "");
    return lines;
}

std::vector<std::string> StormSummaryHeader(TIntensityUnit unit)
{
    const std::string perUnit = std::string("(") + IntensityUnitText(unit) + ")";
    return {"重现期P(年)", "降雨总量H(mm)", "平均雨强i" + perUnit, "峰值雨强" + perUnit};
}

std::vector<std::string> StormSummaryRow(const TDesignStorm &storm, const TTextOptions &text)
{
    const double factor = IntensityUnitFactor(text.intensityUnit);
    return {FormatGeneral(storm.returnPeriod, text.decimalSeparator), PrecisionText(storm.totalDepth, text),
            PrecisionText(storm.averageIntensity * factor, text), PrecisionText(storm.peakIntensity * factor, text)};
}

void BuildDesignStormBook(TDocxDocument &doc, const TExpressionObject &model, const TDesignStormSettings &settings,
                          const std::vector<TDesignStorm> &storms, const TTextOptions &text,
                          const TBookPicture &chart)
{
    TDocxRange parameters =
        ReplacePlaceholder(doc, CalcBookParametersPlaceholder, DesignStormParametersText(model, settings, text));
    if (settings.method == TStormMethod::Block)
        parameters.InsertBlocksAfter(CalcBookBlockMethodXml());
    InsertChart(doc, chart);
    InsertStormTables(doc, storms, text);

    const std::string summaryMark = TableMark(storms.size());
    ReplacePlaceholder(doc, CalcBookResultsPlaceholder, "计算结果汇总：\r\n" + summaryMark);
    const std::vector<std::string> header = StormSummaryHeader(text.intensityUnit);
    const double widths[] = {80, 95, 120, 120}; // points, the text width
    std::vector<TTextColumn> columns;
    for (std::size_t c = 0; c < header.size(); ++c)
        columns.push_back({header[c], widths[c]});
    InsertTextTable(
        doc, columns, static_cast<int>(storms.size()),
        [&](int row, int column) {
            return StormSummaryRow(storms[static_cast<std::size_t>(row)], text)[static_cast<std::size_t>(column)];
        },
        summaryMark);
}

} // namespace hyetra
