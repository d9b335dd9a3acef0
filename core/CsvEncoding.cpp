/*
 * Converts between CSV encodings and their fixed command-line tokens, and re-encodes UTF-8 CSV
 * text into the chosen encoding's bytes. The Encodings table drives both token lookups, so a row
 * added there is found in both directions. EncodedCsv prepends the UTF-8 byte-order mark, converts
 * to GB18030, or returns the text unchanged.
 */
#include "core/CsvEncoding.h"

#include <utility>

#include "core/Gb18030.h"

namespace hyetra {

namespace {

struct EncodingRow {
    TCsvEncoding encoding;
    const char *token;
};

constexpr EncodingRow Encodings[] = {
    {TCsvEncoding::Utf8, "utf-8"},
    {TCsvEncoding::Utf8WithBom, "utf-8-bom"},
    {TCsvEncoding::Gb18030, "gb18030"},
};

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

const char *CsvEncodingToken(TCsvEncoding encoding)
{
    for (const EncodingRow &row : Encodings)
        if (row.encoding == encoding)
            return row.token;
    // A value not in the table falls back to the first row's token, "utf-8".
    return Encodings[0].token;
}

std::optional<TCsvEncoding> CsvEncodingFromToken(std::string_view token)
{
    // The match is exact and case-sensitive, so "UTF-8" yields nothing.
    for (const EncodingRow &row : Encodings)
        if (token == row.token)
            return row.encoding;
    return std::nullopt;
}

std::string EncodedCsv(std::string_view utf8Text, TCsvEncoding encoding)
{
    switch (encoding) {
    case TCsvEncoding::Utf8WithBom: return std::string(Utf8ByteOrderMark).append(utf8Text);
    case TCsvEncoding::Gb18030: return Gb18030FromUtf8(utf8Text);
    case TCsvEncoding::Utf8: break;
    }
    return std::string(utf8Text);
}

std::string EncodedCsv(std::string &&utf8Text, TCsvEncoding encoding)
{
    // Only plain UTF-8 can hand back the caller's string; the other encodings build new bytes in
    // any case.
    if (encoding == TCsvEncoding::Utf8)
        return std::move(utf8Text);
    return EncodedCsv(std::string_view(utf8Text), encoding);
}

} // namespace hyetra
