// hyetra-cli fit: compiles a storm-intensity formula from a P–i–t table, prints the formulas and
// their errors, and writes the formula, rain model, error and report files asked for.
#pragma once

#include <string>
#include <vector>

#include "core/Language.h"

namespace hyetra::cli {

inline constexpr const char *FitCommandName = "fit";

// Runs the command on the arguments after "fit"; returns the exit code (0, 1 for a table or fit
// that fails, 2 for a bad argument). Messages without --lang are in `localeLanguage`. `argv`,
// the program's whole, goes to the helper program that draws a Word report.
int RunFitCommand(const std::vector<std::string> &args, TLanguage localeLanguage, char **argv);

} // namespace hyetra::cli
