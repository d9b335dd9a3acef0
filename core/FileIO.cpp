/*
 * Writes a set of files so that either all of them change or none do, and reads one whole file
 * with a size limit. Each path is first resolved into a Target: a new file, a regular file to
 * replace, or a character device or FIFO to write in place. The targets are checked against each
 * other before anything is created. Next, every file's bytes go to a temporary in its
 * destination's folder and every node is opened. Nodes are written first, then each temporary is
 * exchanged with or renamed onto its file; a failure during that stage rolls back what was already
 * committed. A TargetSet removes leftover temporaries and closes nodes however the write ends.
 */
#include "core/FileIO.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hyetra {

namespace {

// Turns an errno value into the system's own text for it, carried as a SystemReason message.
TMessage Reason(int error) { return {TMessageId::SystemReason, {std::strerror(error)}}; }

FileError OpenFailure(const std::string &path, TMessage reason)
{
    return FileError({TMessageId::CannotOpenFile, {path}, {std::move(reason)}});
}

// "a/b/c" gives "a/b", "/c" gives "/" and "c" gives ".", so a temporary lands in the destination's
// own folder, where rename stays on one file system.
std::string FolderOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// write may take only part of the bytes, so it is called until none are left; EINTR retries, and
// any other failure returns false with errno still set for the caller.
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

// How a target is written.
enum class TargetKind {
    // Chosen once by Resolve; it decides whether a target is opened or staged in a temporary, and
    // how it is committed and rolled back.
    NewFile,     // nothing stands at `destination` yet: a temporary renamed into place
    ReplaceFile, // a regular file: a temporary exchanged with it
    Node,        // a character device or a FIFO: written in place
};

struct Target {
    std::string requested;   // the path as given, for messages
    std::string destination; // where the bytes go, symbolic links followed
    TargetKind kind = TargetKind::NewFile;
    // Filled in only when something already stands at the path; a NewFile keeps zeros, so
    // RefuseTwice never compares its device and inode.
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    // Borrowed from the TFileWrite, which the caller keeps alive until the write returns.
    std::string_view bytes;

    // Set as soon as mkstemp creates the file, so the TargetSet removes it even if writing it
    // fails.
    std::string temp; // the temporary beside the destination; after an exchange, the old file
    int fd = -1;      // an open node
    // Only committed targets are undone by RollBack.
    bool committed = false;
};

class TargetError : public FileError {
public:
    // Every failure names the path as the caller gave it, never the resolved destination.
    TargetError(const Target &target, TMessage reason)
        : FileError({TMessageId::CannotCreateFile, {target.requested}, {std::move(reason)}})
    {
    }
    TargetError(const Target &target, int error) : TargetError(target, Reason(error)) {}
};

// The file a dangling symbolic link leads to: the links are followed until a name that does not
// exist, so writing there makes the link whole.
std::string DanglingLinkTarget(const Target &target)
{
    // A relative link text is joined to the folder of the link that holds it. A name that exists
    // but is not a link is refused with ELOOP, and so is a chain longer than 40 links.
    std::string current = target.requested;
    for (int hop = 0; hop < 40; ++hop) {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), buffer, sizeof buffer);
        if (length < 0)
            throw TargetError(target, errno);
        // readlink adds no terminating zero, so only `length` bytes are taken.
        std::string next(buffer, static_cast<std::size_t>(length));
        if (next.empty() || next.front() != '/')
            next = FolderOf(current) + "/" + next;
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return next;
            throw TargetError(target, errno);
        }
        if (!S_ISLNK(info.st_mode))
            throw TargetError(target, ELOOP);
        current = next;
    }
    throw TargetError(target, ELOOP);
}

