// The calculation-book template that the program carries, one per language, as Qt resources
// built into the library hyetra_calcbook_resource: ":/RainModelCalcBook" from
// resources/calcbook/ (Chinese) and ":/RainModelCalcBookEnglish", the same parts with the
// English text of those that have words (resources/calcbook-en/).
#pragma once

#include <string>

#include "core/Language.h"

namespace hyetra {

// The template's .docx bytes in the language. Throws DocxError when the program was linked
// without hyetra_calcbook_resource.
std::string CalcBookTemplateBytes(TLanguage language = TLanguage::Chinese);
// The block method's section in the language (resources/calcbook-block-method.xml,
// resources/calcbook-block-method-en.xml), a fragment of body markup as
// TDocxRange::InsertBlocksAfter takes it; throws as above.
std::string CalcBookBlockMethodXml(TLanguage language = TLanguage::Chinese);

} // namespace hyetra
