// Handing a run over to the helper program that links what its files need, and the builders of
// the program that runs it.
#include "cli/CliHelperPrograms.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace hyetra::cli {

namespace {

// A helper's place is fixed by where this program is, never by the environment (PATH) or the
// arguments, so that no outside input can choose which program runs: beside this one (the
// build folder, and the installed helpers beside each other), else the folder the helpers are
// installed in, relative to hyetra-cli's.
std::filesystem::path HelperPath(const char *name)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw std::runtime_error(std::string("cannot find the helper program ") + name +
                                 ": where this program is cannot be read (" + error.message() + ")");
    const std::filesystem::path beside = program.parent_path() / name;
    const std::filesystem::path installed =
        (program.parent_path() / HYETRA_CLI_HELPERS_INSTALLED_FOLDER / name).lexically_normal();
    for (const std::filesystem::path &path : {beside, installed})
        if (std::filesystem::exists(path, error))
            return path;
    throw std::runtime_error(std::string("the helper program ") + name + " is missing: it is neither " +
                             beside.string() + " nor " + installed.string());
}

} // namespace

TOutputLibraries OutputLibrariesOf(const TCliOptions &options)
{
    if (!options.pictureFile.empty() || !options.bookFile.empty())
        return TOutputLibraries::Drawing;
    if (!options.docxFile.empty())
        return TOutputLibraries::Word;
    return TOutputLibraries::None;
}

void RunWhereLinked(TOutputLibraries needed, char **argv)
{
    if (needed <= ProgramOutputs.links)
        return;
    const std::string path =
        HelperPath(needed == TOutputLibraries::Drawing ? "hyetra-cli-drawing" : "hyetra-cli-word").string();
    // An argument array, never a shell; the helper inherits standard input, output and error.
    ::execv(path.c_str(), argv);
    throw std::runtime_error("cannot run the helper program " + path + ": " + std::strerror(errno));
}

std::vector<TOutputFile> BuildLibraryOutputs(const TOutputRequest &request)
{
    std::vector<TOutputFile> files;
    const TCliOptions &options = request.options;
    if (!options.docxFile.empty())
        ProgramOutputs.wordTable(request, files);
    if (!options.pictureFile.empty() || !options.bookFile.empty())
        ProgramOutputs.drawings(request, files);
    return files;
}

std::string BuildFitReportDocx(const TFitReportRequest &request)
{
    return ProgramOutputs.fitReport(request);
}

} // namespace hyetra::cli
