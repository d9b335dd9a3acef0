/*
 * Turns model file bytes and the page's options into storms, their texts, downloadable files and
 * Word documents. Most calls go through StormSetOf, which first checks the options with
 * TextOptionsOf and then parses the decoded model text and computes its storms. Every function
 * that can fail catches the exception and returns its message in the page's language, with the
 * rest of the result left empty, instead of throwing into JavaScript. Numbers are read and written
 * with '.' in every case. Private helpers convert between the page's form fields and the model
 * form's texts, in both directions.
 */
#include "web/HyetraFacade.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/CsvEncoding.h"
#include "core/DesignStorm.h"
#include "core/FormulaFormSwitch.h"
#include "core/IntensityUnit.h"
#include "core/LabelTexts.h"
#include "core/Messages.h"
#include "core/ModelForm.h"
#include "core/RainModelFile.h"
#include "core/StormSetTexts.h"
#include "core/StormStart.h"
#include "core/TableTexts.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/DocxArchive.h"
#include "export/IntensityTableBook.h"
#include "export/RainFileSaves.h"
#include "export/StormSeries.h"
#include "export/SwmmInput.h"
#include "export/WordExport.h"
#include "web/FormulaFacade.h"

namespace hyetra::web {

namespace {

// The page writes numbers with a decimal point, as hyetra-cli does, whatever the locale.
constexpr char DecimalPoint = '.';

// The language of the page's token ("zh", "en"); throws for any other.
TLanguage LanguageOf(const std::string &token)
{
    // An unknown token becomes a std::invalid_argument, whose English what() text is what
    // MessageOf hands to the page.
    const std::optional<TLanguage> language = LanguageFromToken(token);
    if (!language)
        throw std::invalid_argument("unknown language '" + token + "'");
    return *language;
}

// The checks run in this order, precision, then intensity unit, then language, so the first bad
// choice is the one reported.
TTextOptions TextOptionsOf(const TFacadeOptions &options)
{
    // As the options' spin box and hyetra-cli --precision take it.
    if (options.precision < 1 || options.precision > 99)
        throw std::invalid_argument("precision must be between 1 and 99, not " + std::to_string(options.precision));
    const auto unit = IntensityUnitFromToken(options.intensityUnit);
    if (!unit)
        throw std::invalid_argument("unknown intensity unit '" + options.intensityUnit + "'");
    return {.precision = options.precision, .decimalSeparator = DecimalPoint, .intensityUnit = *unit,
            .language = LanguageOf(options.language)};
}

// What a user reads of a refusal: core's and export's messages in the page's language (an
// unknown language token gets the default's).
std::string MessageOf(const std::exception &e, const std::string &languageToken)
{
    // Only THyetraError carries a message that can be translated; any other exception reaches the
    // user as its untranslated what() text.
    if (const auto *error = dynamic_cast<const THyetraError *>(&e))
        return MessageText(error->message(), LanguageFromToken(languageToken).value_or(TLanguage::Chinese));
    return e.what();
}

// The options' start; none for an empty text. Throws with the user's message for another.
std::optional<TStormStart> StormStartOf(const TFacadeOptions &options)
{
    // An empty start is not an error; each caller picks what no start means. SwmmProject passes
    // none on, while RainFileDownload uses DefaultStormStart().
    if (options.stormStart.empty())
        return std::nullopt;
    const std::optional<TStormStart> start = ParseStormStart(options.stormStart);
    // Thrown as THyetraError so that MessageOf shows the same translated message that
    // StormStartProblemText gives for the field.
    if (!start)
        throw THyetraError(StormStartProblem(options.stormStart));
    return start;
}

// A model file's storms with the options' texts. Throws with the user's message when either
// is refused.
struct TStormSet {
    // The options' precision, unit and language, used for every table and label made from these
    // storms.
    TTextOptions text;
    TExpressionObject model;
    // Filled by ParseRainModelText through its pointer argument; later steps take the formula,
    // zone and other storm settings from here.
    TDesignStormSettings settings;
    std::vector<TDesignStorm> storms;
};

TStormSet StormSetOf(std::string_view modelFileBytes, const TFacadeOptions &options)
{
    // TextOptionsOf runs in the initializer, so bad options are refused before any model bytes are
    // parsed.
    TStormSet set{TextOptionsOf(options), {}, {}, {}};
    ParseRainModelText(DecodeTextFile(modelFileBytes), set.model, DecimalPoint, "model", &set.settings);
    // Storms are computed at the options' precision, and calcByShow is passed on unchanged.
    set.storms = ComputeStormSet(set.model, set.settings, options.precision, options.calcByShow);
    return set;
}

// CSS pixels are 1/96 inch.
constexpr double PointsPerCssPixel = 72.0 / 96;

TBookPicture BookPictureOf(const TFacadeChart &chart)
{
    // A missing or non-positive layout size gives a picture with no size of its own. Otherwise CSS
    // pixels become points, so 640 × 480 px gives 480 × 360 pt.
    if (chart.layoutWidth <= 0 || chart.layoutHeight <= 0)
        return TBookPicture(chart.png);
    return TBookPicture(chart.png,
                        TPictureSize{chart.layoutWidth * PointsPerCssPixel, chart.layoutHeight * PointsPerCssPixel});
}

std::string LabelsText(const TExpressionObject &setModel, const std::vector<TDesignStorm> &storms, const TTextOptions &text)
{
    std::string out;
    for (const TDesignStorm &storm : storms) {
        // Each storm is labelled through its own view of the set's model, so its P, T and r labels
        // are that storm's values.
        const TExpressionObject model = ModelShowingStorm(setModel, storm);
        for (const std::string &label :
             {LabelPText(model, DecimalPoint, text.language), LabelTText(model, DecimalPoint, text.language),
              LabelRText(model, DecimalPoint, text.language),
              LabelOverallText(model, text), LabelAverageText(model, text)})
            out += label + '\n';
    }
    return out;
}

std::string SummaryText(const std::vector<TDesignStorm> &storms, const TTextOptions &text)
{
    std::string out;
    // Cells are joined by tabs with one newline per row. The header comes first, then one row for
    // each storm.
    const auto line = [&out](const std::vector<std::string> &cells) {
        for (std::size_t k = 0; k < cells.size(); ++k)
            out += (k > 0 ? "\t" : "") + cells[k];
        out += '\n';
    };
    line(StormSummaryHeader(text.intensityUnit, text.language));
    for (const TDesignStorm &storm : storms)
        line(StormSummaryRow(storm, text));
    return out;
}

TFacadeForm FacadeFormOf(const TModelFormTexts &texts)
{
    // The page's LG_LN field is "1" for ln and "0" for lg. The formula form is "q" or "i",
    // following qForm.
    return {.a1 = texts.a1, .c = texts.c, .b = texts.b, .n = texts.n, .lgLn = texts.lnP ? "1" : "0",
            .returnPeriods = texts.returnPeriods, .stormTime = texts.stormTime, .peakRatio = texts.peakRatio,
            .step = texts.step, .method = StormMethodToken(texts.method), .formulaForm = texts.qForm ? "q" : "i"};
}

TModelFormTexts ModelFormTextsOf(const TFacadeForm &form)
{
    const std::optional<TStormMethod> method = StormMethodFromToken(form.method);
    // Any one unknown token refuses the whole form, and the message names all three values so the
    // wrong one can be found.
    if (!method || (form.lgLn != "0" && form.lgLn != "1") || (form.formulaForm != "i" && form.formulaForm != "q"))
        throw std::invalid_argument("unknown choice in the form: LG_LN '" + form.lgLn + "', method '" + form.method +
                                    "', formula form '" + form.formulaForm + "'");
    return {.a1 = form.a1, .c = form.c, .b = form.b, .n = form.n, .lnP = form.lgLn == "1",
            .returnPeriods = form.returnPeriods, .stormTime = form.stormTime, .peakRatio = form.peakRatio,
            .step = form.step, .method = *method, .qForm = form.formulaForm == "q"};
}

// The names of TFacadeForm's members, which the page's form fields carry, in TModelFormField's order.
constexpr const char *FormFieldNames[] = {"a1", "c", "b", "n", "returnPeriods", "stormTime", "peakRatio", "step"};

} // namespace

std::string StartUpModelText()
{
    // The start-up model, written without any storm settings.
    TExpressionObject model;
    WriteStartUpModel(model);
    return RainModelFileText(model, DecimalPoint);
}

TFacadeStorms ComputeStorms(std::string_view modelFileBytes, const TFacadeOptions &options)
{
    TFacadeStorms out;
    try {
        // Any refusal from parsing or computing jumps to the catch below, so no partly filled
        // result ever reaches the page.
        const TStormSet set = StormSetOf(modelFileBytes, options);
        // At step 1 with the point method the first storm's points are the one-minute
        // hyetograph's, so one storm gives the window's table.
        out.csv = set.storms.size() > 1 ? StormSetCsvText(set.storms, set.text)
                                        : TableCsvText(TPointsTable(set.storms.front().Points(), set.text));
        out.labels = LabelsText(set.model, set.storms, set.text);
        out.summary = SummaryText(set.storms, set.text);
        out.modelFile = RainModelFileText(set.model, DecimalPoint, set.settings);
        out.form = FacadeFormOf(ModelFormTexts(set.model, set.settings, DecimalPoint));
        // Only a model that uses a formula table carries one. In that case the form also gets the
        // table's text, the chosen zone and the list of zones, one per line.
        if (set.settings.formula) {
            out.form.formula = FormTableText(*set.settings.formula);
            out.form.zone = set.settings.zone;
            for (const std::string &zone : FormulaZones(*set.settings.formula))
                out.zones += zone + '\n';
        }
    } catch (const std::exception &e) {
        // A fresh result holding just the error, which drops anything already written into `out`.
        return {.error = MessageOf(e, options.language)};
    }
    return out;
}

TFacadeBytes CsvFile(std::string_view csvText, const std::string &encoding, const std::string &language)
{
    try {
        // The token is checked before any encoding starts; an unknown one is refused with an
        // English message.
        const std::optional<TCsvEncoding> csvEncoding = CsvEncodingFromToken(encoding);
        if (!csvEncoding)
            throw std::invalid_argument("unknown CSV encoding '" + encoding + "'");
        return {.bytes = EncodedCsv(csvText, *csvEncoding)};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, language)};
    }
}

