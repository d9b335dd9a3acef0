// The help menu's targets that need no window: the help document beside the program and
// the user group's join page.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

#include "core/Language.h"

namespace hyetra {

// Wildcards of the help document's file name, the Chinese and the English edition; letter
// case is ignored.
inline constexpr const char *HelpDocumentPattern = "软件说明书*.pdf";
inline constexpr const char *EnglishHelpDocumentPattern = "HyetraManual.en*.pdf";

// The first file in folder (not in its subfolders), in the order the file system lists
// them, whose name matches the pattern of the language's edition; nothing when there is none.
std::optional<QString> FindHelpDocument(const QString &folder, TLanguage language = TLanguage::Chinese);

// Whether the build names a user group (its number and key); without one the help menu
// offers none.
bool HasUserGroup();

// The QQ group-join page: http://<QQHost>/wpa/qunwpa?idkey=<QQKey>.
QUrl QQGroupJoinUrl();

// Caption of the help menu item that opens it: "加Q群" (translated) followed by the group number.
QString QQMenuCaption();

} // namespace hyetra
