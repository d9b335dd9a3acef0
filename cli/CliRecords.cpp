/*
 * Runs the records command: reads a station's rainfall record, samples it per duration, fits
 * frequency curves and prints a summary of years, curves and (optionally) the peak ratio r.
 * ParseRecordsArguments turns the arguments into TRecordsOptions, checking option pairs only after
 * all are read. RunRecordsChain runs read → SampleRecord → AnalyseFrequencies → summary text, and
 * FitCommand.cpp reuses both it and the parser for fit --records. RunRecordsCommand builds every
 * output text first, hands the requested files to WriteFilesWhole together, and prints the summary
 * only after that. Bad arguments exit with 2 and other failures with 1.
 */
#include "cli/CliRecords.h"

#include <cstdio>
#include <exception>

#include "cli/CliOptions.h"
#include "core/FileIO.h"
#include "core/Messages.h"
#include "core/Numbers.h"

namespace hyetra::cli {

namespace {

// Splits a comma-separated list of whole minutes and keeps the given order. Each item must parse
// as an integer from 1 to 1440 and appear once. For example, "5,10,5" fails on the third item as
// "given twice", and "0" fails the range check. Conversion errors are rethrown as UsageError
// naming `option`, in `language`.
std::vector<int> ParseMinutesList(const std::string &option, const std::string &text, TLanguage language)
{
    std::vector<int> values;
    std::size_t at = 0;
    for (;;) {
        // When no comma remains, substr takes the rest of the text. For "5,10": at=0 gives comma=1
        // and item "5"; then at=2 gives npos and item "10", and the loop returns.
        const std::size_t comma = text.find(',', at);
        const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        long long value = 0;
        try {
            value = ParseInteger(item);
        } catch (const ConversionError &e) {
            throw UsageError("option " + option + ": " + MessageText(e.message(), language));
        }
        if (value <= 0 || value > 1440)
            throw UsageError("option " + option + ": " + item + " is not a duration between 1 and 1440 min");
        // A linear scan over the values kept so far catches repeats.
        for (const int earlier : values)
            if (earlier == value)
                throw UsageError("option " + option + ": the duration " + item + " is given twice");
        values.push_back(static_cast<int>(value));
        if (comma == std::string::npos)
            return values;
        at = comma + 1;
    }
}

// Builds the printed summary with CRLF line ends, in Chinese or English depending on
// options.language. The year span comes from the record's first and last year entries, and the
// count used from samples.yearsUsed. A per-year coverage table follows, then the chosen
// distribution, each tried distribution's mean relative error, and one parameter row per duration.
std::string SummaryText(const TRainRecord &record, const TRecordSamples &samples, const TFrequencyAnalysis &table,
                        const TRecordsOptions &options)
{
    const bool zh = options.language == TLanguage::Chinese;
    std::string out;
    out += (zh ? "站点：" : "Station: ") + record.station + "\r\n";
    out += (zh ? "年份：" : "Years: ") + std::to_string(record.years.front().year) + "–" +
           std::to_string(record.years.back().year) + (zh ? "，采用" : ", used ") + std::to_string(samples.yearsUsed) +
           (zh ? "年" : "") + "\r\n";
    out += zh ? "年份,缺测(min),缺测(%),采用\r\n" : "year,missing (min),missing (%),used\r\n";
    for (const TYearCoverage &year : samples.years)
        out += std::to_string(year.year) + "," + std::to_string(year.missingMinutes) + "," +
               FormatFixed(year.missingPercent, 2) + "," + (year.used ? (zh ? "是" : "yes") : (zh ? "否" : "no")) + "\r\n";
    out += (zh ? "线型：" : "Distribution: ") + std::string(DistributionToken(table.distribution));
    // The note appears only when options.pit.distribution is empty, meaning the analysis chose the
    // distribution itself. This is the case with --distribution best or with no --distribution.
    out += options.pit.distribution ? "" : (zh ? "（拟合误差最小）" : " (least fitting error)");
    out += "\r\n";
    // tried and meanRelativeError are indexed in parallel. The error is stored as a fraction, so
    // 0.0312 prints as "3.12 %".
    for (std::size_t t = 0; t < table.tried.size(); ++t)
        out += (zh ? "  平均相对误差 " : "  mean relative error ") + std::string(DistributionToken(table.tried[t])) +
               ": " + FormatFixed(100 * table.meanRelativeError[t], 2) + " %\r\n";
    out += zh ? "历时(min),样本数,均值(mm),Cv,Cs,位置(mm),尺度(mm),均方根误差(mm)\r\n"
              : "duration (min),n,mean (mm),Cv,Cs,location (mm),scale (mm),rms error (mm)\r\n";
    for (std::size_t d = 0; d < table.durationsMin.size(); ++d) {
        const TFrequencyCurve &curve = ChosenCurve(table, d);
        // A Pearson III row shows the curve's own mean, Cv and Cs and leaves location and scale
        // empty. Other distributions show the sample moments plus location and scale. The empty
        // cells keep every row at eight columns.
        const bool pearson = curve.distribution == TDistribution::PearsonIII;
        out += std::to_string(table.durationsMin[d]) + "," + std::to_string(DurationSample(samples, d).size()) + "," +
               FormatFixed(pearson ? curve.mean : curve.moments.mean, 3) + "," +
               FormatFixed(pearson ? curve.cv : curve.moments.cv, 4) + "," +
               FormatFixed(pearson ? curve.cs : curve.moments.cs, 4) + "," + (pearson ? "" : FormatFixed(curve.location, 3)) +
               "," + (pearson ? "" : FormatFixed(curve.scale, 3)) + "," + FormatFixed(curve.rmsErrorMm, 3) + "\r\n";
    }
    return out;
}

// One row per duration with its storm count and r to four decimals. A final duration-weighted row
// leaves the storms cell empty.
std::string PeakRatioText(const TPeakRatio &ratio, TLanguage language)
{
    const bool zh = language == TLanguage::Chinese;
    std::string out = zh ? "历时(min),场次,r\r\n" : "duration (min),storms,r\r\n";
    for (const TDurationPeakRatio &d : ratio.durations)
        out += std::to_string(d.durationMin) + "," + std::to_string(d.storms) + "," + FormatFixed(d.r, 4) + "\r\n";
    out += std::string(zh ? "历时加权" : "duration-weighted") + ",," + FormatFixed(ratio.weightedR, 4) + "\r\n";
    return out;
}

} // namespace

std::string RecordsUsageText()
{
    return "Usage: hyetra-cli records --records FILE|FOLDER [options]\n"
           "Reads a station's rainfall record, takes the samples per duration, fits frequency curves\n"
           "and writes the P-i-t table (i in mm/min) for P = 2, 3, 5, 10, 20, 30, 50, 100 years (and 1\n"
           "with multiple samples). Prints the years with their missing data and the curves' parameters.\n"
           "\n"
           "Records: CSV lines time,depth_mm (2024-07-01 00:05 or 2024-07-01T00:05:00, the step's\n"
           "start; a header line allowed; an empty or absent step is missing), or SWMM's user-prepared\n"
           "layout 'station year month day hour minute value' (a step not listed is dry); a folder\n"
           "holds such files, one per year, read in the order of their names.\n"
           "\n"
           "  --records PATH        the record file or folder\n"
           "  --step-min 1|5        the record's step (minutes; default 1)\n"
           "  --units mm|0.1mm      the unit of the record's values (default mm)\n"
           "  --durations LIST      durations in minutes (default 5,10,15,20,30,45,60,90,120,150,180;\n"
           "                        up to 1440), multiples of the step\n"
           "  --missing-max PCT     leave out years missing more than PCT % (default 5)\n"
           "  --samples annual|multiple\n"
           "                        annual maxima (default) or multiple samples per year: the storm\n"
           "                        events' largest depths pooled, the k·N largest kept\n"
           "  --per-year K          k of the multiple samples (default 4)\n"
           "  --dry-gap MIN         the dry stretch that splits storm events (default 120)\n"
           "  --distribution D      pearson3, gumbel, exponential or best (default: the least mean\n"
           "                        relative fitting error among pearson3 and gumbel, and exponential\n"
           "                        with multiple samples)\n"
           "  --cs-ratio X|free     Pearson III with Cs = X·Cv (default 3.5) or Cs fitted freely\n"
           "  --maxima FILE         write the samples: year (or rank),5,10,... with depths in mm\n"
           "  --pit FILE            write the P-i-t table: P,5,10,... with i in mm/min\n"
           "  --peak-ratio          print the peak ratio r per duration and the duration-weighted mean\n"
           "  --peak-durations LIST durations of the peak ratio (default 60,120,180)\n"
           "  --storms N            the largest storms per duration for r (default 20)\n"
           "  --progress            show the reading's progress on standard error\n"
           "  --lang zh|en          language of the printed tables and the messages\n"
           "  --help                show this text\n"
           "\n"
           "All files are written, or on a failure none. A malformed line is named by file and line.\n";
}

// The language is taken from all the arguments before the loop, so messages raised inside the loop
// already use it. The lambdas capture i by reference, so each reads the value of the argument
// being handled. Cross-option rules (step multiples, at least 3 durations) are checked after the
// loop, so options may come in any order. For example, --durations 12 followed by --step-min 5
// still fails.
TRecordsOptions ParseRecordsArguments(const std::vector<std::string> &args, TLanguage localeLanguage)
{
    TRecordsOptions options;
    options.language = NamedLanguage(args, localeLanguage);
    const auto text = [&](const TMessage &message) { return MessageText(message, options.language); };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const auto value = [&]() -> const std::string & { return OptionValue(args, i); };
        // Reads the option's value as a decimal with '.' as separator. A conversion error becomes
        // a UsageError naming the option.
        const auto number = [&]() {
            try {
                return ParseFloat(value(), '.');
            } catch (const ConversionError &e) {
                throw UsageError("option " + arg + ": " + text(e.message()));
            }
        };
        // Reads an integer in the inclusive range [lowest, highest], checked before the cast to
        // int. For example, --per-year 25 fails as "25 is not between 1 and 20".
        const auto whole = [&](long long lowest, long long highest) {
            long long n = 0;
            const std::string &item = value();
            try {
                n = ParseInteger(item);
            } catch (const ConversionError &e) {
                throw UsageError("option " + arg + ": " + text(e.message()));
            }
            if (n < lowest || n > highest)
                throw UsageError("option " + arg + ": " + item + " is not between " + std::to_string(lowest) +
                                 " and " + std::to_string(highest));
            return static_cast<int>(n);
        };
        if (arg == "--help" || arg == "-h") options.help = true;
        else if (arg == "--records") options.recordsPath = value();
        else if (arg == "--step-min") {
            const std::string &token = value();
            // Only the exact tokens "1" and "5" are accepted, so "01" or "5.0" are rejected.
            if (token != "1" && token != "5")
                throw UsageError("option --step-min: '" + token + "' is not 1 or 5");
            options.read.stepMin = token == "1" ? 1 : 5;
        }
        else if (arg == "--units") {
            const std::string &token = value();
            if (token != "mm" && token != "0.1mm")
                throw UsageError("option --units: '" + token + "' is not mm or 0.1mm");
            options.read.unit = token == "mm" ? TRecordUnit::Mm : TRecordUnit::TenthMm;
        }
        else if (arg == "--durations") options.sampling.durationsMin = ParseMinutesList(arg, value(), options.language);
        else if (arg == "--peak-durations") options.peak.durationsMin = ParseMinutesList(arg, value(), options.language);
        else if (arg == "--missing-max") {
            const double percent = number();
            // The test is written negated so that a NaN fails it too.
            if (!(percent >= 0 && percent <= 100))
                throw UsageError("option --missing-max: " + FormatGeneral(percent) + " is not between 0 and 100");
            options.sampling.missingLimitPercent = percent;
        }
        else if (arg == "--samples") {
            const std::string &token = value();
            if (token != "annual" && token != "multiple")
                throw UsageError("option --samples: '" + token + "' is not annual or multiple");
            options.sampling.method = token == "annual" ? TSamplingMethod::AnnualMaxima : TSamplingMethod::MultipleSamples;
        }
        else if (arg == "--per-year") options.sampling.samplesPerYear = whole(1, 20);
        else if (arg == "--dry-gap") options.sampling.dryGapMin = whole(1, 1440);
        else if (arg == "--storms") options.peak.storms = whole(1, 1000);
        else if (arg == "--distribution") {
            const std::string &token = value();
            // "best" leaves the distribution empty, and a later --distribution best clears an
            // earlier named one.
            const auto distribution = DistributionFromToken(token);
            if (!distribution && token != "best")
                throw UsageError("option --distribution: '" + token + "' is not pearson3, gumbel, exponential or best");
            options.pit.distribution = distribution;
        }
        else if (arg == "--cs-ratio") {
            // --cs-ratio peeks at the next argument: "free" is consumed here by ++i and clears
            // csOverCv, so Cs is fitted freely. Anything else is read as a number in (0, 10].
            if (i + 1 < args.size() && args[i + 1] == "free") {
                options.pit.skew.csOverCv.reset();
                ++i;
            } else {
                const double ratio = number();
                if (!(ratio > 0 && ratio <= 10))
                    throw UsageError("option --cs-ratio: " + FormatGeneral(ratio) + " is not free or between 0 and 10");
                options.pit.skew.csOverCv = ratio;
            }
        }
        else if (arg == "--maxima") options.maximaFile = value();
        else if (arg == "--pit") options.pitFile = value();
        else if (arg == "--peak-ratio") options.peakRatio = true;
        else if (arg == "--progress") options.progress = true;
        else if (arg == "--lang") {
            const std::string &token = value();
            if (!LanguageFromToken(token))
                throw UsageError("option --lang: '" + token + "' is not zh or en");
        } else {
            // Any argument not matched above is rejected, including a stray value.
            throw UsageError("unknown argument '" + arg + "' (see hyetra-cli records --help)");
        }
    }
    // Help returns before the required-option checks, so --help works without --records.
    if (options.help)
        return options;
    if (options.recordsPath.empty())
        throw UsageError("records: --records FILE|FOLDER is needed (see hyetra-cli records --help)");
    // Both duration lists must be multiples of the record step; for example, a duration of 12 with
    // --step-min 5 fails. The pointer comparison picks which option the message names.
    for (const std::vector<int> *list : {&options.sampling.durationsMin, &options.peak.durationsMin})
        for (const int duration : *list)
            if (duration % options.read.stepMin != 0)
                throw UsageError(std::string(list == &options.peak.durationsMin ? "option --peak-durations: "
                                                                                 : "option --durations: ") +
                                 text({TMessageId::RecordDurationInvalid,
                                       {std::to_string(duration), std::to_string(options.read.stepMin)}}));
    // The P–i–t table needs at least three durations; the default list has eleven.
    if (options.sampling.durationsMin.size() < 3)
        throw UsageError("option --durations: a P-i-t table needs at least 3 durations");
    return options;
}

