/*
 * Turns hyetra-cli's argument list into a TCliOptions and writes its --help text. ParseArguments
 * settles the language with NamedLanguage first, so every message is in it, even one about an
 * argument before --lang. It then walks the arguments once, each option taking its value through
 * OptionValue, which advances the shared index. A value is checked as soon as it is read where
 * that needs nothing else. Checks that tie options together run after the walk, so options can
 * come in any order. UsageText builds its CSV header and summary examples from the same text
 * tables the output uses.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/IntensityTable.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/OutputTexts.h"
#include "core/RainModel.h"
#include "core/StormSetTexts.h"
#include "core/TableTexts.h"

namespace hyetra::cli {

namespace {

// The CSV headers of one storm and of the set P=2,5, as the language writes them.
std::string HeaderExamples(TLanguage language)
{
    // Only the language is set, so these examples show TTextOptions' default intensity unit, not
    // the one --unit names.
    const TTextOptions text{.language = language};
    std::string one;
    // Joins the first three column headers of a one-storm table with commas and no trailing comma.
    for (int column = 0; column < 3; ++column)
        one += (column ? "," : "") + TableHeaderText(column, text.intensityUnit, language);
    // The set's example is wrapped after P=2's depth header; its trailing comma shows that P=5's
    // headers continue the same header line.
    return "  one return period:  " + one + "\n" +
           "  several (--P 2,5):  " + TableHeaderText(0, text.intensityUnit, language) + "," +
           StormIntensityHeaderText(2, text) + "," + StormDepthHeaderText(2, text) + ",\n" +
           "                      " + StormIntensityHeaderText(5, text) + "," + StormDepthHeaderText(5, text) + "\n";
}

// The first line of a set's summary with its value left out: "P=2年 降雨总量H=...".
std::string SummaryExample(TLanguage language)
{
    const TOutputTexts &words = OutputTexts(language);
    const std::string_view depth = words.labelTotalDepth;
    // labelTotalDepth holds a {} where the value goes, and everything from it on is replaced by
    // "...". If the label has no {}, find gives npos and substr keeps the whole label.
    return FillText(words.summaryPeriod, {"2"}) + std::string(depth.substr(0, depth.find("{}"))) + "...";
}

} // namespace

const std::string &OptionValue(const std::vector<std::string> &args, std::size_t &i)
{
    const std::string &option = args[i];
    // A missing value (the option is last) and an empty one are both usage errors. A value that
    // itself starts with -- is taken as it is, so "--csv --summary" names a CSV file "--summary".
    if (i + 1 >= args.size())
        throw UsageError("option " + option + " needs a value");
    if (args[i + 1].empty())
        throw UsageError("option " + option + ": the value is empty");
    // Pre-increment leaves i on the value, and the caller's loop increment then moves past it.
    return args[++i];
}

TLanguage NamedLanguage(const std::vector<std::string> &args, TLanguage localeLanguage)
{
    TLanguage language = localeLanguage;
    // Every --lang with an argument after it is looked at. A token LanguageFromToken rejects keeps
    // the language found so far, so the last valid one wins. A trailing --lang with nothing after
    // it is skipped here; ParseArguments reports it through OptionValue.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--lang")
            language = LanguageFromToken(args[i + 1]).value_or(language);
    return language;
}

std::string UsageText(TLanguage language)
{
    // The adjacent literals form one char array. The + with HeaderExamples' std::string makes the
    // rest std::string concatenation, which is why each inserted text follows a +.
    return "Usage: hyetra-cli [options]\n"
           "       hyetra-cli fit --pit FILE [options]   (a formula from a P-i-t table; fit --help)\n"
           "Computes a Chicago design-storm hyetograph and prints its table as CSV on standard output\n"
           "(CR LF line ends). Without --model the start-up model is used (A1=9.5981 C=0.846 b=7\n"
           "n=0.656 lg, P=2 T=120 r=0.4); options given here override the model file's values.\n"
           "\n"
           "CSV columns, one line per step (time = the step's start, or its end with --method end;\n"
           "intensity = the step's, depth = fallen up to the step's end):\n" +
           HeaderExamples(language) +
           "The intensity is in the --unit unit; depths are always mm.\n"
           "\n"
           "  --model FILE      read the rain model from FILE (a Hyetra rain model .txt)\n"
           "  --a1 X            formula parameter A1 (mm/min)\n"
           "  --q-form          --a1 gives Aq of q = Aq(1 + C·lgP)/(t + b)^n in L/(s·hm²);\n"
           "                    A1 = Aq/167\n"
           "  --formula FILE    read the formula from a CSV table instead, its header naming the form:\n"
           "                    A1,C,b,n,log (total formula, log lg or ln), P,A,b,n (one line per\n"
           "                    return period) or P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,\n"
           "                    n_p2,n_p3 (interval formulas, X = p1 + p2·ln(P − p3)), optionally after\n"
           "                    zone and/or t_from,t_to (duration parts, minutes); with --q-form\n"
           "                    A and A1 are in L/(s·hm²)\n"
           "  --zone NAME       the zone of a formula with zones (default: its first)\n"
           "  --c X             formula parameter C\n"
           "  --b X             formula parameter b (min)\n"
           "  --n X             formula parameter n\n"
           "  --lg | --ln       common (lgP) or natural (lnP) logarithm of P\n"
           "  --P LIST          design return period P (years), or several separated by commas\n"
           "  --T X             storm duration T (minutes)\n"
           "  --r X             peak position ratio r (0 < r < 1)\n"
           "  --step MIN        time step (minutes, 0 < step <= T; default 1)\n"
           "  --method M        point: the intensity at each step's start (default);\n"
           "                    block: each step's average intensity, the depths add up to the\n"
           "                    formula's depth over T;\n"
           "                    end: the intensity at each step's end, rows at t = step ... T, as\n"
           "                    official minute-by-minute Chicago tables list them\n"
           "  --unit U          intensity unit: mm/min (default), mm/h or L/s/hm2 (q = 167·i)\n"
           "  --precision N     decimals shown (1 to 99; default 4)\n"
           "  --calc-by-show    round every intensity to the shown decimals before summing\n"
           "  --summary         print the total depth H and average intensity i instead of the table\n"
           "                    (with several P, a line pair per P: \"" + SummaryExample(language) + "\")\n"
           "  --lang L          language of the CSV headers, the summary, this help, the Word table\n"
           "                    and the book: zh (Chinese) or en (English); by default the first of\n"
           "                    LC_ALL, LC_MESSAGES and LANG that is set: zh... gives Chinese,\n"
           "                    another language English, none (or C, POSIX) Chinese\n"
           "  --csv FILE        also write the table as a CSV file\n"
           "  --csv-encoding E  the table's encoding, on standard output and in --csv: utf-8\n"
           "                    (default), utf-8-bom (which Excel reads as UTF-8) or gb18030 (what\n"
           "                    Excel on a Chinese Windows reads without a mark)\n"
           "  --swmm FILE       also write a SWMM 5 project (.inp) with a rain gage RG_P<P> and a time\n"
           "                    series TS_P<P> per return period; the step must be whole seconds\n"
           "  --swmm-format F   the SWMM series' values: intensity (mm/h, default) or volume (mm)\n"
           "  --series FILE     also write a plain time series: a tab-separated header time_min,\n"
           "                    P<P>_mm_per_h, ..., then the step's start (min) and the intensity\n"
           "                    (mm/h) per P, and a last line with 0 at the storm's end\n" +
           RainFileUsageText() +
           "  --formula-table FILE\n"
           "                    also write the formula's intensity table (CSV): a line per P and\n"
           "                    duration with P, t (min), q (L/(s·hm²)), i (in the --unit unit) and\n"
           "                    the depth i·t (mm); with --book the book adds the table and the\n"
           "                    intensity-duration chart\n"
           "  --durations D     the table's durations: minutes separated by commas (5,10,15) or\n"
           "                    from:to:step (default 1:180:1)\n"
           "  --log-log         draw the book's intensity-duration chart on log-log axes\n"
           "  --picture FILE    also write the chart as a picture (.bmp, .jpg or .png)\n"
           "  --docx FILE       also write the table as a Word document (.docx)\n"
           "  --book FILE       also write the calculation book (.docx)\n"
           "                    (picture and Word table show the first return period's storm; the\n"
           "                    book covers the step, the method and every return period)\n"
           "  --help            show this text\n"
           "\n"
           "hyetra-cli records --records FILE ... turns a station's rainfall record into the P-i-t table\n"
           "(see hyetra-cli records --help).\n"
           "\n"
           "Numbers use the decimal point. All files are written, or on a failure none. Errors go\n"
           "to standard error with a non-zero exit (2 for a bad argument).\n";
}

TCliOptions ParseArguments(const std::vector<std::string> &args, TLanguage localeLanguage)
{
    TCliOptions options;
    // The language is fixed before the walk so that messages about arguments before --lang use it.
    // The --lang branch below sets it again and ends at the same value, because an invalid token
    // there throws.
    options.text.language = NamedLanguage(args, localeLanguage);
    const auto text = [&](const TMessage &message) { return MessageText(message, options.text.language); };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // Each call reads the next argument and moves i onto it, so only options that take a value
        // call it, and only once.
        const auto value = [&]() -> const std::string & { return OptionValue(args, i); };
        // Numbers always use '.' as the decimal point. A conversion failure becomes a UsageError
        // naming the option, e.g. "--T abc" gives "option --T: " followed by the converter's
        // message in the chosen language.
        const auto number = [&]() {
            try {
                return ParseFloat(value(), '.');
            } catch (const ConversionError &e) {
                throw UsageError("option " + arg + ": " + text(e.message()));
            }
        };
        // --help only sets a flag. The remaining arguments and the checks after the loop still
        // run, so a bad argument beside --help still throws. A repeated option overwrites its
        // earlier value.
        if (arg == "--help" || arg == "-h") options.help = true;
        else if (arg == "--model") options.modelFile = value();
        else if (arg == "--formula") options.formulaFile = value();
        else if (arg == "--zone") options.zone = value();
        else if (arg == "--a1") options.a1 = number();
        else if (arg == "--c") options.c = number();
        else if (arg == "--b") options.b = number();
        else if (arg == "--n") options.n = number();
        else if (arg == "--P") {
            try {
                options.returnPeriods = ParseReturnPeriods(value(), '.');
            } catch (const ConversionError &e) {
                throw UsageError("option --P: " + text(e.message()));
            }
        }
        else if (arg == "--step") {
            options.stepMin = number();
            // T is known once the model file is read; here only the sign and finiteness.
            if (const auto problem = StepProblem(*options.stepMin, std::numeric_limits<double>::infinity()))
                throw UsageError("option --step: " + text(*problem));
        }
        else if (arg == "--method") {
            const std::string &token = value();
            options.method = StormMethodFromToken(token);
            if (!options.method)
                throw UsageError("option --method: '" + token + "' is not point, block or end");
        }
        else if (arg == "--unit") {
            const std::string &token = value();
            const auto unit = IntensityUnitFromToken(token);
            if (!unit)
                throw UsageError("option --unit: '" + token + "' is not mm/min, mm/h or L/s/hm2");
            options.text.intensityUnit = *unit;
        }
        else if (arg == "--lang") {
            const std::string &token = value();
            const auto language = LanguageFromToken(token);
            if (!language)
                throw UsageError("option --lang: '" + token + "' is not zh or en");
            options.text.language = *language;
        }
        else if (arg == "--csv-encoding") {
            const std::string &token = value();
            const auto encoding = CsvEncodingFromToken(token);
            if (!encoding)
                throw UsageError("option --csv-encoding: '" + token + "' is not utf-8, utf-8-bom or gb18030");
            options.csvEncoding = *encoding;
        }
        else if (arg == "--swmm-format") {
            const std::string &token = value();
            const auto format = SwmmRainFormatFromToken(token);
            if (!format)
                throw UsageError("option --swmm-format: '" + token + "' is not intensity or volume");
            options.swmmFormat = *format;
        }
        else if (arg == "--T") options.T = number();
        else if (arg == "--r") {
            options.r = number();
            if (const auto problem = PeakRatioProblem(*options.r))
                throw UsageError("option --r: " + text(*problem));
        }
        else if (arg == "--q-form") options.qForm = true;
        else if (arg == "--lg") options.lgLn = 0;
        else if (arg == "--ln") options.lgLn = 1;
        else if (arg == "--calc-by-show") options.calcByShow = true;
        else if (arg == "--summary") options.summary = true;
        else if (arg == "--csv") options.csvFile = value();
        else if (arg == "--picture") options.pictureFile = value();
        else if (arg == "--docx") options.docxFile = value();
        else if (arg == "--book") options.bookFile = value();
        else if (arg == "--swmm") options.swmmFile = value();
        else if (arg == "--series") options.seriesFile = value();
        else if (arg == "--formula-table") options.formulaTableFile = value();
        else if (arg == "--log-log") options.logLog = true;
        else if (arg == "--durations") {
            const std::string &durations = value();
            try {
                options.tableDurations = ParseDurations(durations, '.');
            } catch (const THyetraError &e) {
                throw UsageError("option --durations: " + text(e.message()));
            }
        }
        else if (ParseRainFileArgument(arg, value, options.rainFiles, options.text.language)) {}
        else if (arg == "--precision") {
            long long precision = 0;
            try {
                precision = ParseInteger(value());
            } catch (const ConversionError &e) {
                throw UsageError("option --precision: " + text(e.message()));
            }
            // The range is checked on the long long before the narrowing to int, so e.g.
            // 1000000000000 is rejected rather than cast.
            if (precision < 1 || precision > 99)
                throw UsageError("option --precision must be between 1 and 99");
            options.text.precision = static_cast<int>(precision);
        } else {
            throw UsageError("unknown argument '" + arg + "' (see --help)");
        }
    }
    // Runs after the walk because --durations and --formula-table may come in either order.
    // --durations alone is an error; --formula-table alone gets DefaultTableDurations.
    if (!options.tableDurations.empty() && options.formulaTableFile.empty())
        throw UsageError("option --durations needs --formula-table FILE");
    if (!options.formulaTableFile.empty() && options.tableDurations.empty())
        options.tableDurations = ParseDurations(DefaultTableDurations, '.');
    CheckRainFileOptions(options.rainFiles, options.swmmFile);
    // With --q-form, --a1 is read as Aq, so without --a1 or a formula table it has nothing to act
    // on.
    if (options.qForm && !options.a1 && options.formulaFile.empty())
        throw UsageError("option --q-form needs --a1 (the value Aq, L/(s·hm²)) or --formula");
    // lgLn counts when it holds either 0 or 1, because the test is whether the optional is set, so
    // --lg is rejected beside --formula just as --ln is.
    if (!options.formulaFile.empty() && (options.a1 || options.c || options.b || options.n || options.lgLn))
        throw UsageError("option --formula: the formula's table replaces --a1, --c, --b, --n, --lg and --ln");
    if (!options.pictureFile.empty()) {
        // The extension runs from the last dot. With no dot, find_last_of gives npos, min clamps
        // it to the size and the extension is empty, so the name is rejected. The match ignores
        // case: chart.Png gives .PNG and passes.
        std::string extension = options.pictureFile.substr(std::min(options.pictureFile.size(),
                                                                    options.pictureFile.find_last_of('.')));
        for (char &ch : extension)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (extension != ".BMP" && extension != ".JPG" && extension != ".PNG")
            throw UsageError("--picture needs a file name ending in .bmp, .jpg or .png");
    }
    return options;
}

} // namespace hyetra::cli
