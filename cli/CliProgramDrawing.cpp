// hyetra-cli-drawing: hyetra-cli with Qt and the document engine, for every file.
#include "cli/CliHelperPrograms.h"

namespace hyetra::cli {

const TProgramOutputs ProgramOutputs{TOutputLibraries::Drawing, BuildWordTable, BuildDrawings, BuildFitReport};

} // namespace hyetra::cli
