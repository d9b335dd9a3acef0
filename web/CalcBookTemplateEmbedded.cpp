// export/CalcBookTemplate.h for the browser build, which has no Qt resources: the template is
// packed from the compiled-in parts, as the desktop's build tool packs it.
#include "export/CalcBookTemplate.h"

#include <span>
#include <vector>

#include "export/DocxPack.h"
#include "web/CalcBookTemplateFiles.h"

namespace hyetra {

namespace {

std::string Packed(std::span<const web::TEmbeddedFile> files)
{
    std::vector<TZipEntry> parts;
    for (const web::TEmbeddedFile &file : files)
        parts.push_back({std::string(file.name), std::string(file.bytes)});
    return PackDocxParts(std::move(parts));
}

} // namespace

std::string CalcBookTemplateBytes(TLanguage language)
{
    // Packed once a language; every book starts from a copy.
    static const std::string chinese = Packed(web::CalcBookTemplateFiles());
    static const std::string english = Packed(web::CalcBookEnglishTemplateFiles());
    return language == TLanguage::English ? english : chinese;
}

std::string CalcBookBlockMethodXml(TLanguage language)
{
    return std::string(language == TLanguage::English ? web::CalcBookEnglishBlockMethodFile()
                                                      : web::CalcBookBlockMethodFile());
}

} // namespace hyetra