TFacadeModelFile ModelFileFromForm(const TFacadeForm &form, const std::string &language)
{
    try {
        TExpressionObject model;
        WriteStartUpModel(model);
        TDesignStormSettings settings;
        const TModelFormTexts texts = ModelFormTextsOf(form);
        // An empty formula text means the plain A1, C, b and n fields. Otherwise the form's table
        // text is parsed and read with the chosen zone.
        const auto problem =
            form.formula.empty()
                ? ReadModelForm(texts, DecimalPoint, model, settings, LanguageOf(language))
                : ReadFormulaModelForm(texts, FormTableOf(form.formula), form.zone, DecimalPoint, model, settings,
                                       LanguageOf(language));
        // A problem in a table cell puts the focus on "formula". A cell without a row number sends
        // row -1, and the column always goes along.
        if (problem && problem->cell)
            return {.error = problem->message, .focus = "formula",
                    .row = problem->cell->row ? static_cast<int>(*problem->cell->row) : -1, .column = problem->cell->column};
        // Any other problem maps its field to the page's field name through FormFieldNames, which
        // follows TModelFormField's order. A problem with no field gives an empty focus.
        if (problem)
            return {.error = problem->message,
                    .focus = problem->focus ? FormFieldNames[static_cast<std::size_t>(*problem->focus)] : ""};
        // The form turns into a model file only after every check above has passed.
        return {.text = RainModelFileText(model, DecimalPoint, settings)};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, language)};
    }
}

