// hyetra-cli itself: no builders; runs that ask for a Word table, a picture, a book or a Word
// report go to a helper program (CliHelperPrograms.h).
#include "cli/CliHelperPrograms.h"

namespace hyetra::cli {

const TProgramOutputs ProgramOutputs{TOutputLibraries::None, nullptr, nullptr, nullptr};

} // namespace hyetra::cli
