/*
 * Tests loading and saving of the options INI file. Each test works in a fresh temporary folder
 * that SetUp creates with mkdtemp and TearDown removes. Load starts from AllChanged, so any field
 * a load leaves untouched shows up as a difference from the expected options. Loading matches
 * section and key names regardless of case and falls back to defaults for absent or unreadable
 * values. Saving rewrites option lines in place, appends the missing ones and keeps other
 * sections, comments and unknown keys. A refused write throws with the path, keeps the old file
 * and leaves no other file in the folder.
 */
#include "core/Options.h"
#include "core/IniFile.h"
#include "tests/core/Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace hyetra {
namespace {

namespace fs = std::filesystem;

// The exact bytes that a save of default options writes into a file without an [OPTIONS] section:
// nine keys in this order with CR LF line ends. Language, CsvEncoding and StormStart join them
// only once chosen.
const char *const FreshFile = "[OPTIONS]\r\n"
                              "ShowLabel_P=1\r\n"
                              "ShowLabel_T=1\r\n"
                              "ShowLabel_R=1\r\n"
                              "ShowLabel__Overall_Rainfall=1\r\n"
                              "ShowLabel_Average=1\r\n"
                              "ShowAxis_Overall=1\r\n"
                              "ShowAxis_Intensity=1\r\n"
                              "CalcByShow=0\r\n"
                              "Precision=4\r\n";

// Every field away from its default, so that a load which leaves a field alone shows.
TOptions AllChanged()
{
    TOptions o;
    o.ShowLabel_P = o.ShowLabel_T = o.ShowLabel_R = o.ShowLabel__Overall_Rainfall = false;
    o.ShowLabel_Average = o.ShowAxis_Overall = o.ShowAxis_Intensity = false;
    o.CalcByShow = true;
    // A precision of 77 differs from the default of 4 in FreshFile.
    o.Precision = 77;
    o.Language = TLanguage::English;
    o.CsvEncoding = TCsvEncoding::Gb18030;
    // A start with seconds, unlike the minute-only default of none.
    o.StormStart = ParseStormStart("2024-07-01 00:00:30");
    return o;
}

using hyetra::test::Unprivileged;

class OptionsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "options-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so afterwards the pattern holds the created
        // folder's name; a null result stops the test before any path is used.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "options.ini").string();
    }
    void TearDown() override
    {
        // Restores full owner permissions first, because the refused-write test makes the folder
        // read-only, which would stop remove_all from deleting its content.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }

    void WriteRaw(const std::string &text) const
    {
        // Binary mode keeps CR and LF bytes exactly as given, so line-end handling is tested on
        // the real text.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
    }
    std::string ReadRaw() const
    {
        std::ifstream in(path_, std::ios::binary);
        // Reads every byte in binary mode, so the comparisons see the exact line ends that a save
        // wrote.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    TOptions Load() const
    {
        // Starting from AllChanged rather than from defaults makes any key the load skipped
        // visible.
        TOptions o = AllChanged();
        LoadOptions(path_, o);
        return o;
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(OptionsFile, MissingFileGivesDefaultsAndFirstSaveWritesAllNineKeys)
{
    const TOptions loaded = Load();
    // A missing file resets every field to its default rather than leaving the AllChanged values
    // in place.
    EXPECT_EQ(loaded, TOptions());
    SaveOptions(path_, loaded);
    EXPECT_EQ(ReadRaw(), FreshFile);
}

TEST_F(OptionsFile, MissingSectionOrKeysGiveDefaults)
{
    // Keys of the same names outside [OPTIONS] are ignored.
    WriteRaw("[OTHER]\r\nPrecision=9\r\nCalcByShow=1\r\n");
    EXPECT_EQ(Load(), TOptions());

    WriteRaw("[OPTIONS]\r\nShowLabel_R=0\r\n");
    TOptions expected;
    expected.ShowLabel_R = false;
    EXPECT_EQ(Load(), expected);
}

struct ValueCase {
    const char *file;
    TOptions expected;
};

// Defaults with one change applied, so each case lists only what differs from them.
TOptions With(void (*change)(TOptions &))
{
    TOptions o;
    change(o);
    return o;
}

TEST_F(OptionsFile, ReadsHandWrittenValues)
{
    // Booleans are read as whole numbers: 0 and 0x0 give false, while 2 and -1 give true.
    // CalcByShow=yes and a Precision of 1.5 leave the defaults. Section and key names match
    // regardless of case, spaces around the key and value are dropped, and with a repeated section
    // the first value wins.
    const ValueCase cases[] = {
        {"[OPTIONS]\nShowLabel_P=true\n", TOptions()},
        {"[OPTIONS]\nShowLabel_P=0x0\n", With([](TOptions &o) { o.ShowLabel_P = false; })},
        {"[OPTIONS]\nShowLabel_P=2\nCalcByShow=-1\n",
         With([](TOptions &o) { o.CalcByShow = true; })},
        {"[OPTIONS]\nCalcByShow=yes\nPrecision=1.5\n", TOptions()},
        {"[OPTIONS]\nPrecision=$1F\n", With([](TOptions &o) { o.Precision = 31; })},
        {"[OPTIONS]\nPrecision=6\nShowLabel_T=0\n",
         With([](TOptions &o) { o.Precision = 6; o.ShowLabel_T = false; })},
        // Stored precisions are not range-checked here.
        {"[OPTIONS]\nPrecision=0\n", With([](TOptions &o) { o.Precision = 0; })},
        {"[OPTIONS]\nPrecision=-5\n", With([](TOptions &o) { o.Precision = -5; })},
        {"[OPTIONS]\nPrecision=150\n", With([](TOptions &o) { o.Precision = 150; })},
        // The total-depth key has two underscores; the one-underscore spelling is someone else's.
        {"[OPTIONS]\nShowLabel_Overall_Rainfall=0\n", TOptions()},
        {"[OPTIONS]\nShowLabel__Overall_Rainfall=0\n",
         With([](TOptions &o) { o.ShowLabel__Overall_Rainfall = false; })},
        {"[options]\r\n  showaxis_overall = 0 \r\nSHOWAXIS_INTENSITY=0\r\n",
         With([](TOptions &o) { o.ShowAxis_Overall = o.ShowAxis_Intensity = false; })},
        {"[OPTIONS]\nShowLabel_Average=0\n[OPTIONS]\nShowLabel_Average=1\n",
         With([](TOptions &o) { o.ShowLabel_Average = false; })},
    };
    for (const auto &c : cases) {
        WriteRaw(c.file);
        EXPECT_EQ(Load(), c.expected) << c.file;
    }
}

TEST_F(OptionsFile, SaveKeepsOtherContentAndReplacesOnlyKeyLines)
{
    WriteRaw("; written by hand\n"
             "[Window]\n"
             "Precision=12\n"
             "\n"
             "[options]\n"
             "; keep this\n"
             "precision = 2\n"
             "ShowLabel_Overall_Rainfall=0\n"
             "SHOWLABEL_P=0\n"
             "Extra=abc\n"
             "\n"
             "[Last]\n"
             "x=1");
    // Only ShowLabel_T and Precision differ from the defaults, yet every option line is written.
    TOptions o;
    o.ShowLabel_T = false;
    o.Precision = 5;
    SaveOptions(path_, o);
    // Existing option lines in the section are rewritten in place with the canonical key spelling
    // and CR LF, whatever their case or spacing. Missing keys follow the section's last line,
    // before its trailing blank line. The [Window] Precision, the comment, Extra and the
    // one-underscore key stay as they were, and the last line keeps having no line end.
    EXPECT_EQ(ReadRaw(), "; written by hand\n"
                         "[Window]\n"
                         "Precision=12\n"
                         "\n"
                         "[options]\n"
                         "; keep this\n"
                         "Precision=5\r\n"
                         "ShowLabel_Overall_Rainfall=0\n"
                         "ShowLabel_P=1\r\n"
                         "Extra=abc\n"
                         "ShowLabel_T=0\r\n"
                         "ShowLabel_R=1\r\n"
                         "ShowLabel__Overall_Rainfall=1\r\n"
                         "ShowLabel_Average=1\r\n"
                         "ShowAxis_Overall=1\r\n"
                         "ShowAxis_Intensity=1\r\n"
                         "CalcByShow=0\r\n"
                         "\n"
                         "[Last]\n"
                         "x=1");
    // The rewritten file loads back to the options that were saved.
    EXPECT_EQ(Load(), o);
}

TEST_F(OptionsFile, SaveAddsTheSectionToAFileWithoutIt)
{
    WriteRaw("[Recent]\r\nFile1=a.txt\r\n");
    SaveOptions(path_, TOptions());
    // A file without [OPTIONS] gets a blank CR LF line and then the section exactly as in a fresh
    // file.
    EXPECT_EQ(ReadRaw(), std::string("[Recent]\r\nFile1=a.txt\r\n\r\n") + FreshFile);
}

TEST_F(OptionsFile, LanguageIsReadAndKeptAsStored)
{
    // Each file is loaded and saved back unchanged: a language never chosen adds no key, and a
    // value we do not know reads as automatic without being rewritten.
    const struct {
        const char *line;
        std::optional<TLanguage> expected;
    } cases[] = {
        {"", std::nullopt},
        {"Language=zh\r\n", TLanguage::Chinese},
        {"Language=en\r\n", TLanguage::English},
        {"Language=auto\r\n", std::nullopt},
        {"Language=EN\r\n", std::nullopt},
        {"Language=fr\r\n", std::nullopt},
        {"Language=\r\n", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // The language line follows the nine keys, so saving an unchanged file must reproduce it
        // byte for byte, including values that read as automatic, such as EN, fr or an empty
        // value.
        const std::string file = std::string(FreshFile) + c.line;
        WriteRaw(file);
        const TOptions loaded = Load();
        EXPECT_EQ(loaded.Language, c.expected);
        SaveOptions(path_, loaded);
        EXPECT_EQ(ReadRaw(), file);
    }
}

TEST_F(OptionsFile, AChosenLanguageIsWrittenAndAutomaticAfterItIsAuto)
{
    TOptions o;
    // The first save of defaults writes no Language line.
    SaveOptions(path_, o);
    o.Language = TLanguage::English;
    SaveOptions(path_, o);
    EXPECT_EQ(ReadRaw(), std::string(FreshFile) + "Language=en\r\n");
    o.Language = TLanguage::Chinese;
    SaveOptions(path_, o);
    EXPECT_EQ(ReadRaw(), std::string(FreshFile) + "Language=zh\r\n");
    o.Language.reset();
    // Once a language has been saved, going back to automatic writes Language=auto instead of
    // removing the line, and that value reads back as no language.
    SaveOptions(path_, o);
    EXPECT_EQ(ReadRaw(), std::string(FreshFile) + "Language=auto\r\n");
    EXPECT_EQ(Load().Language, std::nullopt);
}

TEST_F(OptionsFile, CsvEncodingIsReadByItsTokenAndWrittenOnlyOnceChosen)
{
    // Tokens match case-sensitively and may have spaces around the '='; GB18030 in capitals, gbk
    // or an empty token all read as UTF-8.
    const struct {
        const char *line;
        TCsvEncoding expected;
    } cases[] = {
        {"", TCsvEncoding::Utf8},
        {"CsvEncoding=utf-8\r\n", TCsvEncoding::Utf8},
        {"CsvEncoding=utf-8-bom\r\n", TCsvEncoding::Utf8WithBom},
        {"CsvEncoding = gb18030\r\n", TCsvEncoding::Gb18030},
        {"CsvEncoding=GB18030\r\n", TCsvEncoding::Utf8},
        {"CsvEncoding=gbk\r\n", TCsvEncoding::Utf8},
        {"CsvEncoding=\r\n", TCsvEncoding::Utf8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteRaw(std::string(FreshFile) + c.line);
        EXPECT_EQ(Load().CsvEncoding, c.expected);
    }

    // Chosen, it is appended; chosen again, only its own line changes, in its place.
    fs::remove(path_);
    TOptions o;
    SaveOptions(path_, o);
    EXPECT_EQ(ReadRaw(), FreshFile);
    o.CsvEncoding = TCsvEncoding::Gb18030;
    SaveOptions(path_, o);
    EXPECT_EQ(ReadRaw(), std::string(FreshFile) + "CsvEncoding=gb18030\r\n");
    // In a hand-written section the CsvEncoding line changes where it stands, ahead of the
    // comment, and the other options are added after that comment; a stored choice is rewritten
    // even when it goes back to UTF-8.
    WriteRaw("[OPTIONS]\r\nCsvEncoding=gb18030\r\n; mine\r\n");
    o.CsvEncoding = TCsvEncoding::Utf8;
    SaveOptions(path_, o);
    EXPECT_TRUE(ReadRaw().starts_with("[OPTIONS]\r\nCsvEncoding=utf-8\r\n; mine\r\n")) << ReadRaw();
    EXPECT_EQ(Load().CsvEncoding, TCsvEncoding::Utf8);
}

TEST_F(OptionsFile, StormStartIsReadWhenValidAndWrittenOnlyOnceSet)
{
    // Only existing dates in the year-month-day form, with or without seconds, are read; February
    // 30, a slash-separated date and an empty value leave no start.
    const struct {
        const char *line;
        const char *expected; // nullptr: none
    } cases[] = {
        {"", nullptr},
        {"StormStart=2024-07-01 00:00\r\n", "2024-07-01 00:00"},
        {"StormStart=2024-07-01 00:00:30\r\n", "2024-07-01 00:00:30"},
        {"StormStart=2024-02-30 00:00\r\n", nullptr},
        {"StormStart=07/01/2024 00:00\r\n", nullptr},
        {"StormStart=\r\n", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        WriteRaw(std::string(FreshFile) + c.line);
        EXPECT_EQ(Load().StormStart, c.expected ? ParseStormStart(c.expected) : std::nullopt);
    }

    fs::remove(path_);
    TOptions o;
    SaveOptions(path_, o);
    EXPECT_EQ(ReadRaw(), FreshFile);
    o.StormStart = ParseStormStart("2024-07-01 08:00");
    SaveOptions(path_, o);
    EXPECT_EQ(ReadRaw(), std::string(FreshFile) + "StormStart=2024-07-01 08:00\r\n");
    o.StormStart.reset();
    SaveOptions(path_, o);
    // Clearing a stored start writes an empty value instead of removing the line, and that loads
    // as none.
    EXPECT_EQ(ReadRaw(), std::string(FreshFile) + "StormStart=\r\n");
    EXPECT_EQ(Load().StormStart, std::nullopt);
}

TEST_F(OptionsFile, SaveThenLoadGivesTheSameOptions)
{
    TOptions mixed;
    mixed.ShowLabel_P = false;
    mixed.ShowLabel__Overall_Rainfall = false;
    mixed.ShowAxis_Intensity = false;
    mixed.CalcByShow = true;
    // The smallest 32-bit int is written as -2147483647 - 1 because 2147483648 is not an int
    // literal; the extreme must survive the round trip.
    mixed.Precision = -2147483647 - 1;
    for (const TOptions &o : {TOptions(), AllChanged(), mixed}) {
        SaveOptions(path_, o);
        EXPECT_EQ(Load(), o);
    }
}

TEST_F(OptionsFile, RefusedWriteReportsThePathAndKeepsTheOldFile)
{
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    struct Case {
        const char *name;
        std::string content;
        fs::path restricted; // "" or the folder itself for the folder, "options.ini" for the file
        fs::perms perms;
    };
    const std::string small = "[OPTIONS]\r\nPrecision=6\r\n";
    // An options file that cannot be read whole would come back with its other lines lost.
    const std::string large = "[OTHER]\r\nkey=" + std::string(IniMaxFileSize, 'x') + "\r\n" + small;
    // Four ways for a save to be refused: a read-only folder, a read-only file, a write-only file
    // and a file above the size limit.
    const Case cases[] = {
        {"read-only folder", small, ".", readOnly},
        {"read-only file", small, "options.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
        {"unreadable file", small, "options.ini", fs::perms::owner_write},
        {"oversized file", large, "", fs::perms::owner_read | fs::perms::owner_write},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Write access to the folder is given back each round, since the read-only-folder case
        // removes it.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        WriteRaw(c.content);
        // An empty restricted path is the oversized case, where no permission changes and only the
        // file's size must make the save refuse.
        if (!c.restricted.empty())
            fs::permissions(fs::path(dir_) / c.restricted, c.perms);
        {
            // The save runs inside the Unprivileged object's scope, which ends before the
            // permissions are put back.
            Unprivileged nobody;
            try {
                SaveOptions(path_, AllChanged());
                ADD_FAILURE() << "written";
            } catch (const std::runtime_error &error) {
                // The message names the path, whatever the reason the write was refused.
                EXPECT_EQ(std::string(error.what()), "Unable to write to " + path_);
            }
        }
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        // The file is made readable again for ReadRaw, since the unreadable case left it
        // write-only.
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
        // The old content must survive byte for byte, including the oversized file's other
        // section.
        EXPECT_EQ(ReadRaw(), c.content);
        // The folder must hold only options.ini, with no temporary or partial file left by the
        // refused save.
        EXPECT_EQ(fs::directory_iterator(dir_)->path().filename(), "options.ini");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
            << "no temporary file left behind";
    }
}

TEST_F(OptionsFile, FoldersAreKeptApartFromTheOptions)
{
    WriteRaw(FreshFile);
    // A folder key that was never saved reads as empty.
    EXPECT_EQ(LoadLastFolder(path_, "Data"), "");
    SaveLastFolder(path_, "Data", "/home/工程师/雨型 数据");
    SaveLastFolder(path_, "Picture", "/tmp");
    EXPECT_EQ(LoadLastFolder(path_, "Data"), "/home/工程师/雨型 数据");
    EXPECT_EQ(LoadLastFolder(path_, "Picture"), "/tmp");
    // Last folders go in a separate [FOLDERS] section, appended after the options with a blank
    // line before it. Paths with Chinese characters and spaces are stored and read back unchanged,
    // and the option lines stay untouched.
    EXPECT_EQ(ReadRaw(), std::string(FreshFile) + "\r\n[FOLDERS]\r\nData=/home/工程师/雨型 数据\r\nPicture=/tmp\r\n");
}

} // namespace
} // namespace hyetra