std::string FirstParameterInForm(const std::string &typed, const std::string &formulaForm)
{
    // With any form token other than "i" or "q", the typed text comes back unchanged.
    if (formulaForm != "i" && formulaForm != "q")
        return typed;
    return SwitchedFirstParameterText(typed, formulaForm == "q", DecimalPoint);
}

TFacadeText SwmmProject(std::string_view modelFileBytes, const TFacadeOptions &options)
{
    try {
        // The format token is checked before the model is parsed, so a bad choice costs no storm
        // computation.
        const std::optional<TSwmmRainFormat> format = SwmmRainFormatFromToken(options.swmmFormat);
        if (!format)
            throw std::invalid_argument("unknown SWMM format '" + options.swmmFormat + "'");
        const TStormSet set = StormSetOf(modelFileBytes, options);
        return {.text = SwmmInputText(set.storms, set.settings, *format, StormStartOf(options))};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, options.language)};
    }
}

TFacadeText StormSeries(std::string_view modelFileBytes, const TFacadeOptions &options)
{
    try {
        return {.text = StormSeriesText(StormSetOf(modelFileBytes, options).storms)};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, options.language)};
    }
}

std::string StormStartProblemText(const std::string &typed, const std::string &language)
{
    // An empty text and a start that parses both give an empty string, which the page reads as no
    // problem.
    if (typed.empty() || ParseStormStart(typed))
        return {};
    return MessageText(StormStartProblem(typed), LanguageFromToken(language).value_or(TLanguage::Chinese));
}

