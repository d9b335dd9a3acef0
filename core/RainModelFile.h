// The rain model file: nine "name=value" lines (SIGN, a1, c, b, n, LG_LN, 重现期, 降雨历时,
// 峰值比例), UTF-8 without a byte-order mark, CR LF after every line.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/RainModel.h"

namespace hyetra {

// A file that is not a rain model file (wrong or missing SIGN, too large, undecodable).
class NotARainModelFileError : public std::runtime_error {
public:
    NotARainModelFileError() : std::runtime_error("该文件不包含正确的数据格式，请确认后重试~") {}
};

inline constexpr std::size_t MaxRainModelFileBytes = 1024 * 1024;

// The whole file content for the model's eight inputs.
std::string RainModelFileText(const TExpressionObject &model, char decimalSeparator);

// Writes the file whole (a failure leaves any existing file as it was).
void SaveRainModelFile(const std::string &path, const TExpressionObject &model,
                       char decimalSeparator);

// Decodes the bytes of a text file: a byte-order mark selects UTF-8, UTF-16 LE or BE;
// without one, valid UTF-8 stays as it is and anything else is read as GB18030.
// Throws NotARainModelFileError when the bytes cannot be decoded.
std::string DecodeTextFile(std::string_view bytes);

// The value of the first line that begins with `name` (ASCII letters compared ignoring case)
// immediately followed by "="; empty when no line carries the name.
std::string LookupValue(std::string_view text, std::string_view name);

// Parses a decoded file's text into the eight inputs of `model`, all or nothing: the model
// changes only when every value converted. Throws NotARainModelFileError for a wrong SIGN,
// ConversionError for a value that does not convert, std::domain_error for an LG_LN other
// than 0 or 1.
void ParseRainModelText(std::string_view text, TExpressionObject &model, char decimalSeparator);

// Reads, decodes and parses the file at `path` into `model` (all or nothing).
void OpenRainModelFile(const std::string &path, TExpressionObject &model, char decimalSeparator);

} // namespace hyetra