// Tells fit which of its arguments belong to records and how many values each takes. --cs-ratio
// counts one value, which may be "free". --maxima, --pit, --lang and --help are not listed, so
// fit's own --pit is free to mean the input table.
std::optional<int> RecordsAnalysisOptionValues(std::string_view arg)
{
    for (const char *option : {"--records", "--step-min", "--units", "--durations", "--peak-durations", "--missing-max",
                               "--samples", "--per-year", "--dry-gap", "--storms", "--distribution", "--cs-ratio"})
        if (arg == option)
            return 1;
    if (arg == "--peak-ratio" || arg == "--progress")
        return 0;
    return std::nullopt;
}

TRecordsRun RunRecordsChain(const TRecordsOptions &options)
{
    bool progressShown = false;
    int lastPercent = -1;
    // Prints only when the whole percent changes, with a carriage return so each update overwrites
    // the same stderr line. A zero total reports 100.
    const TReadProgress progress = [&](std::uint64_t done, std::uint64_t total) {
        const int percent = total ? static_cast<int>(100 * done / total) : 100;
        if (percent != lastPercent) {
            std::fprintf(stderr, "\rreading %s: %3d %%", options.recordsPath.c_str(), percent);
            std::fflush(stderr);
            lastPercent = percent;
            progressShown = true;
        }
    };
    // The progress line ends before anything else is printed, a failure's message included.
    struct TLineEnd {
        bool &shown;
        // Runs whenever the function is left, including by an exception from ReadRainRecord or the
        // analysis. The newline is therefore written before the caller's catch prints its message.
        ~TLineEnd()
        {
            if (shown)
                std::fputs("\n", stderr);
        }
    } lineEnd{progressShown};
    const TRainRecord record =
        ReadRainRecord(options.recordsPath, options.read, options.progress ? progress : TReadProgress());
    TRecordsRun run;
    run.station = record.station;
    // Order matters: the analysis uses the samples, and the summary needs the record, samples and
    // analysis.
    run.samples = SampleRecord(record, options.sampling);
    run.analysis = AnalyseFrequencies(run.samples, options.pit);
    run.summary = SummaryText(record, run.samples, run.analysis, options);
    if (options.peakRatio) {
        // Only the years the sampling used supply storm events, split by the same dry gap as the
        // sampling.
        const std::vector<TRainEvent> events = EventsOfUsedYears(record, run.samples.years, options.sampling.dryGapMin);
        run.peakRatio = MeasurePeakRatio(events, record.stepMin, options.peak);
        run.summary += PeakRatioText(*run.peakRatio, options.language);
    }
    return run;
}

