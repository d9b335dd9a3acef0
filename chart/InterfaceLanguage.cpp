/*
 * Picks the interface language from the options or the locale variables. It keeps at most one
 * installed QTranslator in a function-local static and replaces it on each install. The language
 * is recorded even when no translator loads.
 */
#include "chart/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>
#include <memory>

namespace hyetra {

namespace {

struct TInstalledLanguage {
    TLanguage language = TLanguage::Chinese;
    std::unique_ptr<QTranslator> translator;
};

TInstalledLanguage &Installed()
{
    // Created on the first call and shared by every later install and query.
    static TInstalledLanguage installed;
    return installed;
}

} // namespace

TLanguage ChosenInterfaceLanguage(const TOptions &options)
{
    if (options.Language)
        return *options.Language;
    // getenv returns null for an unset variable, and the null is passed on as it is.
    return LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void InstallInterfaceLanguage(TLanguage language)
{
    TInstalledLanguage &installed = Installed();
    // The previous translator is removed before it is destroyed, so Qt never holds a dangling
    // pointer and only one translator of ours is installed.
    if (installed.translator) {
        QCoreApplication::removeTranslator(installed.translator.get());
        installed.translator.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    const bool loaded =
        language == TLanguage::English
            ? translator->load(QStringLiteral(":/i18n/hyetra_en.qm"))
            : translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Without Qt's Chinese file (qt6-translations-l10n) only Qt's standard buttons stay English.
    if (loaded && QCoreApplication::installTranslator(translator.get()))
        installed.translator = std::move(translator);
    // This is set even when loading failed, so InterfaceLanguage reports the language asked for.
    installed.language = language;
}

TLanguage InterfaceLanguage() { return Installed().language; }

} // namespace hyetra
