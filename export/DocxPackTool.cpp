// Build-time tool: zips a folder of readable .docx parts into a .docx.
//   hyetra_docx_pack <output.docx> <parts folder>
// Every XML part must be well-formed, or the build stops here rather than in a user's word
// processor. The archive is the same for the same parts, whatever the clock or the file times.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>

#include <pugixml.hpp>

#include "core/FileIO.h"
#include "export/DocxArchive.h"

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
            std::string bytes = hyetra::ReadFileWhole(item.path().string(), hyetra::MaxDocxPartBytes);
            const std::string extension = item.path().extension().string();
            if (extension == ".xml" || extension == ".rels") {
                pugi::xml_document xml;
                const pugi::xml_parse_result result = xml.load_buffer(bytes.data(), bytes.size());
                if (!result) {
                    std::cerr << item.path().string() << ": byte " << result.offset << ": "
                              << result.description() << "\n";
                    return 1;
                }
            }
            entries.push_back({name, std::move(bytes)});
        }
        // The content types first, then the package relationships, then the rest by name.
        auto rank = [](const std::string &name) {
            return name == "[Content_Types].xml" ? 0 : name == "_rels/.rels" ? 1 : 2;
        };
        std::sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) {
            return rank(a.name) != rank(b.name) ? rank(a.name) < rank(b.name) : a.name < b.name;
        });
        hyetra::WriteFileWhole(argv[1], hyetra::WriteZipArchive(entries));
    } catch (const std::exception &error) {
        std::cerr << "hyetra_docx_pack: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
