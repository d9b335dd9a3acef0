/*
 * Reads and edits INI text while keeping every line as it was. The constructor splits the text
 * into lines, each with its own ending (CR LF, LF, or none for an unterminated last line), and
 * keeps a leading UTF-8 byte-order mark apart so Text can put it back. Lookups walk the lines:
 * FindSection finds the first matching header, SectionEnd the next header, and FindKey the first
 * key line between them, all comparing trimmed names and ignoring ASCII case. Writes replace or
 * insert single lines ending in CR LF, so untouched lines, comments and duplicates survive a round
 * trip.
 */
#include "core/IniFile.h"

#include "core/FileIO.h"

#include <cerrno>
#include <charconv>
#include <sys/stat.h>
#include <stdexcept>
#include <system_error>

namespace hyetra {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr std::string_view Blanks = " \t\r\v\f";
constexpr std::size_t None = static_cast<std::size_t>(-1);

std::string_view Trim(std::string_view text)
{
    // Blanks leave out '\n' because lines are split before trimming; a CR left inside a line is
    // trimmed here.
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

bool IsBlank(std::string_view line) { return Trim(line).empty(); }

// The trimmed name of a section header line, or nothing when the line is not one.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const auto close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Anything after ']' is ignored, so "[Main] ; note" names Main; "[Main" without ']' is no
    // header and so belongs to the section above it.
    return Trim(line.substr(1, close - 1));
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyValue> KeyLine(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    // Lines starting with ';' are comments and lines starting with '[' are never keys; the key
    // ends at the first '=', so a value may itself contain '='.
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return std::nullopt;
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return KeyValue{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// from_chars must consume every character, so "12abc" fails; a value out of int's range also
// fails, leaving the caller's default.
std::optional<int> ParseWhole(std::string_view digits, int base)
{
    int value = 0;
    const char *end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

void RequireNoLineBreak(std::string_view text)
{
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("INI names and values cannot contain line breaks");
}

} // namespace

// Accepts decimal with one optional sign, or hexadecimal after "0x", "0X" or "$". Examples: " 0x1F
// " → 31, "$ff" → 255, "+7" → 7; "+-7" and "0x" → def.
int IniReadInteger(std::string_view text, int def)
{
    text = Trim(text);
    std::optional<int> value;
    // size > 2 leaves a bare "0x" to the decimal branch, where it fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        // from_chars would take a '-' here; hexadecimal has no sign.
        if (IsHexDigit(text.front()))
            value = ParseWhole(text, 16);
    } else if (!text.empty() && text.front() == '$') {
        text.remove_prefix(1);
        if (!text.empty() && IsHexDigit(text.front()))
            value = ParseWhole(text, 16);
    } else {
        // from_chars takes a '-' but not a '+'; after '+' only digits may follow.
        const bool plus = !text.empty() && text.front() == '+';
        if (plus)
            text.remove_prefix(1);
        const bool digit = !text.empty() && text.front() >= '0' && text.front() <= '9';
        if (digit || (!plus && !text.empty() && text.front() == '-'))
            value = ParseWhole(text, 10);
    }
    return value.value_or(def);
}

IniFile::IniFile(std::string_view text)
{
    if (text.starts_with(Bom)) {
        bom_ = Bom;
        text.remove_prefix(Bom.size());
    }
    while (!text.empty()) {
        const auto lf = text.find('\n');
        if (lf == std::string_view::npos) {
            lines_.push_back({std::string(text), ""});
            break;
        }
        // Only a CR right before the LF belongs to the ending; a lone CR stays in the text. Empty
        // text yields no lines, and text ending in LF adds no empty last line.
        const bool crlf = lf > 0 && text[lf - 1] == '\r';
        const std::size_t length = crlf ? lf - 1 : lf;
        lines_.push_back({std::string(text.substr(0, length)), crlf ? "\r\n" : "\n"});
        text.remove_prefix(lf + 1);
    }
}

IniFile IniFile::Load(const std::string &path)
{
    try {
        // Any read failure, including a missing file or one larger than IniMaxFileSize, gives an
        // empty file, so every read then returns nothing or its default.
        return IniFile(ReadFileWhole(path, IniMaxFileSize));
    } catch (const FileError &) {
        return IniFile();
    }
}

IniFile IniFile::LoadForChange(const std::string &path)
{
    try {
        return IniFile(ReadFileWhole(path, IniMaxFileSize));
    } catch (const FileError &) {
        // Missing, or a dangling link: a file still to be made.
        struct stat info {};
        // Only a path that stat cannot find counts as new. Any other read failure throws rather
        // than returning an empty file that a save would write over the existing one.
        if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
            return IniFile();
        throw THyetraError({TMessageId::CannotWriteSettings, {path}});
    }
}

void IniFile::Save(const std::string &path) const
{
    try {
        WriteFileWhole(path, Text());
    } catch (const FileError &) {
        throw THyetraError({TMessageId::CannotWriteSettings, {path}});
    }
}

std::size_t IniFile::FindSection(std::string_view section) const
{
    // Only the first header with a matching name counts; later sections of the same name are never
    // read or written.
    section = Trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i].text);
        if (name && SameName(*name, section))
            return i;
    }
    return None;
}

