// A station record from file to P–i–t table in one call: read (streamed, with progress), take
// the samples, fit the frequency curves, build the table exactly as `hyetra-cli records --pit`
// writes it, and measure the peak ratio r. Used by the window's station-records dialog, which
// runs it off the GUI thread.
#pragma once

#include <optional>
#include <string>

#include "core/FrequencyAnalysis.h"
#include "core/Messages.h"
#include "core/PeakRatio.h"
#include "core/PitTable.h"
#include "core/RainRecordReader.h"
#include "core/RainSamples.h"

namespace hyetra {

struct TRecordsSettings {
    TRecordReadSettings read;
    TSamplingSettings sampling;
    TFrequencySettings frequency;
    TPeakRatioSettings peak;
};

// The first problem of the settings (step, durations), or nothing.
std::optional<TMessage> RecordsSettingsProblem(const TRecordsSettings &settings);

struct TRecordsAnalysis {
    TRecordsSettings settings;        // what it was made with, for the report
    std::string station;
    TRecordSamples samples;           // with every year's missing data
    TFrequencyAnalysis frequencies;   // the curves per duration
    TPitTable pit;                    // i in mm/min, read back from the CSV text the CLI writes
    std::optional<TPeakRatio> peakRatio;
    std::optional<TMessage> peakRatioProblem; // why r could not be measured
};

// Throws TRecordError or FileError for the record, TRecordError for too few years or samples;
// whatever `progress` throws passes through (that is how a caller stops a long read).
TRecordsAnalysis AnalyseRecords(const std::string &path, const TRecordsSettings &settings,
                                const TReadProgress &progress = {});

} // namespace hyetra
