/*
 * Splits a rain record into storm events and finds the wettest fixed-length window inside one
 * event. SplitIntoEvents walks the record once with a TRecordCursor, building one event at a time
 * and counting the dry steps since its last wet step. Those dry steps are added to the event only
 * when another wet step follows, so an event's depths always begin and end with a wet step.
 * LargestWindow then slides a running sum of fixed width over those depths.
 */
#include "core/RainEvents.h"

#include <algorithm>

namespace hyetra {

std::vector<TRainEvent> SplitIntoEvents(const TRainRecord &record, const std::vector<bool> &yearUsed,
                                        std::size_t dryGapSteps)
{
    std::vector<TRainEvent> events;
    TRainEvent current;
    bool inEvent = false;
    std::size_t dryRun = 0; // dry steps since the event's last wet step
    // Keeps the event only if one was started and the year of its first step is flagged; yearUsed
    // needs a flag for every record year. It then resets all state so the next wet step opens a
    // new event.
    const auto close = [&] {
        if (inEvent && yearUsed[current.yearIndex])
            events.push_back(std::move(current));
        current = TRainEvent();
        inEvent = false;
        dryRun = 0;
    };
    std::size_t step = 0;
    for (TRecordCursor cursor(record); !cursor.AtEnd(); cursor.Next(), ++step) {
        const std::int32_t depth = cursor.Depth();
        if (depth == MissingDepth) {
            close();
        } else if (depth == 0) {
            // With dryGapSteps = 3, the steps wet, 0, 0, wet stay one event with depths [d, 0, 0,
            // d], but a third dry step closes it. With 0, the first dry step closes it.
            if (inEvent && ++dryRun >= dryGapSteps)
                close();
        } else {
            if (!inEvent) {
                inEvent = true;
                current.yearIndex = cursor.YearIndex();
                current.firstStep = step;
            }
            // Pending dry steps go in as zeros only now, between two wet steps, so trailing dry
            // steps are never stored.
            current.depthsUm.insert(current.depthsUm.end(), dryRun, 0);
            current.depthsUm.push_back(depth);
            dryRun = 0;
        }
    }
    close();
    return events;
}

TEventWindow LargestWindow(const TRainEvent &event, std::size_t durationSteps)
{
    const std::vector<std::int32_t> &depths = event.depthsUm;
    // Clamped so a short event gives a single window over its whole length.
    const std::size_t span = std::min(durationSteps, depths.size());
    TEventWindow best;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < span; ++i)
        sum += depths[i];
    best.depthUm = sum;
    // Only a strictly greater sum moves the window, so equals keep the earliest. For depths [1, 3,
    // 2] and 2 steps, the sums are 4 at start 0 and 5 at start 1, so start is 1.
    for (std::size_t start = 1; start + span <= depths.size(); ++start) {
        sum += depths[start + span - 1] - depths[start - 1];
        if (sum > best.depthUm) {
            best.depthUm = sum;
            best.start = start;
        }
    }
    const auto first = depths.begin() + static_cast<std::ptrdiff_t>(best.start);
    // The peak is measured from the window's start, not the event's. With empty depths the span is
    // 0 and peakStep stays 0.
    best.peakStep = static_cast<std::size_t>(std::max_element(first, first + static_cast<std::ptrdiff_t>(span)) - first);
    return best;
}

} // namespace hyetra
