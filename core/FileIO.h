// Whole-file reads and writes, the one way every file of the program is written or read.
// Used by the rain model file, the options file, the CSV, picture and Word exports and the CLI.
//
// Where a write goes depends on what stands at the path:
// - nothing, or a regular file: the bytes go to a temporary file in the same folder that is
//   renamed over the target, so a failure never leaves half a file. An existing file keeps its
//   mode; a file without write permission is refused, even for root (hard links to the old
//   file keep the old content, as with any save by replacement);
// - a symbolic link: the same, at the file the link leads to (a dangling link's target is
//   created), so the link stays a link;
// - a character device or a FIFO: the bytes are written to the node itself, never renamed over
//   it; a FIFO that no process reads is refused instead of waiting;
// - a folder, a block device or a socket: refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Messages.h"

namespace hyetra {

class FileError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

class FileTooLargeError : public FileError {
public:
    using FileError::FileError;
};

struct TFileWrite {
    std::string path;
    std::string_view bytes; // owned by the caller until the write returns
};

// Writes every file or none: all targets are checked and their bytes written to temporary
// files before any target changes; a later failure puts back the targets already replaced.
// Throws FileError("Cannot create file \"<path>\". <reason>") naming the first failing path.
void WriteFilesWhole(const std::vector<TFileWrite> &files);

// WriteFilesWhole of one file.
void WriteFileWhole(const std::string &path, std::string_view bytes);

// Reads a regular file of at most maxBytes; a longer file throws
// FileTooLargeError("File \"<path>\" is too large"). Anything else at the path (a folder, a
// FIFO, a device) is refused at once, without waiting for data. Throws
// FileError("Cannot open file \"<path>\". <reason>") when it cannot be read.
std::string ReadFileWhole(const std::string &path, std::size_t maxBytes);

// Gives the file-name part of `path` the extension (".txt"): an existing extension, the text
// from its last dot on, is replaced; a missing one is added.
std::string ChangeFileExtension(const std::string &path, const std::string &extension);

} // namespace hyetra
