/*
 * Runs the fit command, which compiles storm-intensity formulas from a P–i–t table.
 * ParseFitArguments keeps fit's own options and collects records options verbatim. When --records
 * is present, those options go through ParseRecordsArguments and RunFit takes its table from
 * RunRecordsChain; otherwise the table comes from the --pit file. RunFit compiles the requested
 * forms and builds every output in memory: formula CSV, errors CSV, rain model files, and a text
 * or Word report. These are written together through WriteFilesWhole before the printed report
 * goes to stdout. A Word report first calls RunWhereLinked with the drawing libraries.
 */
#include "cli/FitCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "cli/CliHelperPrograms.h"
#include "cli/CliOptions.h"
#include "cli/CliRecords.h"
#include "core/DesignStorm.h"
#include "core/FileIO.h"
#include "core/FittedFormula.h"
#include "core/FitReport.h"
#include "core/FormulaCompilation.h"
#include "core/FormulaLimits.h"
#include "core/IntensityUnit.h"
#include "core/Numbers.h"
#include "core/PitTable.h"
#include "core/RainModelFile.h"

namespace hyetra::cli {

namespace {

// The placeholder that PathForForm replaces in output names with the form's token.
constexpr const char *FormSlot = "{form}";

const char *FitUsageText()
{
    return "Usage: hyetra-cli fit --pit FILE [options]\n"
           "       hyetra-cli fit --records FILE|FOLDER [records options] [options]\n"
           "Compiles a storm-intensity formula from a P-i-t table and prints the fitted formulas and\n"
           "their errors (X_P in mm/min and U_P in %, per P, with their means and the verdict against\n"
           "0.05 mm/min and 5 %).\n"
           "\n"
           "With --records, the table is made from a station's rainfall record as hyetra-cli records\n"
           "makes it (samples, frequency curves, the P-i-t table, the peak ratio r), with the options\n"
           "of records that describe the record and its analysis: --step-min, --units, --durations,\n"
           "--missing-max, --samples, --per-year, --dry-gap, --distribution, --cs-ratio,\n"
           "--peak-durations, --storms, --progress (see hyetra-cli records --help).\n"
           "\n"
           "The table is CSV: a header row P,5,10,15,... (durations in minutes), then one row per\n"
           "return period P (years). Rows and columns may come in any order.\n"
           "\n"
           "  --pit FILE          the P-i-t table\n"
           "  --values V          what the cells hold: i (mm/min, default), q (L/(s·hm²), i = q/167)\n"
           "                      or depth (mm over the column's duration)\n"
           "  --form F            total, per-period, interval or all (default)\n"
           "  --log L             lg (default) or ln: the total formula's L(P)\n"
           "  --P-range A,B       the P the total formula is fitted to and the errors are averaged\n"
           "                      over (default 2,20), or all\n"
           "  --intervals LIST    the interval formulas' range bounds (default 1,10,100: [1, 10) and\n"
           "                      [10, 100]); each range needs at least 3 P of the table\n"
           "  --q-form            write A, A1 and A's p1 and p2 in L/(s·hm²) (times 167)\n"
           "  --formula-out FILE  the fitted formula in the CSV layout --formula reads (A1,C,b,n,log;\n"
           "                      P,A,b,n; P_from,P_to,A_p1,...,n_p3)\n"
           "  --errors FILE       per P: P, X (mm/min), U (%), the pointwise relative RMS error (%),\n"
           "                      then the means over the P range\n"
           "  --model-out FILE    the fitted formula as a rain model file (T=120, r=0.4, P=2 where the\n"
           "                      formula has it, else its lowest P); with --form all the total\n"
           "                      formula, or each form where the name holds {form}\n"
           "  --report FILE       the report: FILE.docx the compilation report (Word, with the method,\n"
           "                      the charts and the intensity table; with --records also the\n"
           "                      record's years, samples, frequency curves and r), any other name\n"
           "                      the printed report as text\n"
           "  --lang L            zh or en, as for the storm\n"
           "  --help              show this text\n"
           "\n"
           "With --form all, the names of --formula-out and --errors take {form}, which becomes total,\n"
           "per-period or interval. All files are written, or on a failure none.\n";
}

// allForms is true unless --form names a single form; it decides whether output names must hold
// {form}. valuesGiven records an explicit --values so it can be rejected with --records.
// recordsArgs holds the forwarded records options in their order, and records holds their parsed
// result.
struct TFitOptions {
    std::string pitFile;
    TPitValues values = TPitValues::Intensity;
    TFitRequest request;
    bool allForms = true;
    bool qForm = false;
    std::string formulaOut, errorsOut, modelOut, reportOut;
    TLanguage language = TLanguage::Chinese;
    bool help = false;
    std::vector<std::string> recordsArgs; // the records options, for ParseRecordsArguments
    std::optional<TRecordsOptions> records;
    bool valuesGiven = false;
};

// Parses a comma list of numbers with ParseReturnPeriods using '.' as separator. Conversion errors
// become UsageError naming `option`.
std::vector<double> NumberList(const std::string &option, const std::string &text, TLanguage language)
{
    try {
        return ParseReturnPeriods(text, '.');
    } catch (const ConversionError &e) {
        throw UsageError("option " + option + ": " + MessageText(e.message(), language));
    }
}

// "all" spans every P in the table; otherwise exactly two bounds with 0 < A <= B are needed. For
// example, "2,20" gives {2, 20, false}, while "20,2" and "5" are rejected. The negated comparisons
// also reject NaN.
TReturnPeriodSpan SpanFromText(const std::string &text, TLanguage language)
{
    if (text == "all")
        return {.all = true};
    const std::vector<double> bounds = NumberList("--P-range", text, language);
    if (bounds.size() != 2 || !(bounds[0] > 0) || !(bounds[1] >= bounds[0]))
        throw UsageError("option --P-range: '" + EscapeControls(text) +
                         "' is not two return periods A,B with 0 < A <= B, nor all");
    return {bounds[0], bounds[1], false};
}

TFitOptions ParseFitArguments(const std::vector<std::string> &args, TLanguage localeLanguage)
{
    TFitOptions options;
    options.language = NamedLanguage(args, localeLanguage);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const auto value = [&]() -> const std::string & { return OptionValue(args, i); };
        // Records options are recognised first and copied together with as many following values
        // as RecordsAnalysisOptionValues reports. They are not checked here; ParseRecordsArguments
        // checks them once --records is known to be present.
        if (const std::optional<int> count = RecordsAnalysisOptionValues(arg)) {
            options.recordsArgs.push_back(arg);
            for (int k = 0; k < *count; ++k)
                options.recordsArgs.push_back(value());
        } else if (arg == "--help" || arg == "-h") options.help = true;
        else if (arg == "--pit") options.pitFile = value();
        else if (arg == "--values") {
            const std::string &token = value();
            const auto values = PitValuesFromToken(token);
            if (!values)
                throw UsageError("option --values: '" + EscapeControls(token) + "' is not i, q or depth");
            options.values = *values;
            options.valuesGiven = true;
        } else if (arg == "--form") {
            const std::string &token = value();
            const auto form = FitFormFromToken(token);
            if (!form && token != "all")
                throw UsageError("option --form: '" + EscapeControls(token) + "' is not total, per-period, interval or all");
            options.allForms = !form;
            options.request.forms = form ? std::vector<TFitForm>{*form}
                                         : std::vector<TFitForm>(std::begin(AllFitForms), std::end(AllFitForms));
        } else if (arg == "--log") {
            const std::string &token = value();
            if (token != "lg" && token != "ln")
                throw UsageError("option --log: '" + EscapeControls(token) + "' is not lg or ln");
            options.request.log = token == "lg" ? TReturnPeriodLog::Lg : TReturnPeriodLog::Ln;
        } else if (arg == "--P-range") options.request.span = SpanFromText(value(), options.language);
        else if (arg == "--intervals") {
            // The interval bounds are checked while parsing, so bad bounds exit as a usage error
            // (code 2) instead of failing during the fit.
            options.request.intervalBounds = NumberList("--intervals", value(), options.language);
            try {
                CheckIntervalBounds(options.request.intervalBounds);
            } catch (const FitError &e) {
                throw UsageError("option --intervals: " + MessageText(e.message(), options.language));
            }
        } else if (arg == "--q-form") options.qForm = true;
        else if (arg == "--formula-out") options.formulaOut = value();
        else if (arg == "--errors") options.errorsOut = value();
        else if (arg == "--model-out") options.modelOut = value();
        else if (arg == "--report") options.reportOut = value();
        else if (arg == "--lang") {
            const std::string &token = value();
            if (!LanguageFromToken(token))
                throw UsageError("option --lang: '" + EscapeControls(token) + "' is not zh or en");
        } else
            throw UsageError("unknown argument '" + EscapeControls(arg) + "' for fit (see hyetra-cli fit --help)");
    }
    if (options.help)
        return options;
    // The source is "from records" exactly when --records is among the forwarded options.
    const bool fromRecords = std::find(options.recordsArgs.begin(), options.recordsArgs.end(), "--records") !=
                             options.recordsArgs.end();
    if (fromRecords && !options.pitFile.empty())
        throw UsageError("give --pit FILE or --records FILE|FOLDER, not both");
    // A records option without --records is rejected, naming the first one forwarded; --durations
    // alone, for example, fails here.
    if (!fromRecords && !options.recordsArgs.empty())
        throw UsageError("option " + options.recordsArgs.front() + ": describes a record; use it with --records");
    if (fromRecords && options.valuesGiven)
        throw UsageError("option --values: describes a --pit table; a table made from records holds i in mm/min");
    if (!fromRecords && options.pitFile.empty())
        throw UsageError("fit needs --pit FILE, the P-i-t table, or --records FILE|FOLDER, a station's record");
    if (fromRecords) {
        std::vector<std::string> recordsArgs = options.recordsArgs;
        // Appending --lang makes the records parser use fit's language for its messages.
        recordsArgs.insert(recordsArgs.end(), {"--lang", options.language == TLanguage::English ? "en" : "zh"});
        options.records = ParseRecordsArguments(recordsArgs, options.language);
        // The report shows the measured peak ratio with the records.
        options.records->peakRatio = true;
    }
    // With all forms, a formula or errors file name without {form} would give the same path to
    // each form, so it is refused. --model-out is exempt because a name without {form} takes the
    // total formula only.
    for (const auto &[option, path] : {std::pair{"--formula-out", &options.formulaOut}, {"--errors", &options.errorsOut}})
        if (options.allForms && !path->empty() && path->find(FormSlot) == std::string::npos)
            throw UsageError(std::string("option ") + option +
                             ": with --form all the file name needs {form}, which becomes total, per-period or interval");
    return options;
}

// Replaces every {form}; for example, "fit-{form}.csv" with the total form becomes
// "fit-total.csv". Each search restarts from the beginning, and the loop ends once no placeholder
// remains.
std::string PathForForm(std::string pattern, TFitForm form)
{
    for (std::size_t at; (at = pattern.find(FormSlot)) != std::string::npos;)
        pattern.replace(at, std::string_view(FormSlot).size(), FitFormToken(form));
    return pattern;
}

// The fitted form on the start-up model's storm (T = 120, r = 0.4; UseFittedFormula's P).
std::string RainModelOf(const TFormulaCompilation &compilation, TFitForm form, bool qForm, const std::string &path,
                        TLanguage language)
{
    // UseFittedFormula fills both the model and its storm settings. A FormulaError, or an input
    // problem found afterwards, becomes a UsageError naming --model-out and the path.
    TExpressionObject model;
    TDesignStormSettings settings;
    try {
        UseFittedFormula(compilation, form, qForm, model, settings);
    } catch (const FormulaError &error) {
        throw UsageError("option --model-out: " + path + ": " + MessageText(error.message(), language));
    }
    if (const auto problem = FormulaInputProblem(model, settings))
        throw UsageError("option --model-out: " + path + ": " + MessageText(problem->message, language));
    return RainModelFileText(model, '.', settings);
}

// Whether the report goes to a Word document: a name ending in .docx, in any case.
bool IsWordReport(const std::string &path)
{
    // When there is no dot, find_last_of returns npos, min clamps it to the size, and the
    // extension is empty. "Report.DOCX" lowers to ".docx" and matches; "report" does not.
    std::string extension = path.substr(std::min(path.size(), path.find_last_of('.')));
    for (char &ch : extension)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return extension == ".docx";
}

// Returns the exit code of a successful run, or 1 when stdout cannot be written. Reading,
// compiling and writing failures propagate to RunFitCommand.
int RunFit(const TFitOptions &options)
{
    std::optional<TRecordsRun> records;
    std::string printed;
    TPitTable table;
    std::string source = options.pitFile;
    if (options.records) {
        // Through the table's text, so that the formula is the one records --pit and fit --pit give.
        records = RunRecordsChain(*options.records);
        source = options.records->recordsPath;
        // The records table goes through its CSV text, then is parsed back as intensities, so fit
        // --records matches records --pit followed by fit --pit. source becomes the record path
        // shown in the report.
        table = ParsePitTableText(PitCsvText(records->analysis), TPitValues::Intensity, source);
        // The printed output starts with the records summary; a text report file holds only the
        // fit report.
        printed = records->summary;
    } else {
        table = ReadPitTableFile(options.pitFile, options.values);
    }
    const TFormulaCompilation compilation = CompileFormulas(table, options.request);
    const std::string report = FitReportText(table, options.request, compilation, source, options.language);
    printed += report;

    std::vector<std::pair<std::string, std::string>> outputs;
    for (const TFittedForm &fitted : compilation.fitted) {
        if (!options.formulaOut.empty())
            outputs.emplace_back(PathForForm(options.formulaOut, fitted.form),
                                 FittedFormulaCsv(compilation, fitted.form, options.qForm));
        if (!options.errorsOut.empty())
            outputs.emplace_back(PathForForm(options.errorsOut, fitted.form),
                                 FitAccuracyCsv(fitted.accuracy, options.language));
        // A model name without {form} takes the total formula, or the one form fitted.
        const bool oneModel = options.modelOut.find(FormSlot) == std::string::npos;
        // With {form} each fitted form gets its own model file. Without it, only the total form is
        // written, or the one form when exactly one was fitted, so at most one file takes the
        // name.
        if (!options.modelOut.empty() &&
            (!oneModel || fitted.form == TFitForm::Total || compilation.fitted.size() == 1)) {
            const std::string path = PathForForm(options.modelOut, fitted.form);
            outputs.emplace_back(path, RainModelOf(compilation, fitted.form, options.qForm, path, options.language));
        }
    }
    // The Word report adds the records section only when the table came from records.
    // frequencyCharts is passed empty.
    if (!options.reportOut.empty() && IsWordReport(options.reportOut)) {
        std::optional<TCompilationRecords> shown;
        if (records)
            shown = TCompilationRecords{.station = records->station,
                                        .source = source,
                                        .sampling = options.records->sampling,
                                        .frequency = options.records->pit,
                                        .samples = records->samples,
                                        .analysis = records->analysis,
                                        .peakRatio = records->peakRatio,
                                        .frequencyCharts = {}};
        // Qt's arguments: the program's name alone, which outlives the drawing.
        static char programName[] = "hyetra-cli";
        char *argv[] = {programName, nullptr};
        outputs.emplace_back(options.reportOut,
                             BuildFitReportDocx({table, options.request, compilation, source, options.language,
                                                 shown ? &*shown : nullptr, 1, argv}));
    } else if (!options.reportOut.empty()) {
        outputs.emplace_back(options.reportOut, report);
    }
    std::vector<TFileWrite> writes;
    for (const auto &[path, bytes] : outputs)
        writes.push_back({path, bytes});
    // All outputs are written together, before anything is printed to stdout.
    WriteFilesWhole(writes);

    if (std::fwrite(printed.data(), 1, printed.size(), stdout) != printed.size() || std::fflush(stdout) != 0) {
        std::fputs("hyetra-cli: cannot write to standard output\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

// argv comes from the process and is passed to RunWhereLinked, which is called only when a Word
// report is asked for and before any fitting runs. Exit codes match the records command: 2 for a
// usage error and 1 for other failures. Messages carry the "hyetra-cli fit:" prefix.
int RunFitCommand(const std::vector<std::string> &args, TLanguage localeLanguage, char **argv)
{
    TLanguage language = localeLanguage;
    try {
        const TFitOptions options = ParseFitArguments(args, localeLanguage);
        language = options.language;
        if (options.help) {
            std::fputs(FitUsageText(), stdout);
            return 0;
        }
        if (!options.reportOut.empty() && IsWordReport(options.reportOut))
            RunWhereLinked(TOutputLibraries::Drawing, argv);
        return RunFit(options);
    } catch (const UsageError &e) {
        std::fprintf(stderr, "hyetra-cli fit: %s\n", e.what());
        return 2;
    } catch (const THyetraError &e) {
        std::fprintf(stderr, "hyetra-cli fit: %s\n", MessageText(e.message(), language).c_str());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "hyetra-cli fit: %s\n", e.what());
        return 1;
    }
}

} // namespace hyetra::cli
