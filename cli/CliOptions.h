// Command-line arguments of hyetra-cli.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/CliRainFiles.h"
#include "core/CsvEncoding.h"
#include "core/DesignStorm.h"
#include "core/TextOptions.h"
#include "export/SwmmInput.h"

namespace hyetra::cli {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TCliOptions {
    std::string modelFile;
    std::string formulaFile;            // --formula: a formula table (FormulaTable.h)
    std::optional<std::string> zone;    // --zone
    std::optional<double> a1, c, b, n, T, r;
    bool qForm = false;                 // --a1 is Aq, L/(s·hm²)
    std::optional<int> lgLn;
    std::vector<double> returnPeriods;  // --P, years; empty: the model's
    std::optional<double> stepMin;      // --step, minutes
    std::optional<TStormMethod> method;
    TTextOptions text; // the decimal point always; precision, unit and language from the options
    bool calcByShow = false;
    bool summary = false;
    bool help = false;
    std::string csvFile, pictureFile, docxFile, bookFile, swmmFile, seriesFile;
    TCsvEncoding csvEncoding = TCsvEncoding::Utf8; // of the table, on standard output and in csvFile
    TSwmmRainFormat swmmFormat = TSwmmRainFormat::Intensity;
    // --formula-table: the formula's intensity table for every P at these durations (minutes).
    std::string formulaTableFile;
    std::vector<double> tableDurations;
    bool logLog = false; // the book's intensity-duration chart on log–log axes
    TRainFileOptions rainFiles; // --start and the rain files for ICM, MIKE and SWMM
};

// Throws UsageError with a message that names the offending argument. Without --lang the texts
// are in `localeLanguage`, the user's locale's (LanguageOfLocale).
TCliOptions ParseArguments(const std::vector<std::string> &args, TLanguage localeLanguage);

// The value after the option args[i], stepping i onto it; UsageError when it is missing or empty.
const std::string &OptionValue(const std::vector<std::string> &args, std::size_t &i);

// The language of the last valid --lang, or the locale's: so that a message about an argument
// before it is in it too.
TLanguage NamedLanguage(const std::vector<std::string> &args, TLanguage localeLanguage);

// The --help text; its examples of the CSV headers and the summary are in the language.
std::string UsageText(TLanguage language);

} // namespace hyetra::cli
