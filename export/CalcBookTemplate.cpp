/*
 * Reads the calculation-book template and the block-method section out of Qt resources, taking the
 * English resource for TLanguage::English and the Chinese one for any other language.
 */
#include "export/CalcBookTemplate.h"

#include <QFile>

#include "export/DocxArchive.h"

namespace hyetra {

namespace {

std::string ResourceBytes(const char *name)
{
    QFile file(QString::fromLatin1(name));
    // A resource that cannot be opened throws as a missing template rather than giving empty
    // bytes.
    if (!file.open(QIODevice::ReadOnly))
        throw DocxError({TMessageId::CalcBookTemplateMissing});
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

std::string CalcBookTemplateBytes(TLanguage language)
{
    return ResourceBytes(language == TLanguage::English ? ":/RainModelCalcBookEnglish" : ":/RainModelCalcBook");
}

std::string CalcBookBlockMethodXml(TLanguage language)
{
    return ResourceBytes(language == TLanguage::English ? ":/RainModelCalcBookBlockMethodEnglish"
                                                        : ":/RainModelCalcBookBlockMethod");
}

} // namespace hyetra
