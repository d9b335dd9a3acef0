// The DHI ASCII time series (.txt) of a return-period set, which MIKE+ and MIKE URBAN import (and
// MIKE's tools turn into a .dfs0): one item per return period ("P2"), in one file. Standard C++
// only; used by the window, the command line and the page.
//
// Layout, fields separated by tabs: line 1 the item type, unit and value type per item
// ("Rainfall Intensity[mm/h]:Mean_Step_Accumulated", or with TMikeRainItem::Depth
// "Rainfall Depth[millimeter]:Step_Accumulated", mm per step); line 2 "Time" and the item names;
// then a "yyyy-mm-dd hh:mm:ss" stamp and the items' values per line.
//
// Time stamps: MIKE's accumulated value types give at a stamp the rain of the step that ends
// there, (t − Δ, t]. So the first stamp is the storm's start with 0 (it only bounds the first
// step), the first block is stamped one step later, and the file has one row more than the
// storm has steps. (Instantaneous values would be interpolated between stamps and move the
// peak.) A step that is not whole seconds is refused as for SWMM; a storm whose T is not a
// multiple of the step follows SWMM's rule (RainFileSteps.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DesignStorm.h"
#include "core/StormStart.h"

namespace hyetra {

enum class TMikeRainItem {
    Intensity, // mm/h, mean over the step
    Depth,     // mm fallen in the step
};

// Command-line tokens ("intensity", "depth"); nothing for an unknown token.
std::optional<TMikeRainItem> MikeRainItemFromToken(std::string_view token);

// The whole file (CR LF line ends). Throws RainFileError.
std::string MikeTimeSeriesText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                               const TStormStart &start, TMikeRainItem item);

} // namespace hyetra
