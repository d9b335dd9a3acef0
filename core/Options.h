// The nine display and precision options, the intensity unit, the interface language, the CSV
// exports' encoding, and their file options.ini.
#pragma once

#include <optional>
#include <string>

#include "core/CsvEncoding.h"
#include "core/IntensityUnit.h"
#include "core/Language.h"
#include "core/StormStart.h"

namespace hyetra {

struct TOptions {
    bool ShowLabel_P = true;
    bool ShowLabel_T = true;
    bool ShowLabel_R = true;
    bool ShowLabel__Overall_Rainfall = true;
    bool ShowLabel_Average = true;
    bool ShowAxis_Overall = true;
    bool ShowAxis_Intensity = true;
    bool CalcByShow = false;
    int Precision = 4;
    TIntensityUnit IntensityUnit = TIntensityUnit::MmPerMin;
    // The interface language the user chose; none: the locale's (automatic).
    std::optional<TLanguage> Language;
    TCsvEncoding CsvEncoding = TCsvEncoding::Utf8;
    // Where the rain files' stamps start; none: the default start, and the SWMM project as always.
    std::optional<TStormStart> StormStart;

    bool operator==(const TOptions &) const = default;
};

// Reads the section OPTIONS of FileName; a missing file, key or a value that is not an
// integer gives that key's default, as does an unknown IntensityUnit or CsvEncoding token or a
// StormStart that is not a start (ParseStormStart); a
// Language other than "zh" or "en" reads as automatic.
// Never throws for a file's content.
void LoadOptions(const std::string &FileName, TOptions &options);

// Writes the nine keys into the section OPTIONS, each replacing only its own line or
// appended to the section; other lines stay. IntensityUnit is written only once it
// differs from mm/min or the file holds it, CsvEncoding likewise once it differs from utf-8;
// StormStart once set, and empty when it is cleared;
// Language only once chosen (zh, en), and auto when a stored choice goes back to the locale's. Throws std::runtime_error
// ("Unable to write to <path>") when the file cannot be written, or when it exists but cannot
// be read whole (unreadable, over IniMaxFileSize): it is then left as it is.
void SaveOptions(const std::string &FileName, const TOptions &options);

// The folder the file dialogs last used for one kind of file ("RainModel", "Data", "Picture",
// "CalcBook"), kept in the section FOLDERS of the same file, apart from the options. Empty when
// none is stored.
std::string LoadLastFolder(const std::string &FileName, const std::string &kind);
// Throws as SaveOptions does, and std::invalid_argument for a folder name with a line break.
void SaveLastFolder(const std::string &FileName, const std::string &kind, const std::string &folder);

} // namespace hyetra
