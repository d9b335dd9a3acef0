/*
 * Checks IniFile, which holds INI text, answers reads by section and key, and edits the text in
 * place on writes. Also checks IniReadInteger, which turns a value into an int or returns the
 * given default. Reads ignore case and surrounding blanks in names, use only the first matching
 * section and key, and report a missing key as nullopt. Writes replace one line or insert one,
 * ending the lines they add with CRLF. Load and Save move the text between memory and disk.
 */
#include "core/IniFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace hyetra {
namespace {

namespace fs = std::filesystem;

struct IntegerCase {
    const char *text;
    int expected;
};

// Signs, leading zeros, surrounding blanks, and hexadecimal after 0x, 0X or $ are all accepted;
// 0x7FFFFFFF is the largest hexadecimal value that fits.
TEST(IniReadInteger, ReadsDecimalAndHexadecimalForms)
{
    const IntegerCase cases[] = {
        {"0", 0},           {"12", 12},           {"-1", -1},           {"+7", 7},
        {"007", 7},         {"  5\t", 5},         {"0x1F", 31},         {"0X1f", 31},
        {"0x0", 0},         {"$1F", 31},          {"$ff", 255},         {"0x7FFFFFFF", INT_MAX},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IniReadInteger(c.text, -99), c.expected) << '"' << c.text << '"';
}

// Any trailing text, a sign on a hexadecimal form, or a value outside int gives the default
// instead of a wrapped number. For example, 0x80000000 does not become INT_MIN.
TEST(IniReadInteger, GivesDefaultForTextThatIsNotAnInteger)
{
    const char *texts[] = {
        "",     "   ",  "true", "1.5",  "12abc", "1 2",  "0x",   "0X",   "$",   "0x1G",
        "0x-1", "$-1",  "-$1",  "-0x1", "--1",   "+-1",  "+",    "-",    "0b1", "1e3",
        // Out of the range of int, in either notation.
        "2147483648", "-2147483649", "99999999999999999999", "0x80000000", "$FFFFFFFF",
    };
    for (const char *text : texts)
        EXPECT_EQ(IniReadInteger(text, -99), -99) << '"' << text << '"';
}

TEST(IniFileRead, MatchesNamesIgnoringCaseAndBlanks)
{
    // The section name is trimmed inside its brackets, and tabs around '=' count as blanks.
    const IniFile ini("[ Options ]\r\n  showlabel_p =  0  \r\nPRECISION\t=\t6\r\n");
    EXPECT_EQ(ini.ReadString("OPTIONS", "ShowLabel_P"), "0");
    EXPECT_EQ(ini.ReadString("options", "Precision"), "6");
    EXPECT_EQ(ini.ReadInteger("OPTIONS", "precision", 4), 6);
}

TEST(IniFileRead, DistinguishesMissingFromEmpty)
{
    const IniFile ini("[A]\nempty=\nnoequals\n[B]\nx=1\n");
    EXPECT_EQ(ini.ReadString("A", "empty"), "");
    EXPECT_EQ(ini.ReadString("A", "noequals"), std::nullopt);
    EXPECT_EQ(ini.ReadString("A", "x"), std::nullopt) << "key of another section";
    EXPECT_EQ(ini.ReadString("C", "x"), std::nullopt);
    // An empty value reads as "" but is no integer, so ReadInteger falls back to its default. A
    // line without '=' defines no key.
    EXPECT_EQ(ini.ReadInteger("A", "empty", 9), 9);
    EXPECT_EQ(ini.ReadInteger("C", "x", 9), 9);
}

TEST(IniFileRead, HandlesCommentsDuplicatesQuotesAndLineEnds)
{
    // The file starts with a UTF-8 BOM, which is skipped. Keys before the first section belong to
    // none. Matched quotes are stripped but a lone quote is kept. The value is split at the first
    // '=' only.
    const IniFile ini("\xEF\xBB\xBF"
                      "top=1\n"
                      "[S]\r\n"
                      ";k=commented\r\n"
                      "k=first\n"
                      "k=second\n"
                      "q=\"quoted\"\n"
                      "half=\"open\n"
                      "eq=a=b\n"
                      "[s]\n"
                      "k=other section\n"
                      "last=end");
    EXPECT_EQ(ini.ReadString("S", "top"), std::nullopt) << "lines before any section";
    EXPECT_EQ(ini.ReadString("S", "k"), "first");
    EXPECT_EQ(ini.ReadString("S", "q"), "quoted");
    EXPECT_EQ(ini.ReadString("S", "half"), "\"open");
    EXPECT_EQ(ini.ReadString("S", "eq"), "a=b");
    // [s] names the same section in another case, so it and everything after it are ignored.
    EXPECT_EQ(ini.ReadString("S", "last"), std::nullopt) << "only the first [S] counts";

    const IniFile bom("\xEF\xBB\xBF[S]\nk=1\n");
    EXPECT_EQ(bom.ReadString("S", "k"), "1");
}

TEST(IniFileWrite, ReplacesOnlyTheKeysOwnLine)
{
    const std::string before = "; settings\n"
                               "[Other]\n"
                               "Key = keep\n"
                               "\n"
                               "[Main]\n"
                               "  KEY =  old  ; note\n"
                               "key=second copy\n"
                               "b=2\n";
    IniFile ini(before);
    // The first matching line is rewritten as the caller's key spelling, '=', the value and CRLF,
    // dropping its old blanks and inline comment. The duplicate key and every other line keep
    // their text and LF endings.
    ini.WriteString("main", "Key", "new");
    EXPECT_EQ(ini.Text(), "; settings\n"
                          "[Other]\n"
                          "Key = keep\n"
                          "\n"
                          "[Main]\n"
                          "Key=new\r\n"
                          "key=second copy\n"
                          "b=2\n");
    ini.WriteInteger("Main", "b", -3);
    EXPECT_EQ(ini.ReadInteger("Main", "b", 0), -3);
}

TEST(IniFileWrite, AppendsMissingKeyAtTheEndOfItsSection)
{
    IniFile ini("[A]\r\nx=1\r\n; tail comment\r\n\r\n\r\n[B]\r\ny=2\r\n");
    ini.WriteString("a", "z", "3");
    // A missing key goes after the section's last non-blank line, here the tail comment, and
    // before the blank lines. A final line without a line end first gets CRLF.
    EXPECT_EQ(ini.Text(), "[A]\r\nx=1\r\n; tail comment\r\nz=3\r\n\r\n\r\n[B]\r\ny=2\r\n");

    IniFile last("[A]\nx=1");
    last.WriteString("A", "z", "3");
    EXPECT_EQ(last.Text(), "[A]\nx=1\r\nz=3\r\n");

    IniFile headerOnly("[A]");
    headerOnly.WriteString("A", "z", "3");
    EXPECT_EQ(headerOnly.Text(), "[A]\r\nz=3\r\n");
}

TEST(IniFileWrite, AppendsMissingSectionAtTheEndOfTheFile)
{
    IniFile empty;
    empty.WriteString("S", "k", "v");
    EXPECT_EQ(empty.Text(), "[S]\r\nk=v\r\n");

    IniFile unterminated("[A]\nx=1");
    unterminated.WriteString("S", "k", "v");
    // A new section is separated by a blank CRLF line. When the text already ends in a blank line,
    // no extra one is added.
    EXPECT_EQ(unterminated.Text(), "[A]\nx=1\r\n\r\n[S]\r\nk=v\r\n");

    IniFile blankEnd("\xEF\xBB\xBF[A]\nx=1\n\n");
    blankEnd.WriteString("S", "k", "v");
    EXPECT_EQ(blankEnd.Text(), "\xEF\xBB\xBF[A]\nx=1\n\n[S]\r\nk=v\r\n");
}

TEST(IniFileWrite, RejectsTextThatWouldChangeOtherLines)
{
    IniFile ini;
    // Values with line breaks, keys with '=', and section names with ']' or a newline are refused,
    // and the text stays unchanged after each refusal.
    EXPECT_THROW(ini.WriteString("S", "k", "1\r\n[T]"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S", "k=x", "1"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S]x", "k", "1"), std::invalid_argument);
    EXPECT_THROW(ini.WriteString("S\n", "k", "1"), std::invalid_argument);
    EXPECT_EQ(ini.Text(), "");
}

// Each test gets its own unique folder under the temporary directory from mkdtemp, removed with
// all its content afterwards.
class IniFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "ini-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string PathOf(const char *name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(IniFileOnDisk, LoadsMissingAndOverLargeFilesAsEmpty)
{
    EXPECT_EQ(IniFile::Load(PathOf("missing.ini")).Text(), "");
    EXPECT_EQ(IniFile::Load(dir_.string()).Text(), "") << "a folder";

