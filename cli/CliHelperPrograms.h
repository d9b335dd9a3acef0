// The files of hyetra-cli that need large libraries come from helper programs beside it, so that
// hyetra-cli itself links neither Qt nor the document engine and carries its C++ runtime
// statically, starting about as fast as a program can:
// - hyetra-cli-word (libzip, pugixml): the Word table (--docx);
// - hyetra-cli-drawing (Qt as well): the chart picture (--picture), the calculation book
//   (--book) and fit's compilation report (--report FILE.docx), and the Word table beside them.
// Each helper is hyetra-cli built again from the same sources with those libraries linked in. A
// run that asks for such a file is handed to its helper whole, once the options are read and
// before anything else is read or written: the helper takes the process over (execv, the same
// arguments), so the output, the messages, the exit code and the rule that all files are written
// or none stay one program's. Sending computed data through a pipe instead would need a format
// for every request, and two processes to share one run's failures.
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

// fit --report FILE.docx: the compilation report of a fit, its charts drawn here (the records'
// frequency charts too, which `records` leaves empty).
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

// The builders: each appends the bytes of the files it builds that the options ask for, with
// their paths, to `files`; nothing is written. The report's builder returns its .docx bytes.
using TBuildOutputs = void (*)(const TOutputRequest &request, std::vector<TOutputFile> &files);
using TBuildFitReport = std::string (*)(const TFitReportRequest &request);
void BuildWordTable(const TOutputRequest &request, std::vector<TOutputFile> &files); // CliWordTable.cpp
void BuildDrawings(const TOutputRequest &request, std::vector<TOutputFile> &files);  // CliDrawing.cpp
std::string BuildFitReport(const TFitReportRequest &request);                        // CliDrawing.cpp

// The libraries that a run's files need; a program that links one level builds the files of
// the levels below it too.
enum class TOutputLibraries { None, Word, Drawing };

TOutputLibraries OutputLibrariesOf(const TCliOptions &options);

// What a program links and the builders it has (none above its level). Each of the three
// programs defines its own: CliProgramPlain.cpp, CliProgramWord.cpp, CliProgramDrawing.cpp.
struct TProgramOutputs {
    TOutputLibraries links;
    TBuildOutputs wordTable;
    TBuildOutputs drawings;
    TBuildFitReport fitReport;
};
extern const TProgramOutputs ProgramOutputs;

// Returns when this program links what `needed` names. Otherwise runs the helper program that
// does in this one's place, with the same arguments, and does not return. Throws
// std::runtime_error naming a helper that is missing or cannot be run.
void RunWhereLinked(TOutputLibraries needed, char **argv);

// The files of --docx, --picture and --book that the request asks for, once
// RunWhereLinked(OutputLibrariesOf(request.options), ...) has returned.
std::vector<TOutputFile> BuildLibraryOutputs(const TOutputRequest &request);

// The report's .docx bytes, once RunWhereLinked(TOutputLibraries::Drawing, ...) has returned.
std::string BuildFitReportDocx(const TFitReportRequest &request);

} // namespace hyetra::cli
