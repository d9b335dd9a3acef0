// hyetra-cli records: station rainfall records to samples, frequency curves, the P–i–t table
// and the measured peak ratio.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Language.h"
#include "core/PeakRatio.h"
#include "core/FrequencyAnalysis.h"
#include "core/RainRecordReader.h"
#include "core/RainSamples.h"

namespace hyetra::cli {

struct TRecordsOptions {
    std::string recordsPath;
    TRecordReadSettings read;
    TSamplingSettings sampling;
    TFrequencySettings pit;
    TPeakRatioSettings peak;
    bool peakRatio = false; // print r
    bool progress = false;  // a progress line on standard error
    bool help = false;
    std::string maximaFile, pitFile;
    TLanguage language = TLanguage::Chinese;
};

// The arguments after "records". Throws UsageError naming the offending argument.
TRecordsOptions ParseRecordsArguments(const std::vector<std::string> &args, TLanguage localeLanguage);

std::string RecordsUsageText();

// How many values follow `arg` when it is one of the options that describe a record and its
// analysis (every option of records but --records' outputs --maxima and --pit, --lang and
// --help), nothing otherwise. hyetra-cli fit --records takes these.
std::optional<int> RecordsAnalysisOptionValues(std::string_view arg);

// The chain from the record to the P–i–t table, as records runs it.
struct TRecordsRun {
    std::string station;
    TRecordSamples samples;
    TFrequencyAnalysis analysis;
    std::optional<TPeakRatio> peakRatio; // with --peak-ratio
    std::string summary;                 // the printed years, curves and r
};

// Reads the record (a progress line on standard error with --progress) and runs the chain.
// Throws what the reader and the analysis throw.
TRecordsRun RunRecordsChain(const TRecordsOptions &options);

// Runs the command; returns the exit code (2 for a bad argument, 1 for any other failure, with
// nothing written).
int RunRecordsCommand(const std::vector<std::string> &args, TLanguage localeLanguage);

} // namespace hyetra::cli
