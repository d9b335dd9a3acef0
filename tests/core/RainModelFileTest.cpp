/*
 * Tests the rain-model text file: the exact text written for a model, saving and reopening,
 * tolerant reading of many file shapes, refusals that leave the target model untouched, refusal of
 * paths that are not regular files, failed saves that leave no stray file, and
 * ChangeFileExtension. Each fixture test gets a fresh folder named by process id and test name,
 * and starts from the start-up model. Write puts raw bytes into that folder and ToEncoding
 * re-encodes UTF-8 text so one body can be tried in several encodings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <sys/stat.h>

#include "MakerSettings.h"
#include "core/FileIO.h"
#include "core/Numbers.h"
#include "core/RainModelFile.h"
#include "tests/core/Unprivileged.h"

using namespace hyetra;
namespace fs = std::filesystem;

namespace {

class RainModelFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep parallel runs and separate tests out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("hyetra-model-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run with the same name before the test starts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteStartUpModel(model);
    }
    void TearDown() override
    {
        // UnwritableFolderLeavesNothingBehind strips write permission from the folder. Restoring
        // it lets remove_all delete the folder's entries.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string Write(const std::string &name, const std::string &bytes)
    {
        const auto path = (dir / name).string();
        // Binary mode writes byte-order marks, CR and NUL bytes unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The file's first line, "SIGN=" plus the expected sign, ended by CR LF as the writer does.
    static std::string Sign() { return std::string("SIGN=") + maker::RainModelFileSign + "\r\n"; }

    fs::path dir;
    TExpressionObject model;
};

std::string ToEncoding(const std::string &utf8, const char *encoding)
{
    iconv_t cd = iconv_open(encoding, "UTF-8");
    // Four output bytes per input byte covers UTF-16 and GB18030, since each character takes at
    // least one UTF-8 byte and at most four output bytes.
    std::string out(utf8.size() * 4, '\0');
    char *in = const_cast<char *>(utf8.data());
    char *o = out.data();
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // Trims the buffer to the bytes iconv wrote. No byte-order mark is added, so callers prepend
    // one where they need it.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

TEST_F(RainModelFileTest, WritesNineLinesOfTheStartUpModel)
{
    // After the sign come eight name=value lines in a fixed order, each ended by CR LF and written
    // with '.' as the decimal separator.
    EXPECT_EQ(RainModelFileText(model, '.'),
              Sign() + "a1=9.5981\r\nc=0.846\r\nb=7\r\nn=0.656\r\nLG_LN=0\r\n"
                       "重现期=2\r\n降雨历时=120\r\n峰值比例=0.4\r\n");
}

TEST_F(RainModelFileTest, RoundTripKeepsFifteenDigitValues)
{
    model.a1 = 12.3456789012345;
    model.c = -0.000123456789012345;
    model.b = 1.5e-7;
    model.n = 0.999999999999999;
    model.LG_LN = 1;
    model.Storm_RepeatYear = 123456789012345;
    model.Storm_Time = 1440.5;
    model.Storm_Percent = 0.333333333333333;
    const auto path = (dir / "model.txt").string();
    SaveRainModelFile(path, model, '.');
    TExpressionObject read;
    OpenRainModelFile(path, read, '.');
    // Exact equality needs the written text to carry enough digits for each of these values to
    // parse back to the same double.
    EXPECT_EQ(read.a1, model.a1);
    EXPECT_EQ(read.c, model.c);
    EXPECT_EQ(read.b, model.b);
    EXPECT_EQ(read.n, model.n);
    EXPECT_EQ(read.LG_LN, model.LG_LN);
    EXPECT_EQ(read.Storm_RepeatYear, model.Storm_RepeatYear);
    EXPECT_EQ(read.Storm_Time, model.Storm_Time);
    EXPECT_EQ(read.Storm_Percent, model.Storm_Percent);
}

TEST_F(RainModelFileTest, ReadsAnyLineOrderCaseOfNamesAndEncoding)
{
    // The body mixes line ends, has no final line break, writes a1 as "A1" and holds an unknown
    // key "extra", which is ignored.
    const std::string body = "峰值比例=0.25\r\nextra=1\nb=8\r\nA1=10\nc=0.5\nn=0.7\nLG_LN=1\n"
                             "重现期=5\n降雨历时=90";
    // The key may be in lower case. SignDifferingOnlyInCaseIsRejected shows the sign's value may
    // not.
    const std::string lowerSign = std::string("sign=") + maker::RainModelFileSign + "\n";
    const std::pair<const char *, std::string> files[] = {
        {"reordered.txt", lowerSign + body},
        {"bom.txt", "\xEF\xBB\xBF" + Sign() + body},
        {"gb18030.txt", ToEncoding(Sign() + body, "GB18030")},
        {"utf16le.txt", "\xFF\xFE" + ToEncoding(Sign() + body, "UTF-16LE")},
        {"utf16be.txt", "\xFE\xFF" + ToEncoding(Sign() + body, "UTF-16BE")},
        {"cr-only.txt", Sign() + "a1=10\rc=0.5\rb=8\rn=0.7\rLG_LN=1\r重现期=5\r降雨历时=90\r峰值比例=0.25\r"},
    };
    for (const auto &[name, bytes] : files) {
        TExpressionObject read;
        OpenRainModelFile(Write(name, bytes), read, '.');
        EXPECT_EQ(read.a1, 10) << name;
        EXPECT_EQ(read.b, 8) << name;
        EXPECT_EQ(read.LG_LN, 1) << name;
        EXPECT_EQ(read.Storm_RepeatYear, 5) << name;
        EXPECT_EQ(read.Storm_Time, 90) << name;
        EXPECT_EQ(read.Storm_Percent, 0.25) << name;
    }
}

TEST_F(RainModelFileTest, RejectionsLeaveTheModelUnchanged)
{
    const std::string good = RainModelFileText(model, '.');
    const auto replace = [&](const std::string &from, const std::string &to) {
        std::string text = good;
        // Replaces the first occurrence only. from must occur in good, or find returns npos and
        // replace throws.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // "@" stands for the file's path: every message about a value says where it stands.
    struct Case {
        const char *name;
        std::string bytes;
        std::string message;
    };
    const std::string notAModel = "该文件不包含正确的数据格式，请确认后重试~";
    const Case cases[] = {
        {"no-sign.txt", good.substr(good.find("\r\n") + 2), notAModel},
        {"other-sign.txt", replace(maker::RainModelFileSign, "something else"), notAModel},
        {"comma.txt", replace("峰值比例=0.4", "峰值比例=0,4"), "@ 第9行 峰值比例: '0,4' is not a valid floating point value"},
        {"b-comma.txt", replace("b=7", "b=7,5"), "@ 第4行 b: '7,5' is not a valid floating point value"},
        {"missing-b.txt", replace("b=7\r\n", ""), "@: 缺少 b"},
        {"empty-b.txt", replace("b=7", "b="), "@ 第4行 b: '' is not a valid floating point value"},
        {"nul-in-a1.txt", replace("a1=9.5981", std::string("a1=9.5\0" "981x", 11)),
         "@ 第2行 a1: '9.5\\x00981x' is not a valid floating point value"},
        {"bad-lgln.txt", replace("LG_LN=0", "LG_LN=x"), "@ 第6行 LG_LN: 'x' is not a valid integer value"},
        {"lgln-2.txt", replace("LG_LN=0", "LG_LN=2"), "@ 第6行 LG_LN: LG_LN=2：对数类型只能是0（lgP）或1（lnP）"},
        {"r-40.txt", replace("峰值比例=0.4", "峰值比例=40"), "@ 第9行 峰值比例: 峰值比例只能取值(0~1)之间，不包括0和1"},
        {"r-0.txt", replace("峰值比例=0.4", "峰值比例=0"), "@ 第9行 峰值比例: 峰值比例只能取值(0~1)之间，不包括0和1"},
        {"a1-0.txt", replace("a1=9.5981", "a1=0"), "@ 第2行 a1: A1=0：必须大于0"},
        {"b-negative.txt", replace("b=7", "b=-7"), "@ 第4行 b: b=-7：不能小于0"},
        {"n-0.txt", replace("n=0.656", "n=0"), "@ 第5行 n: n=0：必须大于0"},
        {"P-0.txt", replace("重现期=2", "重现期=0"), "@ 第7行 重现期: 重现期P=0：必须大于0"},
        {"lf-lines.txt", "SIGN=" + std::string(maker::RainModelFileSign) + "\na1=1\nc=1\nb=x\n",
         "@ 第4行 b: 'x' is not a valid floating point value"},
        {"huge.txt", good + std::string(MaxRainModelFileBytes, ' '), "文件\"@\"太大：雨型文件最多1 MiB"},
        {"binary.txt", std::string("\xFF\xFF\xFF\x00\x81", 5), notAModel},
    };
    for (const auto &c : cases) {
        TExpressionObject read;
        WriteStartUpModel(read);
        // Any field written before a refusal would overwrite this value.
        read.a1 = 1234; // a value that a partial update would overwrite
        const auto path = Write(c.name, c.bytes);
        std::string expected = c.message;
        // Only the first "@" is replaced by the path.
        if (const auto at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, path);
        try {
            OpenRainModelFile(path, read, '.');
            ADD_FAILURE() << c.name << " accepted";
        } catch (const std::exception &e) {
            EXPECT_EQ(e.what(), expected) << c.name;
        }
        EXPECT_EQ(read.a1, 1234) << c.name;
        // The start-up value must survive as well, so no field has been read in.
        EXPECT_EQ(read.Storm_Percent, 0.4) << c.name;
    }
}

TEST_F(RainModelFileTest, SomethingElseThanAFileIsRefusedAtOnce)
{
    // Opening a FIFO that no one writes to would otherwise wait for ever.
    const auto fifo = (dir / "pipe.txt").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    TExpressionObject read;
    // A FIFO and a folder must both fail at once with a FileError.
    for (const std::string &path : {fifo, dir.string()}) {
        try {
            OpenRainModelFile(path, read, '.');
            ADD_FAILURE() << path << " opened";
        } catch (const FileError &e) {
            // rfind from position 0 checks that the message starts with the quoted path.
            EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + path + "\". ", 0), 0) << e.what();
        }
    }
}

TEST_F(RainModelFileTest, SignDifferingOnlyInCaseIsRejected)
{
    std::string sign = maker::RainModelFileSign;
    // Only ASCII lower-case letters change.
    for (char &ch : sign)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    // The check would prove nothing if the sign had no lower-case letter.
    ASSERT_NE(sign, maker::RainModelFileSign);
    std::string text = RainModelFileText(model, '.');
    // Offset 5 is just past "SIGN=", where the sign's value starts.
    text.replace(5, sign.size(), sign);
    TExpressionObject read;
    EXPECT_THROW(OpenRainModelFile(Write("upper.txt", text), read, '.'), NotARainModelFileError);
}

TEST_F(RainModelFileTest, UnwritableFolderLeavesNothingBehind)
{
    const auto path = (dir / "model.txt").string();
    SaveRainModelFile(path, model, '.');
    // Removing every write bit from the folder makes creating any file in it fail for an account
    // without special rights.
    fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    model.a1 = 1;
    try {
        // The second save runs while nobody is in scope.
        test::Unprivileged nobody;
        SaveRainModelFile(path, model, '.');
        ADD_FAILURE() << "write into a read-only folder succeeded";
    } catch (const FileError &e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
    // Only the first saved file remains, and it still reads as the old model.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    TExpressionObject read;
    OpenRainModelFile(path, read, '.');
    EXPECT_EQ(read.a1, 9.5981);
}

TEST_F(RainModelFileTest, MissingFolderReportsThePath)
{
    const auto path = (dir / "no" / "model.txt").string();
    try {
        SaveRainModelFile(path, model, '.');
        ADD_FAILURE();
    } catch (const FileError &e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
}

TEST_F(RainModelFileTest, FailedReplaceLeavesNoTemporaryBehind)
{
    // A folder in the target's place makes the final rename fail, even for root.
    const auto target = dir / "model.txt";
    // The target path is a folder with content.
    fs::create_directories(target / "inside");
    try {
        SaveRainModelFile(target.string(), model, '.');
        ADD_FAILURE() << "replacing a folder succeeded";
    } catch (const FileError &e) {
        EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos);
    }
    // The folder in the target's place is the only entry left, so no temporary file survives the
    // failed save.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_directory(target / "inside"));
}

TEST(ChangeFileExtension, ReplacesOrAddsTheExtensionOfTheNameOnly)
{
    EXPECT_EQ(ChangeFileExtension("/a/model.dat", ".txt"), "/a/model.txt");
    EXPECT_EQ(ChangeFileExtension("/a/model", ".txt"), "/a/model.txt");
    // A dot in a folder name is not taken as the extension.
    EXPECT_EQ(ChangeFileExtension("/a.b/model", ".txt"), "/a.b/model.txt");
    // Everything after the name's last dot is replaced, so ".4" in "R=0.4" counts as the
    // extension.
    EXPECT_EQ(ChangeFileExtension("/a/P=2 R=0.4", ".docx"), "/a/P=2 R=0.docx");
    EXPECT_EQ(ChangeFileExtension("/a/data.doc", ".csv"), "/a/data.csv");
    // Only the last extension changes.
    EXPECT_EQ(ChangeFileExtension("/a/x.tar.gz", ".csv"), "/a/x.tar.csv");
}
