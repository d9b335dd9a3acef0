// hyetra-cli: the hyetograph of a rain model as CSV on standard output, for batch use.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "cli/CliHelperPrograms.h"
#include "cli/CliOptions.h"
#include "cli/FitCommand.h"
#include "cli/CliRecords.h"
#include "core/CsvEncoding.h"
#include "core/DesignStorm.h"
#include "core/FileIO.h"
#include "core/FormulaLimits.h"
#include "core/IntensityTable.h"
#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "core/LabelTexts.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/OutputTexts.h"
#include "core/RainModelFile.h"
#include "core/StormSetTexts.h"
#include "core/TableTexts.h"
#include "export/StormSeries.h"
#include "export/SwmmInput.h"

using namespace hyetra;

namespace {

// The model and the storm settings that ModelFromOptions builds together. main reads both to
// compute the storms and to build every output file.
struct TCliStorms {
    TExpressionObject model;
    TDesignStormSettings settings;
};

// Where a value out of its range came from: the option that gave it (or, for a rule between
// two values, the first of them given here), else the model file.
std::string SourceOf(TFormulaInput input, const cli::TCliOptions &options)
{
    // --P is a candidate both for C and for the return periods. A rule on C ties it to the periods
    // and to --lg/--ln, so each of them can be named as its source.
    const bool periods = !options.returnPeriods.empty();
    struct TCandidate {
        bool given;
        const char *option;
    };
    std::vector<TCandidate> candidates;
    switch (input) {
    case TFormulaInput::A1: candidates = {{options.a1.has_value(), "--a1"}}; break;
    case TFormulaInput::C: candidates = {{options.c.has_value(), "--c"}, {periods, "--P"}, {options.lgLn.has_value(), "--lg/--ln"}}; break;
    case TFormulaInput::B: candidates = {{options.b.has_value(), "--b"}}; break;
    case TFormulaInput::N: candidates = {{options.n.has_value(), "--n"}}; break;
    case TFormulaInput::ReturnPeriods: candidates = {{periods, "--P"}}; break;
    case TFormulaInput::Step:
        candidates = {{options.stepMin.has_value(), "--step"}, {options.T.has_value(), "--T"},
                      {options.method.has_value(), "--method"}};
        break;
    }
    // Candidates are tried in list order. With both --c and --P given, "option --c" is named. With
    // none of them given, the model file's path is returned, which is empty when no model file was
    // given.
    for (const TCandidate &candidate : candidates)
        if (candidate.given)
            return std::string("option ") + candidate.option;
    return options.modelFile;
}

// The model file's values and settings, overridden by the command line's, checked together.
TCliStorms ModelFromOptions(const cli::TCliOptions &options)
{
    TCliStorms in;
    TExpressionObject &model = in.model;
    TDesignStormSettings &settings = in.settings;
    // The start-up values come first, so options given without a model file override those
    // defaults.
    WriteStartUpModel(model);
    if (!options.modelFile.empty())
        OpenRainModelFile(options.modelFile, model, '.', &settings);
    // A formula CSV replaces any formula from the model file. The zone is cleared because it named
    // a zone of the replaced formula; --zone below may set a new one.
    if (!options.formulaFile.empty()) {
        settings.formula = OpenFormulaCsv(options.formulaFile, options.qForm);
        settings.zone.clear();
    }
    // This refusal applies only to a formula from the model file. When --formula is given, the
    // coefficient options are not refused here.
    if (settings.formula && options.formulaFile.empty() &&
        (options.a1 || options.c || options.b || options.n || options.lgLn))
        throw cli::UsageError(options.modelFile + ": the model's formula is a table; give a new one with --formula "
                              "instead of --a1, --c, --b, --n, --lg or --ln");
    // --zone needs a formula with zones, whether it came from --formula or was kept from the model
    // file.
    if (options.zone) {
        if (!settings.formula || !settings.formula->hasZones)
            throw cli::UsageError("option --zone: the formula has no zones");
        settings.zone = *options.zone;
    }
    // When the option is absent, apply leaves the field as the file or the start-up model set it.
    const auto apply = [](double &field, const std::optional<double> &value) {
        if (value)
            field = *value;
    };
    // --a1 also decides the q form. In q form, aq keeps the given value and model.a1 becomes that
    // value divided by QFactor. Otherwise aq is 0 and a1 is taken as given.
    if (options.a1) {
        settings.qForm = options.qForm;
        settings.aq = options.qForm ? *options.a1 : 0;
        model.a1 = options.qForm ? *options.a1 / QFactor : *options.a1;
    }
    apply(model.c, options.c);
    apply(model.b, options.b);
    apply(model.n, options.n);
    apply(model.Storm_Time, options.T);
    apply(model.Storm_Percent, options.r);
    apply(settings.stepMin, options.stepMin);
    if (options.lgLn)
        model.LG_LN = static_cast<std::uint8_t>(*options.lgLn);
    if (options.method)
        settings.method = *options.method;
    if (!options.returnPeriods.empty()) {
        // The model's P is the first, as the file keeps it; one P alone is no set.
        model.Storm_RepeatYear = options.returnPeriods.front();
        // For example, --P 2,5,10 sets the model's P to 2 and the set to {2,5,10}. --P 5 sets P to
        // 5 and empties the set, so ReturnPeriodsOf yields {5} alone.
        settings.returnPeriods = options.returnPeriods.size() > 1 ? options.returnPeriods : std::vector<double>{};
    }
    // A step from the file was checked against the file's T; the computation checks it
    // against a T given here, and the step 1 of old files keeps its old messages.
    if (options.stepMin)
        if (const auto problem = StepProblem(*options.stepMin, model.Storm_Time))
            throw cli::UsageError("option --step: " + MessageText(*problem, options.text.language));
    // The message names the most specific source. A zone not found names --zone if it was given,
    // and a duration outside the parts names --T if it was given. Any other problem names --P if
    // it was given. Otherwise the source is the --formula file, else the model file.
    if (const auto problem = FormulaModelProblem(model, settings)) {
        const bool zone = problem->id == TMessageId::FormulaZoneNotFound;
        const bool duration = problem->id == TMessageId::FormulaDurationOutsideParts;
        const std::string source = zone && options.zone                          ? "option --zone"
                                   : duration && options.T                       ? "option --T"
                                   : !zone && !duration && !options.returnPeriods.empty() ? "option --P"
                                   : !options.formulaFile.empty()                ? options.formulaFile
                                                                                 : options.modelFile;
        throw cli::UsageError(source + ": " + MessageText(*problem, options.text.language));
    }
    // The formula is applied only once it fits the model. The coefficients it yields are then
    // checked, and each problem is attributed through SourceOf.
    ApplyFormulaToModel(model, settings);
    if (const auto problem = FormulaInputProblem(model, settings))
        throw cli::UsageError(SourceOf(problem->input, options) + ": " +
                              MessageText(problem->message, options.text.language));
    // The SWMM step is checked only when a SWMM file is asked for, using the step after all
    // overrides.
    if (!options.swmmFile.empty())
        if (const auto problem = SwmmStepProblem(settings.stepMin))
            throw cli::UsageError("option --swmm: " + MessageText(*problem, options.text.language));
    return in;
}

// H and i of each storm, as the model of each shows them; "P=…年 " before each line of a set.
// With a formula of its own, a third line says which of its lines, ranges, parts and zones the
// storm used.
std::string SummaryText(const std::vector<TExpressionObject> &shown, const TDesignStormSettings &settings,
                        const TTextOptions &text)
{
    std::string out;
    // With one storm the prefix is empty. With a set, each storm's lines start with the
    // summaryPeriod text filled with that storm's P.
    for (const TExpressionObject &model : shown) {
        const std::string period =
            shown.size() > 1 ? FillText(OutputTexts(text.language).summaryPeriod, {FormatGeneral(model.Storm_RepeatYear)})
                             : "";
        // Lines end in CRLF, as they do in the rest of the summary.
        out += period + LabelOverallText(model, text) + "\r\n" + period + LabelAverageText(model, text) + "\r\n";
        // The third line appears only when FormulaUseAt returns a use for this storm's P.
        if (const auto use = FormulaUseAt(model, settings, model.Storm_RepeatYear))
            out += period + FormulaUseText(*use, text.language) + "\r\n";
    }
    return out;
}

// Returns true only if every byte was written and the flush succeeded. The flush makes a write
// that fails in the buffer show up here, before main returns 0.
bool WriteStdout(const std::string &text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

} // namespace

// The "fit" and "records" commands are dispatched before any option parsing and return their own
// exit codes. Everything else is the hyetograph run, which exits with 0 on success, 2 on a usage
// error and 1 on any other failure.
int main(int argc, char **argv)
{
    // Messages are in the locale's language until the options name one.
    TLanguage language = LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    // fit receives the arguments after its name, plus the whole argv for its helper program.
    if (argc > 1 && std::string(argv[1]) == cli::FitCommandName)
        return cli::RunFitCommand(std::vector<std::string>(argv + 2, argv + argc), language, argv);
    if (argc > 1 && std::string(argv[1]) == "records")
        return cli::RunRecordsCommand(std::vector<std::string>(argv + 2, argv + argc), language);
    try {
        const cli::TCliOptions options =
            cli::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), language);
        // From here on, errors are reported in the language the options chose. A parse failure is
        // still reported in the locale's language.
        language = options.text.language;
        if (options.help) {
            std::fputs(cli::UsageText(options.text.language).c_str(), stdout);
            return 0;
        }
        cli::RunWhereLinked(cli::OutputLibrariesOf(options), argv);
        const TCliStorms in = ModelFromOptions(options);
        // The one-minute hyetograph alone goes straight to its points: for a long storm, copying
        // them into steps and back costs more than computing them.
        const bool needsStorms = !IsOneMinuteHyetograph(in.model, in.settings) || !options.swmmFile.empty() ||
                                 !options.seriesFile.empty() || !options.bookFile.empty() ||
                                 options.rainFiles.WritesAny();
        std::vector<TDesignStorm> storms;
        std::vector<TExpressionObject> shown;
        TRainfallPoints points;
        if (needsStorms) {
            storms = ComputeStormSet(in.model, in.settings, options.text.precision, options.calcByShow);
            for (const TDesignStorm &storm : storms)
                shown.push_back(ModelShowingStorm(in.model, storm));
            // The points shown are those of the first storm, that is, of the first return period.
            points = storms.front().Points();
        } else {
            shown.push_back(in.model);
            CalcChicagoRainModel(shown.front(), points, options.text.precision, options.calcByShow);
        }
        // The first model carries the first storm's P, total depth and average intensity. It is
        // the one passed to the library outputs.
        const TExpressionObject &model = shown.front();