Target Resolve(const TFileWrite &file)
{
    // stat follows links. For an existing path, its mode, device and inode are recorded; for a
    // missing one, lstat tells a dangling link apart from a name that is simply free.
    Target target;
    target.requested = file.path;
    target.destination = file.path;
    target.bytes = file.bytes;
    if (file.path.empty())
        throw TargetError(target, ENOENT);
    if (file.path.back() == '/')
        throw TargetError(target, EISDIR);

    struct stat info {};
    if (::stat(file.path.c_str(), &info) != 0) {
        const int error = errno;
        struct stat link {};
        if (error != ENOENT)
            throw TargetError(target, error);
        // Only a dangling link changes the destination; a plain missing name is created as it
        // stands.
        if (::lstat(file.path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            target.destination = DanglingLinkTarget(target);
        return target;
    }
    target.mode = info.st_mode;
    target.device = info.st_dev;
    target.inode = info.st_ino;
    if (S_ISDIR(info.st_mode))
        throw TargetError(target, EISDIR);
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
        target.kind = TargetKind::Node;
        return target;
    }
    if (!S_ISREG(info.st_mode))
        throw TargetError(target, {TMessageId::ReasonNotFileDeviceOrPipe});
    // Root may write anything; a file that nobody may write is still meant to stay as it is.
    if (::access(file.path.c_str(), W_OK) != 0)
        throw TargetError(target, errno);
    if ((info.st_mode & 0222) == 0)
        throw TargetError(target, EACCES);
    target.kind = TargetKind::ReplaceFile;
    struct stat link {};
    // For a link, the real path becomes the destination, so the temporary sits beside the real
    // file and the rename replaces that file and leaves the link in place.
    if (::lstat(file.path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char *real = ::realpath(file.path.c_str(), nullptr);
        if (!real)
            throw TargetError(target, errno);
        target.destination = real;
        std::free(real);
    }
    return target;
}

void RefuseTwice(const std::vector<Target> &targets)
{
    // Every pair is compared. Two existing targets clash when they share device and inode, which
    // catches "a", "./a" and hard links to one file; any two clash when their destinations are the
    // same string, which catches a new file named twice.
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t k = 0; k < i; ++k) {
            const bool sameFile = targets[i].kind != TargetKind::NewFile &&
                                  targets[k].kind != TargetKind::NewFile &&
                                  targets[i].device == targets[k].device &&
                                  targets[i].inode == targets[k].inode;
            if (sameFile || targets[i].destination == targets[k].destination)
                throw TargetError(targets[i], {TMessageId::ReasonAlsoTargetOf, {targets[k].requested}});
        }
}

void WriteTemporary(Target &target)
{
    std::string temp = FolderOf(target.destination) + "/.hyetra-XXXXXX";
    // mkstemp replaces the X's with a unique name and creates the file itself, so no other file is
    // overwritten.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        throw TargetError(target, errno);
    target.temp = temp;
    // An existing file keeps its permission bits. A new file gets 0666 less the umask; the umask
    // can only be read by setting it, so it is set to 0 and restored at once.
    mode_t mode = target.mode & 07777;
    if (target.kind == TargetKind::NewFile) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    // fsync runs before any rename, so the bytes are on disk before a name points at them.
    if (!WriteAll(fd, target.bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        throw TargetError(target, error);
    }
    if (::close(fd) != 0)
        throw TargetError(target, errno);
}

void OpenNode(Target &target)
{
    // Without a reader, opening a FIFO for writing would wait for one for ever.
    target.fd = ::open(target.destination.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (target.fd < 0) {
        const int error = errno;
        if (error == ENXIO && S_ISFIFO(target.mode))
            throw TargetError(target, {TMessageId::ReasonNoPipeReader});
        throw TargetError(target, error);
    }
    // O_NONBLOCK is cleared after the open, so that WriteAll's writes wait for the reader rather
    // than failing.
    const int flags = ::fcntl(target.fd, F_GETFL);
    if (flags < 0 || ::fcntl(target.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw TargetError(target, errno);
}

void Commit(Target &target)
{
    // A new file goes straight to the plain rename.
    if (target.kind == TargetKind::ReplaceFile) {
        // The exchange keeps the old file under the temporary name until every target is done.
        if (::renameat2(AT_FDCWD, target.temp.c_str(), AT_FDCWD, target.destination.c_str(),
                        RENAME_EXCHANGE) == 0) {
            target.committed = true;
            return;
        }
        // EINVAL or ENOSYS means the exchange is not available here, so a plain rename follows. It
        // replaces the old file outright, and the cleared temp then leaves RollBack nothing to put
        // back.
        if (errno != EINVAL && errno != ENOSYS)
            throw TargetError(target, errno);
    }
    if (::rename(target.temp.c_str(), target.destination.c_str()) != 0)
        throw TargetError(target, errno);
    target.temp.clear();
    target.committed = true;
}

// Puts a committed target back as it was, as far as it can be.
void RollBack(Target &target)
{
    // For an exchanged file, swapping again restores the old content, and the temporary name then
    // holds the new bytes, which the TargetSet removes.
    if (!target.committed)
        return;
    if (target.kind == TargetKind::NewFile)
        ::unlink(target.destination.c_str());
    else if (!target.temp.empty())
        ::renameat2(AT_FDCWD, target.temp.c_str(), AT_FDCWD, target.destination.c_str(),
                    RENAME_EXCHANGE);
    target.committed = false;
}

// Removes what a write leaves behind: temporaries (or the old files kept beside committed
// targets) and open nodes.
class TargetSet {
public:
    // Holds a reference, so it sees the fields each step fills in later. On success, the
    // temporaries of exchanged targets hold the old files, and these are deleted here too.
    explicit TargetSet(std::vector<Target> &targets) : targets_(targets) {}
    ~TargetSet()
    {
        for (Target &target : targets_) {
            if (!target.temp.empty())
                ::unlink(target.temp.c_str());
            if (target.fd >= 0)
                ::close(target.fd);
        }
    }
    TargetSet(const TargetSet &) = delete;
    TargetSet &operator=(const TargetSet &) = delete;

private:
    std::vector<Target> &targets_;
};

} // namespace

void WriteFilesWhole(const std::vector<TFileWrite> &files)
{
    // Every path is resolved and checked before the first temporary is created, so a bad path or a
    // duplicate leaves nothing behind.
    std::vector<Target> targets;
    targets.reserve(files.size());
    for (const TFileWrite &file : files)
        targets.push_back(Resolve(file));
    RefuseTwice(targets);

    // Declared after the resolution, which creates nothing, and before the first temporary, so
    // every way out of the function runs its clean-up.
    const TargetSet cleanup(targets);
    for (Target &target : targets) {
        if (target.kind == TargetKind::Node)
            OpenNode(target);
        else
            WriteTemporary(target);
    }
    // Nodes cannot be put back, so they go first: a failure there changes no file.
    for (Target &target : targets)
        if (target.kind == TargetKind::Node && !WriteAll(target.fd, target.bytes))
            throw TargetError(target, errno);
    // Only FileError starts the roll-back; it is rethrown once every committed target has been
    // undone.
    try {
        for (Target &target : targets)
            if (target.kind != TargetKind::Node)
                Commit(target);
    } catch (const FileError &) {
        for (Target &target : targets)
            RollBack(target);
        throw;
    }
}

void WriteFileWhole(const std::string &path, std::string_view bytes)
{
    WriteFilesWhole({{path, bytes}});
}

std::string ReadFileWhole(const std::string &path, std::size_t maxBytes)
{
    // Non-blocking, so a FIFO without a writer is refused instead of waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw OpenFailure(path, Reason(errno));
    struct stat info {};
    // info starts zeroed, so when fstat itself fails the mode stays 0 and the errno reason is
    // given rather than "not a regular file".
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        if (S_ISDIR(info.st_mode))
            throw OpenFailure(path, Reason(EISDIR));
        throw OpenFailure(path, info.st_mode ? TMessage{TMessageId::ReasonNotRegularFile} : Reason(error));
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw OpenFailure(path, Reason(error));
        }
        if (got == 0)
            break;
        // Checked before appending, so content never grows past maxBytes. With maxBytes 100, a
        // file of exactly 100 bytes is read, and one of 101 throws.
        if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
            ::close(fd);
            throw FileTooLargeError({TMessageId::FileTooLarge, {path}});
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

std::string ChangeFileExtension(const std::string &path, const std::string &extension)
{
    const auto slash = path.find_last_of('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.find_last_of('.');
    // A dot counts only inside the last path part: "dir.v/file" gives "dir.v/file.txt", and
    // "a.b.c" gives "a.b.txt".
    if (dot != std::string::npos && dot >= nameStart)
        return path.substr(0, dot) + extension;
    return path + extension;
}

} // namespace hyetra
