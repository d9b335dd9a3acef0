// The facade as the page's JavaScript sees it (embind): createHyetra() resolves to a module
// with startUpModelText(), computeStorms(bytes, options), csvFile(csv, encoding, language),
// modelFileFromForm(form), firstParameterInForm(typed, formulaForm),
// swmmProject(bytes, options), stormSeries(bytes, options), wordTableDocument(bytes, options,
// stormIndex), calcBookDocument(bytes, options, chart), stormStartProblem(typed, language),
// rainFileDownload(bytes, options, command, baseName), formulaTableFromCsv(bytes, formulaForm,
// fileName, language), intensityTableCsv(bytes, options, durations, returnPeriods) and
// calcBookWithIntensityTable(bytes, options, chart, table). Model bytes are a Uint8Array or a
// string (its UTF-8).
#include <emscripten/bind.h>

#include "web/HyetraFacade.h"

using namespace emscripten;
using namespace hyetra::web;

namespace {

// Model file bytes arrive as a std::string from a Uint8Array (a file the user opened) or as
// the UTF-8 of a JavaScript string.
// A long text as a JavaScript string. embind's own conversion walks the bytes in JavaScript,
// which in a fresh page took about 60 ms for the CSV of 10,080 rows; TextDecoder reads them in
// place.
val DecodedText(const std::string &text)
{
    static const val decoder = val::global("TextDecoder").new_();
    return decoder.call<val>("decode",
                             typed_memory_view(text.size(), reinterpret_cast<const unsigned char *>(text.data())));
}

// { error, csv, labels, summary, modelFile, form }, as TFacadeStorms.
val ComputeStormsOf(const std::string &modelFileBytes, const TFacadeOptions &options)
{
    const TFacadeStorms storms = ComputeStorms(modelFileBytes, options);
    val out = val::object();
    out.set("error", storms.error);
    out.set("csv", DecodedText(storms.csv));
    out.set("labels", storms.labels);
    out.set("summary", storms.summary);
    out.set("modelFile", DecodedText(storms.modelFile));
    out.set("form", storms.form);
    out.set("zones", storms.zones);
    return out;
}

TFacadeText SwmmProjectOf(const std::string &modelFileBytes, const TFacadeOptions &options)
{
    return SwmmProject(modelFileBytes, options);
}

TFacadeText StormSeriesOf(const std::string &modelFileBytes, const TFacadeOptions &options)
{
    return StormSeries(modelFileBytes, options);
}

// Bytes as a Uint8Array of their own (a std::string would arrive as text): { error, bytes }.
val BytesObject(const std::string &error, const std::string &bytes)
{
    val out = val::object();
    out.set("error", error);
    out.set("bytes", val::global("Uint8Array")
                         .new_(typed_memory_view(bytes.size(), reinterpret_cast<const unsigned char *>(bytes.data()))));
    return out;
}

// { error, bytes, fileName }.
val DocumentObject(const TFacadeDocument &document)
{
    val out = BytesObject(document.error, document.bytes);
    out.set("fileName", document.fileName);
    return out;
}

val CsvFileOf(const std::string &csvText, const std::string &encoding, const std::string &language)
{
    const TFacadeBytes file = CsvFile(csvText, encoding, language);
    return BytesObject(file.error, file.bytes);
}

val WordTableDocumentOf(const std::string &modelFileBytes, const TFacadeOptions &options, int stormIndex)
{
    return DocumentObject(WordTableDocument(modelFileBytes, options, stormIndex));
}

val RainFileDownloadOf(const std::string &modelFileBytes, const TFacadeOptions &options, const std::string &command,
                       const std::string &baseName)
{
    return DocumentObject(RainFileDownload(modelFileBytes, options, command, baseName));
}

val CalcBookDocumentOf(const std::string &modelFileBytes, const TFacadeOptions &options, const TFacadeChart &chart)
{
    return DocumentObject(CalcBookDocument(modelFileBytes, options, chart));
}

val CalcBookWithIntensityTableOf(const std::string &modelFileBytes, const TFacadeOptions &options,
                                 const TFacadeChart &chart, const TFacadeIntensityBook &table)
{
    return DocumentObject(CalcBookWithIntensityTable(modelFileBytes, options, chart, table));
}

TFacadeText FormulaTableFromCsvOf(const std::string &csvBytes, const std::string &formulaForm,
                                  const std::string &fileName, const std::string &language)
{
    return FormulaTableFromCsv(csvBytes, formulaForm, fileName, language);
}

TFacadeIntensityTable IntensityTableCsvOf(const std::string &modelFileBytes, const TFacadeOptions &options,
                                          const std::string &durations, const std::string &returnPeriods)
{
    return IntensityTableCsv(modelFileBytes, options, durations, returnPeriods);
}

} // namespace

