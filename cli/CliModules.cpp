// hyetra-cli's side of its modules: each found beside the program (or where it is installed
// relative to the program), loaded when first needed and kept for the rest of the run.
#include "cli/CliModules.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace hyetra::cli {

namespace {

// A module's place is fixed by where the program is, never by the environment or the
// arguments, so no outside input can choose which code runs.
std::filesystem::path ModulePath(const char *name)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw std::runtime_error(std::string("cannot find the module ") + name +
                                 ": where the program is cannot be read (" + error.message() + ")");
    const std::filesystem::path folder = program.parent_path();
    if (std::filesystem::exists(folder / name))
        return folder / name;
    return (folder / HYETRA_CLI_MODULES_INSTALLED_FOLDER / name).lexically_normal();
}

void *LoadEntry(const char *module, const char *entry)
{
    const std::string path = ModulePath(module).string();
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw std::runtime_error("cannot load the module " + path + ": " + ::dlerror());
    void *function = ::dlsym(handle, entry);
    if (!function)
        throw std::runtime_error("the module " + path + " has no " + entry);
    return function;
}

} // namespace

std::vector<TOutputFile> BuildModuleOutputs(const TOutputRequest &request)
{
    std::vector<TOutputFile> files;
    const TCliOptions &options = request.options;
    if (!options.docxFile.empty())
        reinterpret_cast<TBuildOutputs>(LoadEntry(WordModule, WordEntry))(request, files);
    if (!options.pictureFile.empty() || !options.bookFile.empty())
        reinterpret_cast<TBuildOutputs>(LoadEntry(DrawingModule, DrawingEntry))(request, files);
    return files;
}

std::string BuildFitReportDocx(const TFitReportRequest &request)
{
    return reinterpret_cast<TBuildFitReport>(LoadEntry(DrawingModule, FitReportEntry))(request);
}

} // namespace hyetra::cli
