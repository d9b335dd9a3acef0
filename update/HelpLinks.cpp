/*
 * Finds the help document in a folder by the file name pattern for the language. Also builds the
 * user group's menu caption and join link from the build settings.
 */
#include "update/HelpLinks.h"

#include "MakerSettings.h"

#include <QCoreApplication>
#include <QDir>

namespace hyetra {

std::optional<QString> FindHelpDocument(const QString &folder, TLanguage language)
{
    const char *pattern = language == TLanguage::English ? EnglishHelpDocumentPattern : HelpDocumentPattern;
    // An empty folder name would make QDir use the current directory, so it gives no document
    // instead.
    if (folder.isEmpty())
        return std::nullopt;
    // Without QDir::CaseSensitive the name filter ignores letter case; Unsorted keeps the
    // file system's own order.
    const QDir dir(folder, QString::fromUtf8(pattern), QDir::Unsorted, QDir::Files);
    const QStringList names = dir.entryList();
    if (names.isEmpty())
        return std::nullopt;
    return dir.absoluteFilePath(names.front());
}

// Both the group number and the key must be non-empty.
bool HasUserGroup() { return *maker::QQNumber != '\0' && *maker::QQKey != '\0'; }

QUrl QQGroupJoinUrl()
{
    return QUrl(QStringLiteral("http://") + QString::fromUtf8(maker::QQHost) + QStringLiteral("/wpa/qunwpa?idkey=")
                + QString::fromUtf8(maker::QQKey));
}

QString QQMenuCaption()
{
    return QCoreApplication::translate("hyetra::HelpLinks", "加Q群") + QString::fromUtf8(maker::QQNumber);
}

} // namespace hyetra
