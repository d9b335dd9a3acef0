/*
 * Tests FindHelpDocument against temporary folders, then checks the QQ group link and its menu
 * caption against the maker settings. The search looks only at plain files directly in the folder.
 * A Chinese match starts with "软件说明书" and ends in ".pdf" in any letter case. When two files match,
 * the one that comes first in the folder's own listing order wins. The language argument picks the
 * edition: the English one needs ".en" before the extension. Each test builds its files with touch
 * and compares the returned path with folder.filePath of the expected name.
 */
#include "update/HelpLinks.h"

#include "MakerSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <dirent.h>

using namespace hyetra;

namespace {

class FindHelpDocumentTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    // Creates an empty file at a path relative to the folder, making any missing parent folders
    // first; a failed open ends only this helper, not the calling test.
    void touch(const QString &relative)
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The folder's own listing order, read without Qt.
    QStringList listing()
    {
        QStringList names;
        // readdir also yields "." and "..", which no search pattern here can match.
        if (DIR *dir = opendir(QFile::encodeName(folder.path()).constData())) {
            while (const dirent *entry = readdir(dir))
                names.append(QFile::decodeName(entry->d_name));
            closedir(dir);
        }
        return names;
    }
};

TEST_F(FindHelpDocumentTest, NothingWithoutAMatchingFile)
{
    // Each entry misses in one way: no prefix, wrong extension, prefix not at the start, and a
    // folder whose name would otherwise match.
    touch(QStringLiteral("说明书.pdf"));
    touch(QStringLiteral("软件说明书.txt"));
    touch(QStringLiteral("旧软件说明书.pdf"));
    QDir(folder.path()).mkdir(QStringLiteral("软件说明书目录.pdf"));
    EXPECT_EQ(FindHelpDocument(folder.path()), std::nullopt);
}

TEST_F(FindHelpDocumentTest, FindsOneMatchIgnoringLetterCase)
{
    for (const QString &name : {QStringLiteral("软件说明书.pdf"), QStringLiteral("软件说明书V2.02.PDF")}) {
        QTemporaryDir other;
        // Swapping in a fresh QTemporaryDir gives each name its own empty folder; the previous one
        // is removed when other goes out of scope.
        folder.swap(other);
        touch(name);
        touch(QStringLiteral("readme.pdf"));
        EXPECT_EQ(FindHelpDocument(folder.path()), folder.filePath(name));
    }
}

TEST_F(FindHelpDocumentTest, TwoMatchesGiveTheFirstOfTheListing)
{
    touch(QStringLiteral("软件说明书-第二版.pdf"));
    touch(QStringLiteral("软件说明书.Pdf"));
    QStringList matches;
    // The expected winner is taken from the real listing order, which the file system decides,
    // instead of being hard-coded.
    for (const QString &name : listing())
        if (name.startsWith(QStringLiteral("软件说明书")) && name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            matches.append(name);
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(FindHelpDocument(folder.path()), folder.filePath(matches.front()));
}

TEST_F(FindHelpDocumentTest, SubfoldersAreNotSearched)
{
    touch(QStringLiteral("doc/软件说明书.pdf"));
    EXPECT_EQ(FindHelpDocument(folder.path()), std::nullopt);
}

TEST_F(FindHelpDocumentTest, EachLanguageFindsOnlyItsOwnEdition)
{
    const struct {
        const char *file;
        std::optional<const char *> chinese;
        std::optional<const char *> english;
    } cases[] = {
        {"软件说明书.pdf", "软件说明书.pdf", std::nullopt},
        {"HyetraManual.en.pdf", std::nullopt, "HyetraManual.en.pdf"},
        {"hyetramanual.EN.PDF", std::nullopt, "hyetramanual.EN.PDF"},
        {"HyetraManual.pdf", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir alone;
        QFile(alone.filePath(QString::fromUtf8(c.file))).open(QIODevice::WriteOnly);
        // Turns an expected file name into its full path inside alone, and keeps nullopt as "no
        // match".
        const auto expected = [&alone](std::optional<const char *> name) -> std::optional<QString> {
            if (!name)
                return std::nullopt;
            return alone.filePath(QString::fromUtf8(*name));
        };
        EXPECT_EQ(FindHelpDocument(alone.path(), TLanguage::Chinese), expected(c.chinese));
        EXPECT_EQ(FindHelpDocument(alone.path(), TLanguage::English), expected(c.english));
    }
}

TEST(CommunityLinkTest, JoinPageAndMenuCaption)
{
    // Every part of the join address comes from the maker settings except the scheme and path,
    // which are fixed.
    const QUrl url = QQGroupJoinUrl();
    EXPECT_EQ(url.scheme(), "http");
    EXPECT_EQ(url.host(), QString::fromUtf8(maker::QQHost));
    EXPECT_EQ(url.path(), "/wpa/qunwpa");
    EXPECT_EQ(QUrlQuery(url).queryItemValue("idkey"), QString::fromUtf8(maker::QQKey));
    EXPECT_EQ(QQMenuCaption(), QStringLiteral("加Q群") + QString::fromUtf8(maker::QQNumber));
}

} // namespace
