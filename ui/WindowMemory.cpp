/*
 * Reads and writes the recent-model list and the window state in the options INI file. RecentIn
 * collects the [RECENT] keys File1 to File8 in order. SaveRecent loads the file for change, lets
 * the caller edit the list, trims it and writes it back; Remember and Forget are its two edits.
 * The window-state functions handle Width, Height and LastModel under [WINDOW].
 */
#include "ui/WindowMemory.h"

#include <functional>

#include "core/IniFile.h"

namespace hyetra {

namespace {

constexpr const char *RecentSection = "RECENT";
constexpr const char *WindowSection = "WINDOW";

// Slot 0 is key File1, so the key numbers start at one.
std::string RecentKey(int index) { return "File" + std::to_string(index + 1); }

QStringList RecentIn(const IniFile &ini)
{
    QStringList paths;
    for (int k = 0; k < RecentModelCount; ++k) {
        const QString path = QString::fromStdString(ini.ReadString(RecentSection, RecentKey(k)).value_or(""));
        // Empty slots and repeated paths are skipped, so a file with gaps or duplicates still
        // gives a compact list.
        if (!path.isEmpty() && !paths.contains(path))
            paths << path;
    }
    return paths;
}

QStringList SaveRecent(const QString &optionsFile, const std::function<void(QStringList &)> &change)
{
    const std::string file = optionsFile.toStdString();
    IniFile ini = IniFile::LoadForChange(file);
    QStringList paths = RecentIn(ini);
    change(paths);
    // After trimming, a slot is written only if it holds a path or its key already exists. With
    // three paths and five keys in the file, File4 and File5 are written empty and File6 to File8
    // are not created.
    while (paths.size() > RecentModelCount)
        paths.removeLast();
    // Keys cannot be removed; a slot left over is written empty.
    for (int k = 0; k < RecentModelCount; ++k)
        if (k < paths.size() || ini.ReadString(RecentSection, RecentKey(k)))
            ini.WriteString(RecentSection, RecentKey(k), k < paths.size() ? paths[k].toStdString() : "");
    ini.Save(file);
    return paths;
}

} // namespace

QStringList LoadRecentModels(const QString &optionsFile)
{
    return RecentIn(IniFile::Load(optionsFile.toStdString()));
}

QStringList RememberRecentModel(const QString &optionsFile, const QString &path)
{
    return SaveRecent(optionsFile, [&path](QStringList &paths) {
        paths.removeAll(path);
        paths.prepend(path);
    });
}

QStringList ForgetRecentModel(const QString &optionsFile, const QString &path)
{
    return SaveRecent(optionsFile, [&path](QStringList &paths) { paths.removeAll(path); });
}

TWindowState LoadWindowState(const QString &optionsFile)
{
    const IniFile ini = IniFile::Load(optionsFile.toStdString());
    TWindowState state;
    const int width = ini.ReadInteger(WindowSection, "Width", 0);
    const int height = ini.ReadInteger(WindowSection, "Height", 0);
    // A size is kept only when both values are positive, so a missing or zero entry leaves it
    // invalid.
    if (width > 0 && height > 0)
        state.size = QSize(width, height);
    state.lastModel = QString::fromStdString(ini.ReadString(WindowSection, "LastModel").value_or(""));
    return state;
}

void SaveWindowState(const QString &optionsFile, const TWindowState &state)
{
    const std::string file = optionsFile.toStdString();
    IniFile ini = IniFile::LoadForChange(file);
    // An invalid size leaves the stored size as it was. LastModel is always written, so an empty
    // path clears it.
    if (state.size.isValid()) {
        ini.WriteInteger(WindowSection, "Width", state.size.width());
        ini.WriteInteger(WindowSection, "Height", state.size.height());
    }
    ini.WriteString(WindowSection, "LastModel", state.lastModel.toStdString());
    ini.Save(file);
}

} // namespace hyetra
