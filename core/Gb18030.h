// GB18030, the encoding Excel on a Chinese Windows reads a CSV without a byte-order mark in:
// UTF-8 text to GB18030 bytes. Ours rather than iconv's, so that the browser edition, whose C
// library cannot encode GB18030, writes the same bytes as the desktop. Used by core/CsvEncoding.
#pragma once

#include <string>
#include <string_view>

namespace hyetra {

// The GB18030 bytes of UTF-8 text: ASCII as it is, the two-byte codes from the table
// (core/Gb18030Table.inc, made from the C library's iconv), every other character a four-byte
// code, in the BMP from the table's runs and beyond it in code-point order. Throws THyetraError (CharacterNotInGb18030) for one of the few private-use characters
// that GB18030 gave to another code, and std::invalid_argument for text that is not UTF-8.
std::string Gb18030FromUtf8(std::string_view utf8);

} // namespace hyetra
