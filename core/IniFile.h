// A small INI file in the manner of the Windows private-profile functions, kept as its lines so
// that a write changes only the line of the key written and every other byte stays.
//
// Reading rules:
// - A section starts at a line "[name]"; blanks inside the brackets are ignored. Lines before
//   the first section belong to none.
// - A key line is "key=value", split at the first '='. Lines starting with ';' are comments.
// - Section and key names match ignoring ASCII case; blanks (space, tab, CR, VT, FF) around
//   names and values are dropped. A value enclosed in a pair of the same quotes (" or ') loses
//   the quotes.
// - When a section or a key occurs twice, the first one counts, for reading and for writing.
// - Lines may end in LF or CR LF; a UTF-8 byte-order mark at the start is kept and skipped.
//
// Writing rules:
// - An existing key's line is replaced by "key=value" CR LF.
// - A missing key is appended to its section after the section's last non-blank line.
// - A missing section is appended at the end of the file, after a blank line when the file
//   does not already end with one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hyetra {

// Files larger than this are not read: an options file is a few hundred bytes.
inline constexpr std::size_t IniMaxFileSize = 1024 * 1024;

// The integer of an INI value, or def when the text is not one:
// - more than two characters starting with "0x" or "0X": hexadecimal digits after the prefix;
// - a leading '$': hexadecimal digits after it;
// - otherwise a signed decimal integer (an optional '+' or '-', then digits).
// Blanks around the text are ignored. Anything else gives def: the empty text, words such as
// "true", fractions, trailing characters, a sign before hexadecimal digits, and any value
// outside the range of int (hexadecimal included, so "0xFFFFFFFF" is not -1).
int IniReadInteger(std::string_view text, int def);

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string_view text);

    // The file's content; a missing, unreadable or over-large file reads as an empty one.
    static IniFile Load(const std::string &path);

    // The content of a file about to be changed and saved: a missing file reads as empty, but
    // one that exists and cannot be read whole throws THyetraError (CannotWriteSettings: "Unable
    // to write to <path>"), since saving would drop every line it holds.
    static IniFile LoadForChange(const std::string &path);

    // Writes the whole text in one go (WriteFileWhole).
    // Throws THyetraError (CannotWriteSettings) on failure.
    void Save(const std::string &path) const;

    // The value's text, or nothing when the section or the key is missing.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;

    // IniReadInteger of the value; def when the key is missing.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;

    // Sets key to value. Names and values may not contain line breaks, a key no '=' and a
    // section no ']' (std::invalid_argument), since they would change other lines' meaning.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);

    std::string Text() const;

private:
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n" or "" for a last line without one
    };

    std::size_t FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::size_t end, std::string_view key) const;

    std::string bom_;
    std::vector<Line> lines_;
};

} // namespace hyetra
