// The InfoWorks ICM rainfall event file (.csv) of a return-period set: one profile per return
// period ("P2"), intensities in mm/hr, in one file. Standard C++ only; used by the window, the
// command line and the page.
//
// Layout: keyword rows each followed by their values: the header "!Version=2,type=RED,
// charset=UTF8", FILECONT/TITLE, UserSettings (mm/hr and the date order yyyy-mm-dd hh:mm, always
// written: without it ICM reads the values in the user's display units), G_START/G_TS/
// G_NPROFILES, L_PTITLE with a profile name a row, then P_DATETIME and a row per step.
//
// Time stamps: the value at a stamp covers the step that starts there, so the first block is
// stamped at the storm's start and a last row of zeros at its end closes the rain. ICM's dates
// stop at minutes: a start or a step with seconds is refused (RainFileNotWholeMinutes). A step
// that is not whole seconds is refused as for SWMM; a storm whose T is not a multiple of the
// step follows SWMM's rule (RainFileSteps.h).
#pragma once

#include <string>
#include <vector>

#include "core/DesignStorm.h"
#include "core/StormStart.h"

namespace hyetra {

// The whole file (CR LF line ends). Throws RainFileError.
std::string IcmRainfallEventText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                                 const TStormStart &start);

} // namespace hyetra
