// The rain model file: nine "name=value" lines (SIGN, a1, c, b, n, LG_LN, 重现期, 降雨历时,
// 峰值比例), UTF-8 without a byte-order mark, CR LF after every line. Design-storm settings
// that differ from their defaults follow in lines of their own (时段, 计算方法, 重现期组,
// 公式形式 with Aq), which older readers skip: `a1` stays in the i form and `重现期` one value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/DesignStorm.h"
#include "core/Messages.h"
#include "core/RainModel.h"

namespace hyetra {

// A file that is not a rain model file (wrong or missing SIGN, undecodable).
class NotARainModelFileError : public THyetraError {
public:
    NotARainModelFileError() : THyetraError({TMessageId::NotARainModelFile}) {}
};

inline constexpr std::size_t MaxRainModelFileBytes = 1024 * 1024;

// The whole file content for the model's eight inputs and the settings that are not defaults.
std::string RainModelFileText(const TExpressionObject &model, char decimalSeparator,
                              const TDesignStormSettings &settings = {});

// Writes the file whole (a failure leaves any existing file as it was).
void SaveRainModelFile(const std::string &path, const TExpressionObject &model, char decimalSeparator,
                       const TDesignStormSettings &settings = {});

// Decodes the bytes of a text file: a byte-order mark selects UTF-8, UTF-16 LE or BE;
// without one, valid UTF-8 stays as it is and anything else is read as GB18030.
// Throws NotARainModelFileError when the bytes cannot be decoded.
std::string DecodeTextFile(std::string_view bytes);

// A value of a rain model file that is missing, does not convert or is out of range; the
// message names the file, the line and the key, with the value's own problem as its detail:
// "city.txt 第4行 b: '7,5' is not a valid floating point value", "city.txt: 缺少 b".
class RainModelValueError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

// Parses a decoded file's text into the eight inputs of `model`, all or nothing: the model
// changes only when every value converted. `source` names the file in messages. Throws
// NotARainModelFileError for a wrong SIGN and RainModelValueError for a missing value, a
// value that does not convert, an LG_LN other than 0 or 1, a peak ratio outside (0, 1) and a
// step outside (0, T]. `settings`, when given, receives the design-storm lines (defaults for
// missing ones), all or nothing together with the model.
void ParseRainModelText(std::string_view text, TExpressionObject &model, char decimalSeparator,
                        std::string_view source, TDesignStormSettings *settings = nullptr);

// Reads, decodes and parses the file at `path` into `model` (all or nothing). A path that is
// not a regular file is refused at once (FileError); a file over MaxRainModelFileBytes throws
// FileTooLargeError.
void OpenRainModelFile(const std::string &path, TExpressionObject &model, char decimalSeparator,
                       TDesignStormSettings *settings = nullptr);

} // namespace hyetra