// language starts as the locale's, so a THyetraError message is localized even before options
// exist. It is replaced once parsing succeeds.
int RunRecordsCommand(const std::vector<std::string> &args, TLanguage localeLanguage)
{
    TLanguage language = localeLanguage;
    try {
        const TRecordsOptions options = ParseRecordsArguments(args, localeLanguage);
        language = options.language;
        if (options.help) {
            std::fputs(RecordsUsageText().c_str(), stdout);
            return 0;
        }
        const TRecordsRun run = RunRecordsChain(options);

        // Everything is computed before any file is written, and then all are written or none.
        const std::string maxima = SamplesCsvText(run.samples);
        const std::string pit = PitCsvText(run.analysis);
        std::vector<TFileWrite> writes;
        if (!options.maximaFile.empty())
            writes.push_back({options.maximaFile, maxima});
        if (!options.pitFile.empty())
            writes.push_back({options.pitFile, pit});
        // Files are written before the summary is printed. A write failure therefore throws to the
        // catches below, and nothing reaches stdout.
        WriteFilesWhole(writes);
        // A failed write or flush of stdout exits with 1, although any requested files are already
        // on disk by then.
        if (std::fwrite(run.summary.data(), 1, run.summary.size(), stdout) != run.summary.size() ||
            std::fflush(stdout) != 0) {
            std::fputs("hyetra-cli: cannot write to standard output\n", stderr);
            return 1;
        }
        return 0;
    } catch (const UsageError &e) {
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

} // namespace hyetra::cli
