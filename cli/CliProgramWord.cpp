// hyetra-cli-word: hyetra-cli with the document engine, for the Word table.
#include "cli/CliHelperPrograms.h"

namespace hyetra::cli {

const TProgramOutputs ProgramOutputs{TOutputLibraries::Word, BuildWordTable, nullptr, nullptr};

} // namespace hyetra::cli
