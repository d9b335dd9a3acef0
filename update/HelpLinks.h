// The help menu's targets that need no window: the help document beside the program and
// the user group's join page.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace hyetra {

// Wildcard of the help document's file name; letter case is ignored.
inline constexpr const char *HelpDocumentPattern = "软件说明书*.pdf";

// The first file in folder (not in its subfolders), in the order the file system lists
// them, whose name matches HelpDocumentPattern; nothing when there is none.
std::optional<QString> FindHelpDocument(const QString &folder);

// The QQ group-join page: http://<QQHost>/wpa/qunwpa?idkey=<QQKey>.
QUrl QQGroupJoinUrl();

// Caption of the help menu item that opens it: "加Q群" followed by the group number.
QString QQMenuCaption();

} // namespace hyetra
