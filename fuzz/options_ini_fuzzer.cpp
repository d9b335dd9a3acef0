// Any bytes as options.ini: the INI reader keeps the file byte for byte, LoadOptions never
// throws for a file's content, and a SaveOptions of what was loaded loads back the same
// options, whatever else the file held.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "core/Options.h"

using namespace hyetra;

namespace {

std::string Describe(const TOptions &o)
{
    std::string text;
    for (bool flag : {o.ShowLabel_P, o.ShowLabel_T, o.ShowLabel_R, o.ShowLabel__Overall_Rainfall,
                      o.ShowLabel_Average, o.ShowAxis_Overall, o.ShowAxis_Intensity, o.CalcByShow})
        text += flag ? '1' : '0';
    return text + " Precision=" + std::to_string(o.Precision);
}

// Lines without their ends, split as the reader splits them (at LF, dropping a CR before it).
std::vector<std::string_view> Lines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (lf != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos)
            break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

// A line that names one of the nine keys, the only lines a save may replace.
bool IsOptionKeyLine(std::string_view line)
{
    constexpr std::string_view blanks = " \t\r\v\f";
    const auto first = line.find_first_not_of(blanks);
    if (first == std::string_view::npos || line[first] == ';' || line[first] == '[')
        return false;
    const auto equals = line.find('=', first);
    if (equals == std::string_view::npos)
        return false;
    std::string_view key = line.substr(first, equals - first);
    key = key.substr(0, key.find_last_not_of(blanks) + 1);
    for (std::string_view name : {"ShowLabel_P", "ShowLabel_T", "ShowLabel_R",
                                  "ShowLabel__Overall_Rainfall", "ShowLabel_Average",
                                  "ShowAxis_Overall", "ShowAxis_Intensity", "CalcByShow",
                                  "Precision"}) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        bool same = key.size() == name.size();
        for (std::size_t i = 0; same && i < key.size(); ++i)
            same = lower(key[i]) == lower(name[i]);
        if (same)
            return true;
    }
    return false;
}

TOptions AllOpposite()
{
    TOptions options;
    options.ShowLabel_P = options.ShowLabel_T = options.ShowLabel_R = false;
    options.ShowLabel__Overall_Rainfall = options.ShowLabel_Average = false;
    options.ShowAxis_Overall = options.ShowAxis_Intensity = false;
    options.CalcByShow = true;
    options.Precision = -777;
    return options;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);

    const IniFile ini(text);
    FUZZ_EXPECT(ini.Text() == text, "the reader keeps every byte");

    static const std::string path = fuzz::ScratchDir() + "/options.ini";
    WriteFileWhole(path, text);

    // Every key is read, whatever was there before.
    TOptions loaded = AllOpposite();
    LoadOptions(path, loaded);
    TOptions fromDefaults;
    LoadOptions(path, fromDefaults);
    FUZZ_EXPECT(loaded == fromDefaults, Describe(loaded) + " / " + Describe(fromDefaults));

    SaveOptions(path, loaded);
    const std::string saved = ReadFileWhole(path, IniMaxFileSize * 2);
    // Every other line of the file stays, in its order.
    const std::vector<std::string_view> before = Lines(text);
    const std::vector<std::string_view> after = Lines(saved);
    std::size_t at = 0;
    for (std::string_view line : before) {
        if (IsOptionKeyLine(line))
            continue;
        while (at < after.size() && after[at] != line)
            ++at;
        FUZZ_EXPECT(at < after.size(), "kept line: " + std::string(line) + "\nin:\n" + saved);
        ++at;
    }

    TOptions reloaded = AllOpposite();
    LoadOptions(path, reloaded);
    FUZZ_EXPECT(reloaded == loaded, Describe(loaded) + " saved, " + Describe(reloaded) +
                                        " loaded from:\n" + saved);

    // A second save of the same options changes nothing.
    SaveOptions(path, reloaded);
    FUZZ_EXPECT(ReadFileWhole(path, IniMaxFileSize * 2) == saved, saved);
    return 0;
}
