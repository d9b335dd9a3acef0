// The design storm's peak ratio r measured from a record: for each duration, the largest storms
// (the events with the largest depth over a window of that duration), the position of each
// storm's wettest step in its window, and the mean. Used by hyetra-cli records.
#pragma once

#include <vector>

#include "core/RainEvents.h"
#include "core/RainRecord.h"

namespace hyetra {

struct TPeakRatioSettings {
    std::vector<int> durationsMin = {60, 120, 180};
    int storms = 20; // the largest storms per duration
};

struct TDurationPeakRatio {
    int durationMin = 0;
    int storms = 0;  // storms found, at most the number asked for
    double r = 0;    // their mean
};

struct TPeakRatio {
    std::vector<TDurationPeakRatio> durations;
    double weightedR = 0; // the durations' r weighted by the duration
};

// A storm's peak position is the middle of its wettest step (the first of equals) from the
// window's start, divided by the duration. Throws TRecordError(RecordNoStorms) for a duration
// without any storm.
TPeakRatio MeasurePeakRatio(const std::vector<TRainEvent> &events, int stepMin, const TPeakRatioSettings &settings);

} // namespace hyetra