std::size_t IniFile::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i].text))
        ++i;
    return i;
}

std::size_t IniFile::FindKey(std::size_t header, std::size_t end, std::string_view key) const
{
    key = Trim(key);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto line = KeyLine(lines_[i].text);
        if (line && SameName(line->key, key))
            return i;
    }
    return None;
}

std::optional<std::string> IniFile::ReadString(std::string_view section, std::string_view key) const
{
    const std::size_t header = FindSection(section);
    if (header == None)
        return std::nullopt;
    const std::size_t at = FindKey(header, SectionEnd(header), key);
    if (at == None)
        return std::nullopt;
    std::string_view value = KeyLine(lines_[at].text)->value;
    // One pair of matching quotes, single or double, is stripped: 'a b' gives a b, while a value
    // opening with one kind of quote and closing with the other stays as written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    const auto text = ReadString(section, key);
    return text ? IniReadInteger(*text, def) : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    RequireNoLineBreak(section);
    RequireNoLineBreak(key);
    RequireNoLineBreak(value);
    // Line breaks would split the entry across lines, an '=' would move the key's end, and a ']'
    // would end the header early, so each would read back differently.
    if (key.find('=') != std::string_view::npos)
        throw std::invalid_argument("An INI key cannot contain '='");
    if (section.find(']') != std::string_view::npos)
        throw std::invalid_argument("An INI section name cannot contain ']'");
    section = Trim(section);
    key = Trim(key);
    const std::string keyLine = std::string(key) + "=" + std::string(value);

    const std::size_t header = FindSection(section);
    if (header == None) {
        // A new section goes at the end, after a blank line unless the last line is already blank.
        if (!lines_.empty()) {
            // Close an unterminated last line before adding after it.
            if (lines_.back().end.empty())
                lines_.back().end = "\r\n";
            if (!IsBlank(lines_.back().text))
                lines_.push_back({"", "\r\n"});
        }
        std::string header(1, '[');
        header += section;
        header += ']';
        lines_.push_back({std::move(header), "\r\n"});
        lines_.push_back({keyLine, "\r\n"});
        return;
    }

    const std::size_t end = SectionEnd(header);
    const std::size_t at = FindKey(header, end, key);
    if (at != None) {
        // The whole line is replaced, including anything after the value and its original line
        // ending.
        lines_[at] = {keyLine, "\r\n"};
        return;
    }

    // Keep blank lines that separate this section from the next one after the new key.
    std::size_t insert = end;
    // Example: a section whose keys are followed by two blank lines and then the next header gets
    // the new key after its last key, with both blank lines kept before the header. insert never
    // drops below header + 1, so an empty section gets the key right after its header.
    while (insert > header + 1 && IsBlank(lines_[insert - 1].text))
        --insert;
    // The line before the insertion point may be the file's unterminated last line; it needs an
    // ending so the key starts a line of its own.
    if (lines_[insert - 1].end.empty())
        lines_[insert - 1].end = "\r\n";
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), Line{keyLine, "\r\n"});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

std::string IniFile::Text() const
{
    // The mark, then each line with its own ending, so text loaded and saved unchanged gives back
    // the same bytes.
    std::string text = bom_;
    for (const Line &line : lines_) {
        text += line.text;
        text += line.end;
    }
    return text;
}

} // namespace hyetra
