// export/CalcBookTemplate.h for the browser build, which has no Qt resources: the template is
// packed from the compiled-in parts, as the desktop's build tool packs it.
#include "export/CalcBookTemplate.h"

#include <vector>

#include "export/DocxPack.h"
#include "web/CalcBookTemplateFiles.h"

namespace hyetra {

std::string CalcBookTemplateBytes()
{
    // Packed once; every book starts from a copy.
    static const std::string bytes = [] {
        std::vector<TZipEntry> parts;
        for (const web::TEmbeddedFile &file : web::CalcBookTemplateFiles())
            parts.push_back({std::string(file.name), std::string(file.bytes)});
        return PackDocxParts(std::move(parts));
    }();
    return bytes;
}

std::string CalcBookBlockMethodXml() { return std::string(web::CalcBookBlockMethodFile()); }

} // namespace hyetra
