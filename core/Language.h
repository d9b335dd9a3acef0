// The language a person reads Hyetra's texts in. Chinese is the default and the source of every
// text; files, file keys and INI keys never change with it. Used by the text options, the text
// tables (OutputTexts) and the front ends that let the user choose.
#pragma once

#include <optional>
#include <string_view>

namespace hyetra {

enum class TLanguage { Chinese, English };

// The language's token on the command line ("zh", "en"), never translated; and the language of
// a token, nothing for an unknown one.
const char *LanguageToken(TLanguage language);
std::optional<TLanguage> LanguageFromToken(std::string_view token);

// The language of the user's locale, from the values of LC_ALL, LC_MESSAGES and LANG (null
// when unset), the first one set and not empty deciding, as POSIX orders them: Chinese for a
// value starting with "zh", English for one that names another language ("en_US.UTF-8",
// "de_DE"), and Chinese, the program's own default, when none names a language (all unset or
// empty, "C", "POSIX", "C.UTF-8").
TLanguage LanguageOfLocale(const char *lcAll, const char *lcMessages, const char *lang);

} // namespace hyetra
