/*
 * Maps languages to command-line tokens and back, and picks a language from locale variables.
 */
#include "core/Language.h"

namespace hyetra {

// Every value other than English gives "zh".
const char *LanguageToken(TLanguage language) { return language == TLanguage::English ? "en" : "zh"; }

std::optional<TLanguage> LanguageFromToken(std::string_view token)
{
    if (token == "zh")
        return TLanguage::Chinese;
    if (token == "en")
        return TLanguage::English;
    return std::nullopt;
}

TLanguage LanguageOfLocale(const char *lcAll, const char *lcMessages, const char *lang)
{
    for (const char *value : {lcAll, lcMessages, lang}) {
        // The first variable that is set and non-empty decides, even when a later one names
        // Chinese.
        if (!value || !*value)
            continue;
        // language[_territory][.codeset][@modifier]
        const std::string_view locale(value);
        // "zh_CN.UTF-8" gives "zh"; "C.UTF-8" gives "C".
        const std::string_view name = locale.substr(0, locale.find_first_of("_.@"));
        if (name == "C" || name == "POSIX")
            return TLanguage::Chinese;
        return name.starts_with("zh") ? TLanguage::Chinese : TLanguage::English;
    }
    return TLanguage::Chinese;
}

} // namespace hyetra
