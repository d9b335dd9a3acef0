// hyetra-cli records: station rainfall records to samples, frequency curves, the P–i–t table
// and the measured peak ratio.
#pragma once

#include <optional>
#include <string>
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

// Runs the command; returns the exit code (2 for a bad argument, 1 for any other failure, with
// nothing written).
int RunRecordsCommand(const std::vector<std::string> &args, TLanguage localeLanguage);

} // namespace hyetra::cli
