/*
 * Exercises WriteFileWhole and WriteFilesWhole on many kinds of target: regular and read-only
 * files, symbolic links, FIFOs, character devices, missing folders and existing folders. Each test
 * gets its own scratch folder under the temp directory. After a refusal, the folder's sorted
 * listing is compared with the one taken before, so stray temporaries or a removed target show up.
 * The batch tests check that one failing target leaves every file of the batch as it was and adds
 * none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "core/FileIO.h"
#include "tests/core/Unprivileged.h"

using namespace hyetra;
namespace fs = std::filesystem;

namespace {

class FileWriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep folders of concurrent runs and of different tests
        // apart.
        dir = fs::temp_directory_path() /
              ("hyetra-write-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // The owner's rights are restored first, because a test may leave the folder read-only and
        // remove_all could then fail to empty it.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string Path(const std::string &name) const { return (dir / name).string(); }
    std::string MakeFile(const std::string &name, const std::string &bytes, fs::perms perms = fs::perms(0644))
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        fs::permissions(path, perms);
        return path;
    }
    static std::string Read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Names in the folder, temporaries included.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static mode_t Mode(const std::string &path)
    {
        struct stat info {};
        // lstat rather than stat, so a symbolic link reports its own type. 0 stands for a path
        // that does not exist.
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
    }

    fs::path dir;
};

// A character device like /dev/null or /dev/full, made in the scratch folder (root only).
bool MakeDevice(const std::string &path, unsigned minor)
{
    // Only root attempts mknod. Otherwise this returns false and callers write to the system's own
    // device path instead.
    return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0;
}

} // namespace

TEST_F(FileWriteTest, EachKindOfTargetKeepsWhatItIs)
{
    struct Case {
        const char *name;
        // Prepares the target and returns the path to write to.
        std::function<std::string()> prepare;
        bool written;          // the write succeeds
        std::string reason;    // else: the end of the message
        // Checks the folder afterwards.
        std::function<void()> check;
    };
    // The FIFO case opens this read end in prepare, then reads from it and closes it in check.
    int fifoReader = -1;
    const Case cases[] = {
        {"regular file: replaced, mode kept",
         [&] { return MakeFile("a.csv", "old", fs::perms(0640)); }, true, "",
         [&] {
             EXPECT_EQ(Read(Path("a.csv")), "new");
             EXPECT_EQ(Mode(Path("a.csv")) & 07777, 0640u);
         }},
        {"read-only file: refused, unchanged",
         [&] { return MakeFile("a.csv", "old", fs::perms(0444)); }, false, "Permission denied",
         [&] { EXPECT_EQ(Read(Path("a.csv")), "old"); }},
        {"symbolic link: written through, still a link",
         [&] {
             MakeFile("target.csv", "old", fs::perms(0600));
             fs::create_symlink("target.csv", Path("link.csv"));
             return Path("link.csv");
         },
         true, "",
         [&] {
             EXPECT_TRUE(S_ISLNK(Mode(Path("link.csv"))));
             EXPECT_EQ(Read(Path("target.csv")), "new");
             EXPECT_EQ(Mode(Path("target.csv")) & 07777, 0600u);
         }},
        {"dangling symbolic link: its target is made",
         [&] {
             fs::create_symlink("made.csv", Path("link.csv"));
             return Path("link.csv");
         },
         true, "",
         [&] {
             EXPECT_TRUE(S_ISLNK(Mode(Path("link.csv"))));
             EXPECT_EQ(Read(Path("made.csv")), "new");
         }},
        {"FIFO with a reader: the reader gets the bytes",
         [&] {
             ::mkfifo(Path("pipe").c_str(), 0644);
             // O_NONBLOCK lets this open return without a writer. With the read end open, the
             // write finds a reader.
             fifoReader = ::open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
             return Path("pipe");
         },
         true, "",
         [&] {
             char got[8] = {};
             // The reader must receive exactly the 3 bytes written, nothing more.
             EXPECT_EQ(::read(fifoReader, got, sizeof got), 3);
             EXPECT_EQ(std::string(got), "new");
             ::close(fifoReader);
             EXPECT_TRUE(S_ISFIFO(Mode(Path("pipe"))));
         }},
        {"FIFO without a reader: refused at once",
         [&] {
             ::mkfifo(Path("pipe").c_str(), 0644);
             // The same FIFO as the case above, but no read end is opened.
             return Path("pipe");
         },
         false, "No process reads from the pipe", [&] { EXPECT_TRUE(S_ISFIFO(Mode(Path("pipe")))); }},
        {"character device: written in place",
         [&] { return MakeDevice(Path("null"), 3) ? Path("null") : std::string("/dev/null"); }, true, "",
         [&] {
             // The device in the scratch folder exists only when running as root. Otherwise the
             // case wrote to /dev/null.
             if (::geteuid() == 0) {
                 EXPECT_TRUE(S_ISCHR(Mode(Path("null"))));
             }
             EXPECT_TRUE(S_ISCHR(Mode("/dev/null")));
         }},
        {"missing folder: refused", [&] { return Path("no/a.csv"); }, false, "No such file or directory",
         [&] { EXPECT_FALSE(fs::exists(Path("no"))); }},
        {"folder: refused", [&] { return dir.string() + "/"; }, false, "Is a directory", [] {}},
        {"folder without the slash: refused",
         [&] {
             fs::create_directory(Path("sub"));
             return Path("sub");
         },
         false, "Is a directory", [&] { EXPECT_TRUE(fs::is_directory(Path("sub"))); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is rebuilt for each case because cases reuse names such as a.csv, link.csv
        // and pipe.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string path = c.prepare();
        // The listing is taken after prepare, so only entries added or removed by the write itself
        // count.
        const auto before = Names();
        try {
            WriteFileWhole(path, "new");
            EXPECT_TRUE(c.written) << "written";
        } catch (const FileError &e) {
            EXPECT_FALSE(c.written) << e.what();
            // The message is always the quoted path, then the system's error text for the case.
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + path + "\". " + c.reason);
        }
        c.check();
        if (!c.written) {
            EXPECT_EQ(Names(), before) << "something was left behind";
        }
    }
}

TEST_F(FileWriteTest, ReadOnlyFolderRefusesAndKeepsTheFile)
{
    const std::string path = MakeFile("a.csv", "old");
    // Only the folder loses its write bits. The file stays 0644, yet the write must still be
    // refused and leave the folder holding just a.csv.
    fs::permissions(dir, fs::perms(0555));
    try {
        test::Unprivileged nobody;
        WriteFileWhole(path, "new");
        ADD_FAILURE() << "written into a read-only folder";
    } catch (const FileError &e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + path + "\". Permission denied");
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"a.csv"});
}

TEST_F(FileWriteTest, SeveralFilesAreWrittenAllOrNone)
{
    struct Case {
        const char *name;
        std::function<std::string()> failing; // the target that makes the batch fail
    };
    // Each case supplies a different failing target. "same file twice" names first.csv again, the
    // batch's own first entry.
    const Case cases[] = {
        {"read-only file", [&] { return MakeFile("ro.docx", "old book", fs::perms(0444)); }},
        {"missing folder", [&] { return Path("no/x.docx"); }},
        {"same file twice", [&] { return Path("first.csv"); }},
        {"device that fails to take the bytes",
         [&] { return MakeDevice(Path("full"), 7) ? Path("full") : std::string("/dev/full"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        MakeFile("first.csv", "old csv");
        const std::string failing = c.failing();
        const auto before = Names();
        try {
            // The failing target comes last, so if the batch were not all or none, first.csv and
            // second.png would already be written.
            WriteFilesWhole({{Path("first.csv"), "new csv"}, {Path("second.png"), "new png"}, {failing, "new"}});
            ADD_FAILURE() << "written";
        } catch (const FileError &e) {
            // Only the start of the message is fixed, because the reason differs from case to
            // case.
            EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + failing + "\". ", 0), 0) << e.what();
        }
        EXPECT_EQ(Read(Path("first.csv")), "old csv");
        // The old first.csv is kept, and neither second.png nor a temporary may appear.
        EXPECT_EQ(Names(), before);
    }
}

TEST_F(FileWriteTest, SeveralFilesAreAllWritten)
{
    MakeFile("first.csv", "old csv");
    WriteFilesWhole({{Path("first.csv"), "new csv"}, {Path("second.png"), "new png"}});
    EXPECT_EQ(Read(Path("first.csv")), "new csv");
    EXPECT_EQ(Read(Path("second.png")), "new png");
    EXPECT_EQ(Names(), (std::vector<std::string>{"first.csv", "second.png"}));
}
