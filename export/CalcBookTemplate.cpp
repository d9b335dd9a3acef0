#include "export/CalcBookTemplate.h"

#include <QFile>

#include "export/DocxArchive.h"

namespace hyetra {

std::string CalcBookTemplateBytes()
{
    QFile file(QString::fromLatin1(CalcBookTemplateResource));
    if (!file.open(QIODevice::ReadOnly))
        throw DocxError("The calculation-book template is not built into the program");
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace hyetra
