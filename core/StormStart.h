// The date and time a design storm starts, from which the rain files of network models stamp
// their rows. Standard C++ only; used by the rain-file writers in export/, the options file,
// the command line, the window and the page.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/Messages.h"

namespace hyetra {

// A storm's start, to the second, as a calendar date and time of day (no time zone: the
// models take local times as written).
struct TStormStart {
    std::chrono::sys_seconds time;

    bool operator==(const TStormStart &) const = default;
};

// 2000-01-01 00:00, where a storm starts when no start is given.
TStormStart DefaultStormStart();

// A date and time `secondsAfter` the start, split into what the file formats write.
struct TCalendarStamp {
    int year;
    unsigned month, day, hour, minute, second;
};
TCalendarStamp StampAfter(const TStormStart &start, long long secondsAfter);

// "2024-07-01 00:00" or "2024-07-01 00:00:30": a real date in the years 1900 to 9990 and a
// time of day, blanks allowed around. StormStartInvalid for anything else.
std::optional<TStormStart> ParseStormStart(std::string_view text);
TMessage StormStartProblem(std::string_view text);

// "2024-07-01 00:00", with ":SS" only when the seconds are not 0: how the start is typed, kept
// in options.ini and shown.
std::string StormStartText(const TStormStart &start);

} // namespace hyetra
