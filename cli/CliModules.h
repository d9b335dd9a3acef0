// The files of hyetra-cli that need large libraries are built in modules of their own, beside
// the program, which it loads only when one of those files is asked for, so that runs that
// write only texts start with the C++ runtime alone:
// - hyetra-cli-drawing.so (Qt): the chart picture, the calculation book and fit's compilation
//   report;
// - hyetra-cli-word.so (libzip, pugixml): the Word table.
#pragma once

#include "cli/CliOptions.h"
#include "core/DesignStorm.h"
#include "core/Hyetograph.h"
#include "core/IntensityTable.h"
#include "core/RainModel.h"
#include "export/CompilationReport.h"

#include <string>
#include <vector>

namespace hyetra::cli {

struct TOutputFile {
    std::string path;
    std::string bytes;
};

// What the files show. `model` and `points` are the storm shown (the first of a set): the
// picture and the Word table are its. The book is the design-storm book of every storm when the
// settings need it (NeedsDesignStormBook). Qt takes argc and argv.
struct TOutputRequest {
    const TCliOptions &options;
    const TExpressionObject &model;
    const TDesignStormSettings &settings;
    const std::vector<TDesignStorm> &storms;
    const TRainfallPoints &points;
    const std::vector<TIntensityTableRow> &intensityRows; // --formula-table's, which the book adds
    int argc;
    char **argv;
};

// A module's entry point: appends the bytes of the files it builds that the options ask for,
// with their paths, to `files`; nothing is written.
using TBuildOutputs = void (*)(const TOutputRequest &request, std::vector<TOutputFile> &files);

inline constexpr const char *DrawingModule = "hyetra-cli-drawing.so";
inline constexpr const char *DrawingEntry = "HyetraCliBuildDrawings"; // --picture, --book
inline constexpr const char *WordModule = "hyetra-cli-word.so";
inline constexpr const char *WordEntry = "HyetraCliBuildWordTable";   // --docx

// fit --report FILE.docx: the compilation report of a fit, its charts drawn by the module (the
// records' frequency charts too, which `records` leaves empty).
struct TFitReportRequest {
    const TPitTable &table;
    const TFitRequest &request;
    const TFormulaCompilation &compilation;
    std::string source;
    TLanguage language;
    const TCompilationRecords *records; // when the table came from station records
    int argc;
    char **argv;
};

// The entry that builds the report's .docx bytes.
using TBuildFitReport = std::string (*)(const TFitReportRequest &request);
inline constexpr const char *FitReportEntry = "HyetraCliBuildFitReport";

// The report, built by the drawing module. Throws std::runtime_error naming a module that cannot
// be loaded, and what the document engine throws.
std::string BuildFitReportDocx(const TFitReportRequest &request);

// The files of --docx, --picture and --book that the request asks for, built by their modules
// (no module is loaded for none). Throws std::runtime_error naming a module that cannot be loaded.
std::vector<TOutputFile> BuildModuleOutputs(const TOutputRequest &request);

} // namespace hyetra::cli
