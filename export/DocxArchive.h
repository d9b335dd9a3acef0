// The zip container of a .docx: whole archives in and out of memory, with size caps on reading.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Messages.h"

namespace hyetra {

// Any failure of the document engine; what() is the message the error box shows.
class DocxError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

// "The document is not a valid Word (.docx) file: " and why.
DocxError NotADocument(TMessageId reason, std::vector<std::string> args = {});

struct TZipEntry {
    std::string name;
    std::string bytes;
};

// Outside documents are capped so that a crafted archive cannot exhaust memory.
inline constexpr std::size_t MaxDocxPartBytes = 64u << 20;
inline constexpr std::size_t MaxDocxTotalBytes = 256u << 20;
inline constexpr std::size_t MaxDocxEntries = 10000;

// Every file entry of the archive, in archive order (folder entries are skipped).
// Throws DocxError for a malformed or encrypted archive, or one beyond the caps.
std::vector<TZipEntry> ReadZipArchive(std::string_view archive);

// A deflated archive of the entries in the given order. Every entry carries the same fixed
// time stamp, so equal entries give equal bytes.
std::string WriteZipArchive(const std::vector<TZipEntry> &entries);

} // namespace hyetra