TFacadeDocument RainFileDownload(std::string_view modelFileBytes, const TFacadeOptions &options,
                                 const std::string &command, const std::string &baseName)
{
    try {
        const std::optional<TRainFileCommand> kind = RainFileCommandFromToken(command);
        if (!kind)
            throw std::invalid_argument("unknown rain file '" + command + "'");
        const TStormSet set = StormSetOf(modelFileBytes, options);
        const std::string fileName = baseName + RainFileExtension(*kind);
        // Without a typed start, the files use DefaultStormStart().
        const std::vector<TRainFileSave> saves = RainFileSaves(*kind, fileName, set.storms, set.settings,
                                                               StormStartOf(options).value_or(DefaultStormStart()));
        // A single file saved under exactly the asked name is returned as it is. Any other
        // outcome, such as several files or a changed name, is packed into base name + ".zip" with
        // every save at its own path.
        if (saves.size() == 1 && saves.front().path == fileName)
            return {.bytes = saves.front().bytes, .fileName = fileName};
        std::vector<TZipEntry> entries;
        for (const TRainFileSave &save : saves)
            entries.push_back({save.path, save.bytes});
        return {.bytes = WriteZipArchive(entries), .fileName = baseName + ".zip"};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, options.language)};
    }
}

TFacadeDocument WordTableDocument(std::string_view modelFileBytes, const TFacadeOptions &options, int stormIndex)
{
    try {
        const TStormSet set = StormSetOf(modelFileBytes, options);
        // The index must name one of the set's storms; for a set of 4, only 0 to 3 are accepted.
        if (stormIndex < 0 || static_cast<std::size_t>(stormIndex) >= set.storms.size())
            throw std::out_of_range("no storm " + std::to_string(stormIndex) + " in a set of " +
                                    std::to_string(set.storms.size()));
        const TDesignStorm &storm = set.storms[static_cast<std::size_t>(stormIndex)];
        const TRainfallPoints points = storm.Points();
        // The document holds only this storm's points, and its default name comes from that
        // storm's view of the model.
        return {.bytes = RainDataDocument(TPointsTable(points, set.text)).SaveToBytes(),
                .fileName = WordDataDefaultName(ModelShowingStorm(set.model, storm), DecimalPoint, set.text.language)};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, options.language)};
    }
}

TFacadeDocument CalcBookDocument(std::string_view modelFileBytes, const TFacadeOptions &options,
                                 const TFacadeChart &chart)
{
    // An empty intensity book has no durations, so CalcBookWithIntensityTable leaves the intensity
    // table out.
    return CalcBookWithIntensityTable(modelFileBytes, options, chart, {});
}

TFacadeDocument CalcBookWithIntensityTable(std::string_view modelFileBytes, const TFacadeOptions &options,
                                           const TFacadeChart &chart, const TFacadeIntensityBook &table)
{
    try {
        const TStormSet set = StormSetOf(modelFileBytes, options);
        // The book speaks of the first storm, as hyetra-cli's does.
        const TExpressionObject model = ModelShowingStorm(set.model, set.storms.front());
        const TBookPicture picture = BookPictureOf(chart);
        TDocxDocument book = CreateNewDoc(CalcBookTemplateBytes(set.text.language));
        // The model and settings decide between a design-storm book covering every storm and the
        // plain calculation book of the first storm's points.
        if (NeedsDesignStormBook(model, set.settings)) {
            BuildDesignStormBook(book, model, set.settings, set.storms, set.text, picture);
        } else {
            const TRainfallPoints points = set.storms.front().Points();
            BuildCalcBook(book, model, set.text, picture, TPointsTable(points, set.text));
        }
        // No durations: the book without the intensity table.
        if (!table.durations.empty())
            AppendIntensityTable(book, IntensityTableOfModel(modelFileBytes, table.durations, table.returnPeriods),
                                 set.text, BookPictureOf(table.chart));
        // The file name, like the book's text, follows the first storm.
        return {.bytes = book.SaveToBytes(), .fileName = CalcBookDefaultName(model, DecimalPoint, set.text.language)};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, options.language)};
    }
}

TFacadeText FormulaTableFromCsv(std::string_view csvBytes, const std::string &formulaForm, const std::string &fileName,
                                const std::string &language)
{
    try {
        // A form token of "q" reads the CSV in q form; any other token, including an unknown one,
        // reads it as i.
        return {.text = ImportedFormTable(csvBytes, formulaForm == "q", fileName)};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, language)};
    }
}

TFacadeIntensityTable IntensityTableCsv(std::string_view modelFileBytes, const TFacadeOptions &options,
                                        const std::string &durations, const std::string &returnPeriods)
{
    try {
        // The options are checked before the table's durations and return periods are read.
        const TTextOptions text = TextOptionsOf(options);
        return {.csv = IntensityTableCsvText(IntensityTableOfModel(modelFileBytes, durations, returnPeriods), text)};
    } catch (const IntensityChoiceError &e) {
        return {.error = MessageOf(e, options.language), .focus = e.field()};
    } catch (const std::exception &e) {
        return {.error = MessageOf(e, options.language)};
    }
}

} // namespace hyetra::web
