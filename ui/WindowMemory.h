// What the main window keeps between runs in options.ini, beside the nine options: the rain
// model files used last (section [RECENT], File1 first) and the window's size and the model
// file it showed when it closed (section [WINDOW]). Used by TFormHyetra only.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace hyetra {

inline constexpr int RecentModelCount = 8;

// The recent rain model files, most recent first; an unreadable options file gives none.
QStringList LoadRecentModels(const QString &optionsFile);
// Puts `path` first in the list (once) and keeps RecentModelCount; returns the list as saved.
// Throws THyetraError when the options file cannot be written.
QStringList RememberRecentModel(const QString &optionsFile, const QString &path);
// The list without `path`, saved and returned; throws as above.
QStringList ForgetRecentModel(const QString &optionsFile, const QString &path);

struct TWindowState {
    QSize size;        // invalid when none was kept
    QString lastModel; // the model file shown at the end; empty for a model never saved
};
TWindowState LoadWindowState(const QString &optionsFile);
// Throws as above.
void SaveWindowState(const QString &optionsFile, const TWindowState &state);

} // namespace hyetra
