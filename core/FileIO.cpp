#include "core/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hyetra {

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string CreateFailure(const std::string &path, int error)
{
    return "Cannot create file \"" + path + "\". " + Reason(error);
}

std::string FolderOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

void WriteFileWhole(const std::string &path, std::string_view bytes)
{
    std::string temp = FolderOf(path) + "/.hyetra-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw FileError(CreateFailure(path, errno));

    // Keep the permissions an existing target had; new files get the usual 0666 & ~umask.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        throw FileError(CreateFailure(path, error));
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        throw FileError(CreateFailure(path, error));
    }
}

std::string ReadFileWhole(const std::string &path, std::size_t maxBytes)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw FileError("Cannot open file \"" + path + "\". " + Reason(errno));
    std::string content;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (content.size() + got > maxBytes) {
            std::fclose(file);
            throw FileTooLargeError("File \"" + path + "\" is too large");
        }
        content.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        throw FileError("Cannot open file \"" + path + "\". " + Reason(error));
    return content;
}

std::string ChangeFileExtension(const std::string &path, const std::string &extension)
{
    const auto slash = path.find_last_of('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.find_last_of('.');
    if (dot != std::string::npos && dot >= nameStart)
        return path.substr(0, dot) + extension;
    return path + extension;
}

} // namespace hyetra
