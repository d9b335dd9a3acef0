/*
 * For each asked duration, takes every event's deepest window of that many steps, keeps the
 * deepest storms, and averages where each one's peak step falls in its window. The per-duration
 * ratios are then averaged with the durations as weights. LargestWindow supplies each window's
 * depth and peak step.
 */
#include "core/PeakRatio.h"

#include <algorithm>
#include <string>

#include "core/RainRecordReader.h"

namespace hyetra {

TPeakRatio MeasurePeakRatio(const std::vector<TRainEvent> &events, int stepMin, const TPeakRatioSettings &settings)
{
    TPeakRatio result;
    double weighted = 0, weights = 0;
    for (const int duration : settings.durationsMin) {
        // Integer division: 90 min at a 20 min step gives a 4-step window.
        const std::size_t width = static_cast<std::size_t>(duration / stepMin);
        std::vector<TEventWindow> windows;
        for (const TRainEvent &event : events)
            windows.push_back(LargestWindow(event, width));
        // The largest first; among equals the earlier storm.
        std::stable_sort(windows.begin(), windows.end(),
                         [](const TEventWindow &a, const TEventWindow &b) { return a.depthUm > b.depthUm; });
        // A negative storms setting counts as zero and then throws as an empty record does.
        const std::size_t count = std::min(windows.size(), static_cast<std::size_t>(std::max(0, settings.storms)));
        if (count == 0)
            throw TRecordError({TMessageId::RecordNoStorms, {std::to_string(duration)}});
        double sum = 0;
        for (std::size_t i = 0; i < count; ++i)
            sum += (static_cast<double>(windows[i].peakStep) + 0.5) / static_cast<double>(width);
        const double r = sum / static_cast<double>(count);
        result.durations.push_back({duration, static_cast<int>(count), r});
        // r 0.4 at 60 min and 0.5 at 120 min weigh to (24+60)/180 ≈ 0.467.
        weighted += duration * r;
        weights += duration;
    }
    // With no durations asked for, weightedR is 0.
    result.weightedR = weights > 0 ? weighted / weights : 0;
    return result;
}

} // namespace hyetra
