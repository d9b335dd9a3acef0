/*
 * Checks the settings, then reads the record, takes the samples, fits the curves and builds the
 * P–i–t table, and measures the peak ratio last from the events of the years the sampling kept.
 * Only the peak-ratio step may fail without failing the whole analysis.
 */
#include "core/RecordsAnalysis.h"

namespace hyetra {

std::optional<TMessage> RecordsSettingsProblem(const TRecordsSettings &settings)
{
    if (auto problem = RecordReadSettingsProblem(settings.read))
        return problem;
    if (auto problem = SamplingSettingsProblem(settings.sampling, settings.read.stepMin))
        return problem;
    // The peak-ratio durations must meet the same step rules as the sampling durations, so they
    // are checked through settings that differ only in their durations.
    TSamplingSettings peak;
    peak.durationsMin = settings.peak.durationsMin;
    return SamplingSettingsProblem(peak, settings.read.stepMin);
}

TRecordsAnalysis AnalyseRecords(const std::string &path, const TRecordsSettings &settings, const TReadProgress &progress)
{
    if (const auto problem = RecordsSettingsProblem(settings))
        throw TRecordError(*problem);
    const TRainRecord record = ReadRainRecord(path, settings.read, progress);
    TRecordsAnalysis analysis;
    analysis.settings = settings;
    analysis.station = record.station;
    analysis.samples = SampleRecord(record, settings.sampling);
    analysis.frequencies = AnalyseFrequencies(analysis.samples, settings.frequency);
    // Through the same text as the CLI's --pit file, so that both give the same table to the fit.
    analysis.pit = ParsePitTableText(PitCsvText(analysis.frequencies), TPitValues::Intensity, path);
    try {
        // The events come from the sample's own year coverage, so r is measured over the same
        // years as the table.
        const std::vector<TRainEvent> events =
            EventsOfUsedYears(record, analysis.samples.years, settings.sampling.dryGapMin);
        analysis.peakRatio = MeasurePeakRatio(events, record.stepMin, settings.peak);
    } catch (const TRecordError &e) {
        // The table stands without r.
        analysis.peakRatioProblem = e.message();
    }
    return analysis;
}

} // namespace hyetra