        // Every file is built before any is written, and then all are written or none.
        const bool needsTable = !options.csvFile.empty() || !options.summary;
        const std::string table =
            !needsTable ? std::string()
                        : EncodedCsv(storms.size() > 1 ? StormSetCsvText(storms, options.text)
                                                       : TableCsvText(TPointsTable(points, options.text)),
                                     options.csvEncoding);
        std::vector<cli::TOutputFile> outputs;
        if (!options.csvFile.empty())
            outputs.push_back({options.csvFile, table});
        // With swmmExternal set on the rain files, no SWMM input text is added here.
        if (!options.swmmFile.empty() && !options.rainFiles.swmmExternal)
            outputs.push_back(
                {options.swmmFile, SwmmInputText(storms, in.settings, options.swmmFormat, options.rainFiles.start)});
        for (cli::TOutputFile &file : cli::BuildRainFiles(options.rainFiles, options.swmmFile, options.swmmFormat,
                                                          storms, in.settings, options.text.language))
            outputs.push_back(std::move(file));
        if (!options.seriesFile.empty())
            outputs.push_back({options.seriesFile, StormSeriesText(storms)});
        // Intensity rows are computed only for a formula table file. Otherwise an empty vector is
        // passed on to the library outputs.
        const std::vector<TIntensityTableRow> intensityRows =
            options.formulaTableFile.empty()
                ? std::vector<TIntensityTableRow>{}
                : IntensityTableRows(ModelFormulaIntensity(in.model, in.settings), ReturnPeriodsOf(in.model, in.settings),
                                     options.tableDurations);
        if (!options.formulaTableFile.empty())
            outputs.push_back(
                {options.formulaTableFile, EncodedCsv(IntensityTableCsvText(intensityRows, options.text), options.csvEncoding)});
        for (cli::TOutputFile &file :
             cli::BuildLibraryOutputs({options, model, in.settings, storms, points, intensityRows, argc, argv}))
            outputs.push_back(std::move(file));
        std::vector<TFileWrite> writes;
        for (const cli::TOutputFile &output : outputs)
            writes.push_back({output.path, output.bytes});
        WriteFilesWhole(writes);

        // Everything is built before anything is printed, so a failure prints nothing.
        const std::string summary = options.summary ? SummaryText(shown, in.settings, options.text) : std::string();
        // Standard output gets the summary under --summary, and otherwise the same CSV bytes that
        // --csv writes.
        if (!WriteStdout(options.summary ? summary : table)) {
            std::fputs("hyetra-cli: cannot write to standard output\n", stderr);
            return 1;
        }
        return 0;
    } catch (const cli::UsageError &e) {
        std::fprintf(stderr, "hyetra-cli: %s\n", e.what());
        return 2;
    } catch (const THyetraError &e) {
        std::fprintf(stderr, "hyetra-cli: %s\n", MessageText(e.message(), language).c_str());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "hyetra-cli: %s\n", e.what());
        return 1;
    }
}
