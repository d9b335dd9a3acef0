// Readable .docx parts zipped into a .docx: how the calculation-book template is packed, by
// the desktop's build tool and by the browser build alike.
#pragma once

#include <string>
#include <vector>

#include "export/DocxArchive.h"

namespace hyetra {

// The archive of the parts (names are archive paths): the content types first, then the
// package relationships, then the rest by name, so the same parts give the same bytes.
// Every .xml and .rels part must be well-formed; otherwise throws DocxError
// "<name>: byte <offset>: <what is wrong>", so that a broken part stops the build rather
// than a user's word processor.
std::string PackDocxParts(std::vector<TZipEntry> parts);

} // namespace hyetra
