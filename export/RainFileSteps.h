// What the rain files for network models share (InfoWorks ICM, MIKE, SWMM's own files and its
// project): the step in whole seconds, the rows as written, names per return period and stamps
// in whole minutes for formats that have no seconds. Standard C++ only; used by the writers in
// export/.
//
// Every writer writes one row per step, each a whole step long. A storm whose T is not a
// multiple of the step keeps SWMM's rule: the last, shorter block is written over a whole step
// with the same depth (its intensity scaled by its share of the step), so the depth stays exact
// and the rain ends at the next whole step after T.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/DesignStorm.h"
#include "core/StormStart.h"

namespace hyetra {

class RainFileError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

// The step in whole seconds; nothing when it is not one (0.1234 min).
std::optional<long long> WholeStepSeconds(double stepMin);

// The step in whole seconds; throws RainFileError with SwmmStepNotWholeSeconds otherwise.
long long RainFileStepSeconds(double stepMin);

// A written step's intensity in mm/h: its depth over a whole step.
double StepMmPerHour(const TStormStep &step, double stepMin);

// Appends `value` (>= 0) with at least `width` digits, zeros in front: stamps are written a
// row at a time, and formatted printing would cost more than the numbers themselves.
void AppendZeroPadded(std::string &out, long long value, int width);

// "2024-07-01 00:05", and with `seconds` ":00" after it.
void AppendIsoStamp(std::string &out, const TCalendarStamp &stamp, bool seconds);

// "H:MM", or "H:MM:SS" where the seconds are not 0; hours go past 24.
std::string DurationText(long long seconds);

// "P2", "P2.5" per storm; throws RainFileError (RainFileNameTwice, naming `formatName`) when two
// storms would share a name.
std::vector<std::string> RainFileNames(const std::vector<TDesignStorm> &storms, const std::string &formatName);

// For formats whose stamps stop at minutes: throws RainFileError (RainFileNotWholeMinutes) when
// the start or the step has seconds.
void RequireWholeMinutes(const TStormStart &start, long long stepSeconds, double stepMin,
                         const std::string &formatName);

} // namespace hyetra
