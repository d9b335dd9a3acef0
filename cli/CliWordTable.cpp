// The Word table of --docx, with the document engine's libraries (hyetra-cli-word and
// hyetra-cli-drawing).
#include "cli/CliHelperPrograms.h"
#include "core/TableTexts.h"
#include "export/WordExport.h"

namespace hyetra::cli {

void BuildWordTable(const TOutputRequest &request, std::vector<TOutputFile> &files)
{
    const TCliOptions &options = request.options;
    if (!options.docxFile.empty())
        files.push_back(
            {options.docxFile, RainDataDocument(TPointsTable(request.points, options.text)).SaveToBytes()});
}

} // namespace hyetra::cli
