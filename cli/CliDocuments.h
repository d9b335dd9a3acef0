// The files of hyetra-cli that need Qt: the chart picture, the Word table and the book.
#pragma once

#include "cli/CliOptions.h"
#include "core/DesignStorm.h"
#include "core/Hyetograph.h"
#include "core/RainModel.h"

#include <string>
#include <vector>

namespace hyetra::cli {

struct TOutputFile {
    std::string path;
    std::string bytes;
};

// The bytes of whatever of --picture, --docx and --book the options ask for, with their
// paths; nothing is written here. `model` and `points` are the storm shown (the first of a
// set): the picture and the Word table are its. The book is the design-storm book of every
// storm when the settings need it (NeedsDesignStormBook). Rendering needs no display: without
// one the offscreen platform is used.
std::vector<TOutputFile> BuildDocuments(const TCliOptions &options, const TExpressionObject &model,
                                        const TDesignStormSettings &settings,
                                        const std::vector<TDesignStorm> &storms, const TRainfallPoints &points,
                                        int argc, char **argv);

} // namespace hyetra::cli
