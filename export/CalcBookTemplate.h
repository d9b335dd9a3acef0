// The calculation-book template that the program carries (the Qt resource ":/RainModelCalcBook",
// built from resources/calcbook/ into the library hyetra_calcbook_resource).
#pragma once

#include <string>

namespace hyetra {

inline constexpr const char *CalcBookTemplateResource = ":/RainModelCalcBook";
// The block method's section (resources/calcbook-block-method.xml), a fragment of body markup.
inline constexpr const char *CalcBookBlockMethodResource = ":/RainModelCalcBookBlockMethod";

// The template's .docx bytes. Throws DocxError when the program was linked without
// hyetra_calcbook_resource.
std::string CalcBookTemplateBytes();
// The block method's section, as TDocxRange::InsertBlocksAfter takes it; throws as above.
std::string CalcBookBlockMethodXml();

} // namespace hyetra
