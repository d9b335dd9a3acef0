// The calculation-book template's files as the browser build carries them: compiled in from
// resources/ at build time (web/cmake/EmbedCalcBookTemplate.cmake), where the desktop carries
// them as a Qt resource.
#pragma once

#include <span>
#include <string_view>

namespace hyetra::web {

struct TEmbeddedFile {
    std::string_view name; // the part's path in the .docx archive
    std::string_view bytes;
};

// The readable parts of resources/calcbook/, by name.
std::span<const TEmbeddedFile> CalcBookTemplateFiles();
// resources/calcbook-block-method.xml.
std::string_view CalcBookBlockMethodFile();
// The English template: the same parts, those of resources/calcbook-en/ in their place.
std::span<const TEmbeddedFile> CalcBookEnglishTemplateFiles();
// resources/calcbook-block-method-en.xml.
std::string_view CalcBookEnglishBlockMethodFile();

} // namespace hyetra::web