    const std::string path = PathOf("big.ini");
    std::string content = "[S]\r\nk=1\r\n";
    // The ';' padding makes a trailing comment line, so the key stays readable in the file that
    // fits. One byte over IniMaxFileSize makes Load ignore the whole file.
    content.resize(IniMaxFileSize + 1, ';');
    std::ofstream(path, std::ios::binary) << content;
    EXPECT_EQ(IniFile::Load(path).ReadString("S", "k"), std::nullopt);

    content.resize(IniMaxFileSize);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    EXPECT_EQ(IniFile::Load(path).ReadString("S", "k"), "1");
}

TEST_F(IniFileOnDisk, SaveWritesTheTextAndReportsFailures)
{
    const std::string path = PathOf("a.ini");
    IniFile ini("[S]\nk=1\n");
    ini.WriteString("S", "k", "2");
    ini.Save(path);
    // Save writes Text() as it stands, including the mixed LF and CRLF line ends left by the edit.
    EXPECT_EQ(IniFile::Load(path).Text(), "[S]\nk=2\r\n");

    const std::string nowhere = PathOf("no-such-folder/a.ini");
    try {
        ini.Save(nowhere);
        FAIL() << "saved into a missing folder";
    } catch (const std::runtime_error &error) {
        // A failed write throws runtime_error naming the path.
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + nowhere);
    }
}

} // namespace
} // namespace hyetra
