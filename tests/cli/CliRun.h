// Runs the built hyetra-cli with arguments and collects what it printed, for the CLI tests.
#pragma once

#include <string>

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// `arguments` go to the shell as they are; `environment`: assignments that env(1) makes before
// the program starts ("LANG=de_DE").
CliRun RunCli(const std::string &arguments, const std::string &environment = "");

// The same for a copy of hyetra-cli at `program`.
CliRun RunProgram(const std::string &program, const std::string &arguments, const std::string &environment = "");
