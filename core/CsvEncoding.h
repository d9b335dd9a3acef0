// The encodings the CSV exports can be written in, for the spreadsheet that opens them: Excel
// reads a CSV without a byte-order mark in the system's code page (GBK on a Chinese Windows).
// Used by the options, the window's and the command line's CSV exports and the browser page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hyetra {

enum class TCsvEncoding {
    Utf8,        // no byte-order mark: the files as they always were
    Utf8WithBom, // Excel then reads UTF-8
    Gb18030,     // what Excel on a Chinese Windows reads without a mark
};

// The encoding's token in files and on the command line ("utf-8", "utf-8-bom", "gb18030"),
// never translated; and the encoding of a token, nothing for an unknown one.
const char *CsvEncodingToken(TCsvEncoding encoding);
std::optional<TCsvEncoding> CsvEncodingFromToken(std::string_view token);

// The bytes of the CSV text (UTF-8) in the encoding. Throws as Gb18030FromUtf8 does.
std::string EncodedCsv(std::string_view utf8Text, TCsvEncoding encoding);
// The same for a text no longer needed: plain UTF-8 keeps its bytes without a copy.
std::string EncodedCsv(std::string &&utf8Text, TCsvEncoding encoding);

} // namespace hyetra
