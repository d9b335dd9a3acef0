#include "export/CalcBook.h"

#include "core/Numbers.h"
#include "core/OutputTexts.h"
#include "export/CalcBookTemplate.h"
#include "export/FormulaBook.h"
#include "export/WordExport.h"

namespace hyetra {

namespace {

// The document's whole content narrowed to the placeholder, which must be there: a missing
// one would otherwise leave the range on the whole content and clear the book.
TDocxRange FindPlaceholder(TDocxDocument &doc, const char *placeholder)
{
    TDocxRange range = doc.Content();
    if (!range.Find(placeholder, true))
        throw DocxError({TMessageId::CalcBookPlaceholderMissing, {placeholder}});
    return range;
}

// `a1` as the book writes it: as typed, or for a q-form formula computed from Aq.
std::string ParametersText(const TExpressionObject &model, const std::string &a1, const std::string &periods,
                           char decimalSeparator, TLanguage language)
{
    auto g = [&](double x) { return FormatGeneral(x, decimalSeparator); };
    return FillText(OutputTexts(language).bookParameters,
                    {a1, g(model.c), g(model.b), g(model.n), periods, g(model.Storm_Time), g(model.Storm_Percent)});
}

// The template's formula and the block method's section are written with lgP; a model with lnP
// computes with ln, and its book must say so.
constexpr std::string_view BlockMethodLg = "> lg</w:t>";

void WriteModelLogarithm(TDocxDocument &doc, const TExpressionObject &model)
{
    if (model.LG_LN == 1 && doc.ReplaceEquationText("lg", "ln") == 0)
        throw DocxError({TMessageId::CalcBookPlaceholderMissing, {"lg"}});
}

std::string BlockMethodXml(const TExpressionObject &model, TLanguage language)
{
    std::string xml = CalcBookBlockMethodXml(language);
    if (model.LG_LN == 1) {
        const std::size_t at = xml.find(BlockMethodLg);
        if (at == std::string::npos)
            throw DocxError({TMessageId::CalcBookPlaceholderMissing, {"lg"}});
        xml.replace(at, BlockMethodLg.size(), "> ln</w:t>");
    }
    return xml;
}

TDocxRange ReplacePlaceholder(TDocxDocument &doc, const char *placeholder, const std::string &text)
{
    TDocxRange range = FindPlaceholder(doc, placeholder);
    range.SetText("");
    range.InsertAfter(text);
    return range;
}

// A summary header too long for its column breaks before its unit rather than being spread
// over the column by the justified paragraph: "Average intensity i (mm/min)" becomes two lines.
// Headers that keep their unit close ("平均雨强i(mm/min)") stay as they are.
std::string SummaryColumnHeader(std::string header)
{
    const std::size_t unit = header.rfind(" (");
    if (unit != std::string::npos)
        header.replace(unit, 1, "\r\n");
    return header;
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
        layout += (k ? "\r\n" : "") +
                  FillText(OutputTexts(text.language).bookStormHeading,
                           {FormatGeneral(storms[k].returnPeriod, text.decimalSeparator)}) +
                  "\r\n" + TableMark(k);
    // The marks' paragraphs go with their tables; the headings keep the style.
    ReplacePlaceholder(doc, CalcBookTablePlaceholder, layout).SetParagraphStyle("Heading3");
    // From the last to the first: finding a mark reads the document from its start, which then
    // holds none of the tables already inserted.
    for (std::size_t k = storms.size(); k-- > 0;) {
        const TRainfallPoints points = storms[k].Points();
        InsertRainDataTable(doc, TPointsTable(points, text), TableMark(k));
    }
}

} // namespace

void PlaceBookPicture(TDocxRange &range, const TBookPicture &picture)
{
    if (picture.png.empty())
        range.SetText("");
    else if (picture.printed)
        range.InsertPicture(picture.png, *picture.printed);
    else
        range.InsertPicture(picture.png);
}

std::string CalcBookParametersText(const TExpressionObject &model, char decimalSeparator, TLanguage language)
{
    return ParametersText(model, FormatGeneral(model.a1, decimalSeparator),
                          FormatGeneral(model.Storm_RepeatYear, decimalSeparator), decimalSeparator, language);
}

std::string CalcBookResultsText(const TExpressionObject &model, const TTextOptions &text)
{
    const double average = model.Strom_Average_Rainfall_Intensity * IntensityUnitFactor(text.intensityUnit);
    return FillText(OutputTexts(text.language).bookResults, {PrecisionText(model.Strom_Overall_Rainfall, text),
                                                             PrecisionText(average, text),
                                                             IntensityUnitText(text.intensityUnit)});
}

void PlaceCalcBookChart(TDocxDocument &doc, const TBookPicture &chart)
{
    TDocxRange range = FindPlaceholder(doc, CalcBookChartPlaceholder);
    PlaceBookPicture(range, chart);
}

void BuildCalcBookWithoutChart(TDocxDocument &doc, const TExpressionObject &model, const TTextOptions &text,
                               const TTableSource &table)
{
    WriteModelLogarithm(doc, model);
    ReplacePlaceholder(doc, CalcBookParametersPlaceholder,
                       CalcBookParametersText(model, text.decimalSeparator, text.language));
    InsertRainDataTable(doc, table, CalcBookTablePlaceholder);
    ReplacePlaceholder(doc, CalcBookResultsPlaceholder, CalcBookResultsText(model, text));
}

void BuildCalcBook(TDocxDocument &doc, const TExpressionObject &model, const TTextOptions &text,
                   const TBookPicture &chart, const TTableSource &table)
{
    BuildCalcBookWithoutChart(doc, model, text, table);
    PlaceCalcBookChart(doc, chart);
}

bool NeedsDesignStormBook(const TExpressionObject &model, const TDesignStormSettings &settings)
{
    return settings.qForm || !IsOneMinuteHyetograph(model, settings);
}

std::string DesignStormParametersText(const TExpressionObject &model, const TDesignStormSettings &settings,
                                      const TTextOptions &text)
{
    const char separator = text.decimalSeparator;
    const TOutputTexts &words = OutputTexts(text.language);
    auto g = [&](double x) { return FormatGeneral(x, separator); };
    std::string periods;
    for (const double P : ReturnPeriodsOf(model, settings))
        periods += (periods.empty() ? "" : std::string(words.periodSeparator)) + g(P);
    // In q form A1 is Aq / 167, a number nobody typed: written to the chosen decimals beside Aq as typed.
    const std::string a1 = settings.qForm ? PrecisionText(model.a1, text) : g(model.a1);
    std::string lines = ParametersText(model, a1, periods, separator, text.language) +
                        FillText(words.bookStep, {g(settings.stepMin)});
    switch (settings.method) {
    case TStormMethod::Point: lines += words.bookPointMethod; break;
    case TStormMethod::Block: lines += words.bookBlockMethod; break;
    case TStormMethod::End: lines += words.bookEndMethod; break;
    }
    if (settings.qForm)
        lines += FillText(words.bookQForm, {g(QFactor), g(settings.aq), g(QFactor), a1});
    if (text.intensityUnit != TIntensityUnit::MmPerMin)
        lines += FillText(words.bookUnit, {IntensityUnitText(text.intensityUnit)}) +
                 (text.intensityUnit == TIntensityUnit::LitresPerSecondHa ? FillText(words.bookQNote, {g(QFactor)})
                                                                          : std::string());
    return lines;
}

std::vector<std::string> StormSummaryHeader(TIntensityUnit unit, TLanguage language)
{
    const TOutputTexts &words = OutputTexts(language);
    const char *unitText = IntensityUnitText(unit);
    return {std::string(words.summaryReturnPeriod), std::string(words.summaryTotalDepth),
            FillText(words.summaryAverageIntensity, {unitText}), FillText(words.summaryPeakIntensity, {unitText})};
}

std::vector<std::string> StormSummaryRow(const TDesignStorm &storm, const TTextOptions &text)
{
    const double factor = IntensityUnitFactor(text.intensityUnit);
    return {FormatGeneral(storm.returnPeriod, text.decimalSeparator), PrecisionText(storm.totalDepth, text),
            PrecisionText(storm.averageIntensity * factor, text), PrecisionText(storm.peakIntensity * factor, text)};
}

void BuildDesignStormBookWithoutChart(TDocxDocument &doc, const TExpressionObject &model,
                                      const TDesignStormSettings &settings, const std::vector<TDesignStorm> &storms,
                                      const TTextOptions &text)
{
    WriteModelLogarithm(doc, model);
    TDocxRange parameters =
        ReplacePlaceholder(doc, CalcBookParametersPlaceholder, DesignStormParametersText(model, settings, text));
    if (settings.method == TStormMethod::Block)
        parameters.InsertBlocksAfter(BlockMethodXml(model, text.language));
    InsertStormTables(doc, storms, text);

    const std::string summaryMark = TableMark(storms.size());
    // A formula of its own follows the summary, as published, with what each storm used.
    ReplacePlaceholder(doc, CalcBookResultsPlaceholder,
                       std::string(OutputTexts(text.language).bookSummaryLead) + "\r\n" + summaryMark +
                           (settings.formula ? "\r\n" + FormulaBookText(model, settings, storms, text.language) : ""));
    if (settings.formula)
        InsertFormulaBook(doc, *settings.formula);
    const std::vector<std::string> header = StormSummaryHeader(text.intensityUnit, text.language);
    const double widths[] = {80, 95, 120, 120}; // points, the text width
    std::vector<TTextColumn> columns;
    for (std::size_t c = 0; c < header.size(); ++c)
        columns.push_back({SummaryColumnHeader(header[c]), widths[c]});
    InsertTextTable(
        doc, columns, static_cast<int>(storms.size()),
        [&](int row, int column) {
            return StormSummaryRow(storms[static_cast<std::size_t>(row)], text)[static_cast<std::size_t>(column)];
        },
        summaryMark);
}

void BuildDesignStormBook(TDocxDocument &doc, const TExpressionObject &model, const TDesignStormSettings &settings,
                          const std::vector<TDesignStorm> &storms, const TTextOptions &text,
                          const TBookPicture &chart)
{
    BuildDesignStormBookWithoutChart(doc, model, settings, storms, text);
    PlaceCalcBookChart(doc, chart);
}

} // namespace hyetra
