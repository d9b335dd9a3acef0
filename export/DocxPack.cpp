/*
 * Each part whose name ends in .xml or .rels must parse with pugixml. The parts are then sorted by
 * a fixed rank and zipped by WriteZipArchive. The vector is taken by value, so the sort reorders
 * this function's own copy.
 */
#include "export/DocxPack.h"

#include <algorithm>

#include <pugixml.hpp>

namespace hyetra {

namespace {

bool IsXmlPart(const std::string &name)
{
    // The size check comes first so that name.size() - end.size() cannot wrap when the name is
    // shorter than the suffix, as "a.x" is against ".rels".
    auto endsWith = [&](std::string_view end) {
        return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith(".xml") || endsWith(".rels");
}

} // namespace

std::string PackDocxParts(std::vector<TZipEntry> parts)
{
    for (const TZipEntry &part : parts) {
        if (!IsXmlPart(part.name))
            continue;
        pugi::xml_document xml;
        // The tree is parsed only to test it and is then thrown away; the part's original bytes
        // are what goes into the archive.
        const pugi::xml_parse_result result = xml.load_buffer(part.bytes.data(), part.bytes.size());
        if (!result)
            throw DocxError({TMessageId::DocxPackPartNotWellFormed,
                             {part.name, std::to_string(result.offset), result.description()}});
    }
    auto rank = [](const std::string &name) {
        return name == "[Content_Types].xml" ? 0 : name == "_rels/.rels" ? 1 : 2;
    };
    // Ties inside rank 2 fall back to byte-wise name order, so "word/document.xml" sorts before
    // "word/styles.xml".
    std::sort(parts.begin(), parts.end(), [&](const auto &a, const auto &b) {
        return rank(a.name) != rank(b.name) ? rank(a.name) < rank(b.name) : a.name < b.name;
    });
    return WriteZipArchive(parts);
}

} // namespace hyetra
