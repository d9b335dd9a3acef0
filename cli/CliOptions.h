// Command-line arguments of hyetra-cli.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/TextOptions.h"

namespace hyetra::cli {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TCliOptions {
    std::string modelFile;
    std::optional<double> a1, c, b, n, P, T, r;
    std::optional<int> lgLn;
    TTextOptions text; // the decimal point always; precision and unit from the options
    bool calcByShow = false;
    bool summary = false;
    bool help = false;
    std::string csvFile, pictureFile, docxFile, bookFile;
};

// Throws UsageError with a message that names the offending argument.
TCliOptions ParseArguments(const std::vector<std::string> &args);

extern const char *const UsageText;

} // namespace hyetra::cli
