// The language of the window's texts. The Chinese texts in the code are the source; English
// comes from the catalog translations/hyetra_en.ts, compiled into the program. The language is
// chosen once at start: the one set in the options, else the locale's.
#pragma once

#include "core/Language.h"
#include "core/Options.h"

namespace hyetra {

// The options' language when one is set, else LanguageOfLocale of LC_ALL, LC_MESSAGES and LANG
// (Chinese for zh*, for C/POSIX and for none; English for any other language), the rule the
// command line follows too.
TLanguage ChosenInterfaceLanguage(const TOptions &options);

// Puts the translators of `language` in place of those installed before: for English our
// catalog (Qt's own texts are English already), for Chinese Qt's own Chinese texts
// (qtbase_zh_CN), so that standard buttons and file dialogs match. Widgets made before keep
// their texts.
void InstallInterfaceLanguage(TLanguage language);

// The language installed last; Chinese before any.
TLanguage InterfaceLanguage();

} // namespace hyetra
