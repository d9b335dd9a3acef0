// hyetra-cli-word.so: the Word table of --docx, with the document engine's libraries.
#include <type_traits>

#include "cli/CliModules.h"
#include "core/TableTexts.h"
#include "export/WordExport.h"

using namespace hyetra;

extern "C" __attribute__((visibility("default"))) void HyetraCliBuildWordTable(const cli::TOutputRequest &request,
                                                                                std::vector<cli::TOutputFile> &files)
{
    const cli::TCliOptions &options = request.options;
    if (!options.docxFile.empty())
        files.push_back(
            {options.docxFile, RainDataDocument(TPointsTable(request.points, options.text)).SaveToBytes()});
}

// The program calls the entry through this type.
static_assert(std::is_same_v<decltype(&HyetraCliBuildWordTable), cli::TBuildOutputs>);
