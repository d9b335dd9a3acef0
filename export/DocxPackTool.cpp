// Build-time tool: zips a folder of readable .docx parts into a .docx.
//   hyetra_docx_pack <output.docx> <parts folder>
// Every XML part must be well-formed, or the build stops here rather than in a user's word
// processor. The archive is the same for the same parts, whatever the clock or the file times.
#include <exception>
#include <filesystem>
#include <iostream>

#include "core/FileIO.h"
#include "export/DocxPack.h"

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: hyetra_docx_pack <output.docx> <parts folder>\n";
        return 2;
    }
    try {
        const fs::path folder = argv[2];
        std::vector<hyetra::TZipEntry> entries;
        for (const auto &item : fs::recursive_directory_iterator(folder)) {
            if (!item.is_regular_file())
                continue;
            const std::string name = item.path().lexically_relative(folder).generic_string();
            entries.push_back({name, hyetra::ReadFileWhole(item.path().string(), hyetra::MaxDocxPartBytes)});
        }
        hyetra::WriteFileWhole(argv[1], hyetra::PackDocxParts(std::move(entries)));
    } catch (const std::exception &error) {
        std::cerr << "hyetra_docx_pack: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
