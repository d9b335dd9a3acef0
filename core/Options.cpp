#include "core/Options.h"

#include "core/IniFile.h"

#include <array>

namespace hyetra {

namespace {

constexpr const char *Section = "OPTIONS";

struct FlagKey {
    const char *key;
    bool TOptions::*field;
    bool def;
};

// File order of the switches; Precision follows them.
constexpr std::array<FlagKey, 8> Flags{{
    {"ShowLabel_P", &TOptions::ShowLabel_P, true},
    {"ShowLabel_T", &TOptions::ShowLabel_T, true},
    {"ShowLabel_R", &TOptions::ShowLabel_R, true},
    {"ShowLabel__Overall_Rainfall", &TOptions::ShowLabel__Overall_Rainfall, true},
    {"ShowLabel_Average", &TOptions::ShowLabel_Average, true},
    {"ShowAxis_Overall", &TOptions::ShowAxis_Overall, true},
    {"ShowAxis_Intensity", &TOptions::ShowAxis_Intensity, true},
    {"CalcByShow", &TOptions::CalcByShow, false},
}};

constexpr const char *FoldersSection = "FOLDERS";
constexpr const char *PrecisionKey = "Precision";
constexpr int PrecisionDefault = 4;
// Written only once it is set or differs from mm/min, so the nine keys stay all a default file holds.
constexpr const char *IntensityUnitKey = "IntensityUnit";
// Likewise once it differs from utf-8.
constexpr const char *CsvEncodingKey = "CsvEncoding";
// Likewise: zh or en once chosen, auto when the choice went back to the locale's.
constexpr const char *LanguageKey = "Language";
constexpr const char *AutomaticLanguage = "auto";
// Likewise once set; emptied when cleared.
constexpr const char *StormStartKey = "StormStart";

} // namespace

void LoadOptions(const std::string &FileName, TOptions &options)
{
    const IniFile ini = IniFile::Load(FileName);
    for (const FlagKey &flag : Flags)
        options.*flag.field = ini.ReadInteger(Section, flag.key, flag.def ? 1 : 0) != 0;
    // Taken as read: out-of-range precisions are the dialog's business, not the file's.
    options.Precision = ini.ReadInteger(Section, PrecisionKey, PrecisionDefault);
    const std::optional<std::string> unit = ini.ReadString(Section, IntensityUnitKey);
    options.IntensityUnit = IntensityUnitFromToken(unit.value_or("")).value_or(TIntensityUnit::MmPerMin);
    options.Language = LanguageFromToken(ini.ReadString(Section, LanguageKey).value_or(""));
    options.CsvEncoding =
        CsvEncodingFromToken(ini.ReadString(Section, CsvEncodingKey).value_or("")).value_or(TCsvEncoding::Utf8);
    options.StormStart = ParseStormStart(ini.ReadString(Section, StormStartKey).value_or(""));
}

void SaveOptions(const std::string &FileName, const TOptions &options)
{
    // All nine keys go into one whole-file write, so a failure leaves the old file as it was.
    IniFile ini = IniFile::LoadForChange(FileName);
    for (const FlagKey &flag : Flags)
        ini.WriteInteger(Section, flag.key, options.*flag.field ? 1 : 0);
    ini.WriteInteger(Section, PrecisionKey, options.Precision);
    if (options.IntensityUnit != TIntensityUnit::MmPerMin || ini.ReadString(Section, IntensityUnitKey))
        ini.WriteString(Section, IntensityUnitKey, IntensityUnitToken(options.IntensityUnit));
    if (options.CsvEncoding != TCsvEncoding::Utf8 || ini.ReadString(Section, CsvEncodingKey))
        ini.WriteString(Section, CsvEncodingKey, CsvEncodingToken(options.CsvEncoding));
    // A stored value that already reads as automatic (auto, or one we do not know) stays as it is.
    const bool storedLanguage = LanguageFromToken(ini.ReadString(Section, LanguageKey).value_or("")).has_value();
    if (options.Language || storedLanguage)
        ini.WriteString(Section, LanguageKey, options.Language ? LanguageToken(*options.Language) : AutomaticLanguage);
    if (options.StormStart || ini.ReadString(Section, StormStartKey))
        ini.WriteString(Section, StormStartKey, options.StormStart ? StormStartText(*options.StormStart) : "");
    ini.Save(FileName);
}

std::string LoadLastFolder(const std::string &FileName, const std::string &kind)
{
    return IniFile::Load(FileName).ReadString(FoldersSection, kind).value_or("");
}

void SaveLastFolder(const std::string &FileName, const std::string &kind, const std::string &folder)
{
    IniFile ini = IniFile::LoadForChange(FileName);
    ini.WriteString(FoldersSection, kind, folder);
    ini.Save(FileName);
}

} // namespace hyetra
