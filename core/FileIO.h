// Whole-file reads and writes. Writes go to a temporary file in the same folder that is
// renamed over the target, so a failure never leaves a half-written file.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hyetra {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileTooLargeError : public FileError {
public:
    using FileError::FileError;
};

// Throws FileError("Cannot create file \"<path>\". <system reason>") on failure.
void WriteFileWhole(const std::string &path, std::string_view bytes);

// Reads at most maxBytes; a longer file throws FileTooLargeError("File \"<path>\" is too large").
// Throws FileError("Cannot open file \"<path>\". <system reason>") when it cannot be read.
std::string ReadFileWhole(const std::string &path, std::size_t maxBytes);

// Gives the file-name part of `path` the extension (".txt"): an existing extension, the text
// from its last dot on, is replaced; a missing one is added.
std::string ChangeFileExtension(const std::string &path, const std::string &extension);

} // namespace hyetra
