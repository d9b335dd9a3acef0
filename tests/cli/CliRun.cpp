/*
 * Runs a command line through the shell with popen, collecting standard output from the pipe and
 * standard error from a temporary file the command redirects into, which is then read back and
 * removed; the exit code comes from pclose's status.
 */
#include "CliRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

CliRun RunCli(const std::string &arguments, const std::string &environment)
{
    return RunProgram(HYETRA_CLI, arguments, environment);
}

CliRun RunProgram(const std::string &program, const std::string &arguments, const std::string &environment)
{
    // The process id in the name keeps parallel test processes from sharing one error file.
    const auto errFile = fs::temp_directory_path() / ("hyetra-cli-err-" + std::to_string(::getpid()));
    const std::string command = (environment.empty() ? "" : "env " + environment + " ") + program + " " +
                                arguments + " 2>" + errFile.string();
    FILE *pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    const int status = ::pclose(pipe);
    std::ifstream errStream(errFile);
    std::string err((std::istreambuf_iterator<char>(errStream)), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return {WEXITSTATUS(status), out, err};
}