EMSCRIPTEN_BINDINGS(hyetra)
{
    value_object<TFacadeOptions>("FacadeOptions")
        .field("precision", &TFacadeOptions::precision)
        .field("calcByShow", &TFacadeOptions::calcByShow)
        .field("intensityUnit", &TFacadeOptions::intensityUnit)
        .field("swmmFormat", &TFacadeOptions::swmmFormat)
        .field("language", &TFacadeOptions::language)
        .field("stormStart", &TFacadeOptions::stormStart);
    value_object<TFacadeForm>("FacadeForm")
        .field("a1", &TFacadeForm::a1)
        .field("c", &TFacadeForm::c)
        .field("b", &TFacadeForm::b)
        .field("n", &TFacadeForm::n)
        .field("lgLn", &TFacadeForm::lgLn)
        .field("returnPeriods", &TFacadeForm::returnPeriods)
        .field("stormTime", &TFacadeForm::stormTime)
        .field("peakRatio", &TFacadeForm::peakRatio)
        .field("step", &TFacadeForm::step)
        .field("method", &TFacadeForm::method)
        .field("formulaForm", &TFacadeForm::formulaForm)
        .field("formula", &TFacadeForm::formula)
        .field("zone", &TFacadeForm::zone);
    value_object<TFacadeText>("FacadeText")
        .field("error", &TFacadeText::error)
        .field("text", &TFacadeText::text);
    value_object<TFacadeModelFile>("FacadeModelFile")
        .field("error", &TFacadeModelFile::error)
        .field("focus", &TFacadeModelFile::focus)
        .field("text", &TFacadeModelFile::text)
        .field("row", &TFacadeModelFile::row)
        .field("column", &TFacadeModelFile::column);
    // png: a Uint8Array; layoutWidth, layoutHeight: CSS pixels.
    value_object<TFacadeChart>("FacadeChart")
        .field("png", &TFacadeChart::png)
        .field("layoutWidth", &TFacadeChart::layoutWidth)
        .field("layoutHeight", &TFacadeChart::layoutHeight);
    value_object<TFacadeIntensityBook>("FacadeIntensityBook")
        .field("durations", &TFacadeIntensityBook::durations)
        .field("returnPeriods", &TFacadeIntensityBook::returnPeriods)
        .field("chart", &TFacadeIntensityBook::chart);
    value_object<TFacadeIntensityTable>("FacadeIntensityTable")
        .field("error", &TFacadeIntensityTable::error)
        .field("focus", &TFacadeIntensityTable::focus)
        .field("csv", &TFacadeIntensityTable::csv);
    function("startUpModelText", &StartUpModelText);
    function("computeStorms", &ComputeStormsOf);
    function("csvFile", &CsvFileOf);
    function("modelFileFromForm", &ModelFileFromForm);
    function("firstParameterInForm", &FirstParameterInForm);
    function("swmmProject", &SwmmProjectOf);
    function("stormSeries", &StormSeriesOf);
    function("wordTableDocument", &WordTableDocumentOf);
    function("calcBookDocument", &CalcBookDocumentOf);
    function("stormStartProblem", &StormStartProblemText);
    function("rainFileDownload", &RainFileDownloadOf);
    function("formulaTableFromCsv", &FormulaTableFromCsvOf);
    function("intensityTableCsv", &IntensityTableCsvOf);
    function("calcBookWithIntensityTable", &CalcBookWithIntensityTableOf);
}
