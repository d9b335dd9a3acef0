#include "export/CalcBook.h"

#include "core/Numbers.h"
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

} // namespace

std::string CalcBookParametersText(const TExpressionObject &model, char decimalSeparator)
{
    auto g = [&](double x) { return FormatGeneral(x, decimalSeparator); };
    return "参数：A1=" + g(model.a1) + "  c=" + g(model.c) + "  b=" + g(model.b) +
           "  n=" + g(model.n) + "\r\n设计重现期：P=" + g(model.Storm_RepeatYear) +
           "年\r\n降雨历时：t=" + g(model.Storm_Time) + "min\r\n峰值比例：r=" +
           g(model.Storm_Percent);
}

std::string CalcBookResultsText(const TExpressionObject &model, const TTextOptions &text)
{
    return "累计降雨总量：" + PrecisionText(model.Strom_Overall_Rainfall, text) + " mm\r\n平均降雨强度：" +
           PrecisionText(model.Strom_Average_Rainfall_Intensity * IntensityUnitFactor(text.intensityUnit), text) +
           " " + IntensityUnitText(text.intensityUnit);
}

void BuildCalcBook(TDocxDocument &doc, const TExpressionObject &model, const TTextOptions &text,
                   const std::string &chartPng, const TTableSource &table)
{
    TDocxRange parameters = FindPlaceholder(doc, CalcBookParametersPlaceholder);
    parameters.SetText("");
    parameters.InsertAfter(CalcBookParametersText(model, text.decimalSeparator));

    TDocxRange chart = FindPlaceholder(doc, CalcBookChartPlaceholder);
    if (chartPng.empty())
        chart.SetText("");
    else
        chart.InsertPicture(chartPng);

    InsertRainDataTable(doc, table, CalcBookTablePlaceholder);

    TDocxRange results = FindPlaceholder(doc, CalcBookResultsPlaceholder);
    results.SetText("");
    results.InsertAfter(CalcBookResultsText(model, text));
}

} // namespace hyetra
