// The files of hyetra-cli that need Qt: the chart picture, the Word table and the book.
#pragma once

#include "cli/CliOptions.h"
#include "core/Hyetograph.h"
#include "core/RainModel.h"

namespace hyetra::cli {

// Writes whatever of --picture, --docx and --book the options ask for. Rendering needs no
// display: without one the offscreen platform is used.
void WriteDocuments(const TCliOptions &options, const TExpressionObject &model,
                    const TRainfallPoints &points, int argc, char **argv);

} // namespace hyetra::cli
