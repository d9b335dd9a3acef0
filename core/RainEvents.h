// Storm events of a record: wet steps split apart by dry stretches of at least a given length,
// or by a missing step. Used by the multiple-sample method (RainSamples) and the peak ratio
// (PeakRatio).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/RainRecord.h"

namespace hyetra {

struct TRainEvent {
    std::size_t yearIndex = 0;          // the record's year of its first step
    std::size_t firstStep = 0;          // counted from the record's first step
    std::vector<std::int32_t> depthsUm; // from its first wet step to its last (micrometres)
};

// The events that start in a year marked in `yearUsed` (one flag per record year), in time order.
std::vector<TRainEvent> SplitIntoEvents(const TRainRecord &record, const std::vector<bool> &yearUsed,
                                        std::size_t dryGapSteps);

// The window of `durationSteps` steps with the largest depth among those that start within the
// event, the earliest of equals; an event shorter than the window fills it from its start.
struct TEventWindow {
    std::int64_t depthUm = 0;
    std::size_t start = 0;    // steps from the event's first step
    std::size_t peakStep = 0; // the window's wettest step (the first of equals), steps from the window's start
};
TEventWindow LargestWindow(const TRainEvent &event, std::size_t durationSteps);

} // namespace hyetra
