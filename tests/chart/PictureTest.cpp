// Chart picture files: format by extension, the exact encodings, and failures.
#include "export/ChartPicture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/FileIO.h"

namespace hyetra {
namespace {

// An odd width (rows need padding in BMP) and distinct channels (a swapped R and B shows).
QImage TestPicture()
{
    QImage image(97, 61, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 255 / 96, y * 255 / 60, (x < 48) ? 40 : 210));
    return image;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which then fails the signature or size checks
    // instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::uint32_t BigEndian32(const QByteArray &bytes, qsizetype at)
{
    // Each byte goes through unsigned char first so that a byte of 0x80 or more is not
    // sign-extended before it is shifted.
    auto b = [&](qsizetype i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

double MeanAbsoluteDifference(const QImage &a, const QImage &b)
{
    // Both images are brought to three bytes per pixel so the sum runs over raw channel bytes; the
    // caller has already asserted that the sizes are equal.
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    // The result is the mean difference per channel byte on a 0 to 255 scale; the JPEG case allows
    // less than 2.
    return sum / (x.width() * x.height() * 3.0);
}

struct TPngParts {
    QByteArray header; // IHDR's body
    QByteArray idat;   // every IDAT's body, joined
};

TPngParts PngParts(const QByteArray &png)
{
    TPngParts parts;
    // Chunks start after the 8-byte signature, and each is a 4-byte big-endian length, a 4-byte
    // type, the body and a 4-byte CRC, hence the step of 12 + length; the guard stops once a
    // length and type can no longer be read.
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = BigEndian32(png, at);
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray body = png.mid(at + 8, length);
        if (type == "IHDR")
            parts.header = body;
        else if (type == "IDAT")
            parts.idat += body;
        at += 12 + length;
    }
    return parts;
}

// Each row's filter type, from the inflated image data of an 8-bit RGB picture `width` wide;
// empty when the data does not inflate to `height` such rows.
std::vector<int> RowFilters(const QByteArray &idat, int width, int height)
{
    // Each 8-bit RGB row inflates to one filter-type byte followed by three bytes per pixel: 1 +
    // 97 × 3 = 292 bytes, so 61 rows need 17 812.
    const uLongf rowBytes = 1 + static_cast<uLongf>(width) * 3;
    QByteArray rows(static_cast<qsizetype>(rowBytes * static_cast<uLongf>(height)), '\0');
    uLongf size = static_cast<uLongf>(rows.size());
    // A stream that inflates to more than the buffer makes uncompress fail, and one that inflates
    // to less fails the size check, so filters come back only for an exact row count.
    if (uncompress(reinterpret_cast<Bytef *>(rows.data()), &size, reinterpret_cast<const Bytef *>(idat.constData()),
                   static_cast<uLong>(idat.size())) != Z_OK ||
        size != static_cast<uLongf>(rows.size()))
        return {};
    std::vector<int> filters;
    for (int y = 0; y < height; ++y)
        filters.push_back(rows[y * static_cast<qsizetype>(rowBytes)]);
    return filters;
}

class PictureTest : public ::testing::Test {
protected:
    std::string Path(const char *name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
    // Hidden entries are listed too, so a dot-named temporary left beside the target would show up
    // in the tests that demand an empty folder or a single file.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    // The temporary folder, with everything the tests write into it, is removed when the fixture
    // is destroyed.
    QTemporaryDir dir;
    QImage picture = TestPicture();
};

TEST_F(PictureTest, ExtensionChoosesTheFormatWhateverItsCase)
{
    const struct {
        const char *name;
        const char *magic; // how the file's bytes begin
        bool lossless;
    } cases[] = {
        {"chart.bmp", "BM", true},          {"chart.Bmp", "BM", true},
        {"芝加哥雨型P=2年 t=120分 r=0.4.BMP", "BM", true},
        {"chart.png", "\x89PNG", true},     {"chart.PnG", "\x89PNG", true},
        {"chart.jpg", "\xff\xd8\xff", false}, {"chart.JPG", "\xff\xd8\xff", false},
    };
    // Each name is written, read back and decoded by Qt; the first bytes must be the format's
    // signature, and the decoded image must be identical for BMP and PNG but only close for JPEG.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteChartPicture(picture, Path(c.name)));
        const QByteArray bytes = ReadAll(QString::fromStdString(Path(c.name)));
        EXPECT_TRUE(bytes.startsWith(QByteArray(c.magic))) << bytes.left(4).toHex().toStdString();
        const QImage back = QImage::fromData(bytes);
        ASSERT_EQ(back.size(), picture.size());
        if (c.lossless)
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB888), picture);
        else
            EXPECT_LT(MeanAbsoluteDifference(back, picture), 2.0);
    }
}

TEST_F(PictureTest, OtherExtensionsWriteNothing)
{
    // The .jpeg spelling, a trailing dot, no extension, a bare name of png and a final .txt
    // extension must all return false.
    for (const char *name : {"chart.gif", "chart.jpeg", "chart.tif", "chart", "chart.", "chart.png.txt", "png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WriteChartPicture(picture, Path(name)));
    }
    // A folder whose name has a dot does not lend its extension to the file.
    EXPECT_FALSE(WriteChartPicture(picture, Path("pictures.png") + "/chart"));
    // Rejected names must not even leave a partial or temporary file behind.
    EXPECT_TRUE(Files().isEmpty()) << Files().join(',').toStdString();
}

TEST_F(PictureTest, BmpHasTwentyFourBitsPerPixel)
{
    ASSERT_TRUE(WriteChartPicture(picture, Path("chart.bmp")));
    const QByteArray bmp = ReadAll(dir.filePath("chart.bmp"));
    ASSERT_GT(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), "BM");
    auto le16 = [&](int at) { return int(static_cast<unsigned char>(bmp[at])) | int(static_cast<unsigned char>(bmp[at + 1])) << 8; };
    // Offsets 28 and 30 lie in the 40-byte info header that follows the 14-byte file header.
    EXPECT_EQ(le16(28), 24);     // biBitCount
    EXPECT_EQ(le16(30), 0);      // biCompression: BI_RGB
    // BMP rows are padded to four bytes: (291 + 3) / 4 × 4 = 292, so the pixel data alone is 292 ×
    // 61 = 17 812 bytes after the 54 header bytes.
    const int rowBytes = (97 * 3 + 3) / 4 * 4;
    EXPECT_GE(bmp.size(), 54 + rowBytes * 61);
}

TEST_F(PictureTest, PngIsEightBitRgbLevelSevenSubFilteredNotInterlaced)
{
    ASSERT_TRUE(WriteChartPicture(picture, Path("chart.png")));
    const QByteArray png = ReadAll(dir.filePath("chart.png"));
    ASSERT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));

    const TPngParts parts = PngParts(png);
    const QByteArray &header = parts.header;
    // The IHDR body holds width, height, then the bit depth, colour type, compression, filter and
    // interlace bytes, 13 in all.
    ASSERT_EQ(header.size(), 13);
    EXPECT_EQ(BigEndian32(header, 0), 97u);
    EXPECT_EQ(BigEndian32(header, 4), 61u);
    EXPECT_EQ(header[8], 8);  // bit depth
    EXPECT_EQ(header[9], 2);  // colour type: RGB
    EXPECT_EQ(header[12], 0); // not interlaced
    const QByteArray &idat = parts.idat;
    ASSERT_GE(idat.size(), 2);
    // The zlib header's level field: 3 stands for levels 7 to 9 (the default 6 gives 2).
    EXPECT_EQ(static_cast<unsigned char>(idat[1]) >> 6, 3);

    // Rows are checked one by one so that a single row with a different filter is reported by its
    // index.
    const std::vector<int> filters = RowFilters(idat, 97, 61);
    ASSERT_EQ(filters.size(), 61u);
    for (int y = 0; y < 61; ++y)
        EXPECT_EQ(filters[static_cast<std::size_t>(y)], 1) << "row " << y; // Sub
}

// The books' quick compression changes the bytes, never the pixels.
TEST_F(PictureTest, BothPngCompressionsKeepThePixels)
{
    const struct {
        TPngCompression compression;
        int filter;
        int levelField; // the zlib header's: 0 for levels 0 and 1, 3 for 7 to 9
    } cases[] = {{TPngCompression::PictureFile, 1, 3}, {TPngCompression::Quick, 4, 0}};
    // RowFilters only succeeds when the data inflates to three bytes per pixel, so this
    // alpha-carrying copy must also come out as 8-bit RGB.
    QImage argb = picture.convertToFormat(QImage::Format_ARGB32); // as a chart is drawn
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.compression));
        for (const QImage &source : {picture, argb}) {
            const std::string png = PngBytes(source, c.compression);
            const QByteArray bytes(png.data(), static_cast<qsizetype>(png.size()));
            EXPECT_EQ(QImage::fromData(bytes).convertToFormat(QImage::Format_RGB888), picture);
            const TPngParts parts = PngParts(bytes);
            ASSERT_GE(parts.idat.size(), 2);
            EXPECT_EQ(static_cast<unsigned char>(parts.idat[1]) >> 6, c.levelField);
            // Filter 4 is Paeth in the PNG standard; comparing the whole vector checks both the
            // row count and every row's filter.
            EXPECT_EQ(RowFilters(parts.idat, 97, 61), std::vector<int>(61, c.filter));
        }
    }
}

TEST_F(PictureTest, JpegIsBaselineAtQualityNinety)
{
    ASSERT_TRUE(WriteChartPicture(picture, Path("chart.jpg")));
    const QByteArray jpg = ReadAll(dir.filePath("chart.jpg"));
    EXPECT_TRUE(jpg.contains(QByteArray("\xff\xc0", 2))); // baseline frame
    EXPECT_FALSE(jpg.contains(QByteArray("\xff\xc2", 2))); // no progressive frame
    // The first quantisation table's DC step: 16 of the standard table scaled to quality 90.
    const qsizetype dqt = jpg.indexOf(QByteArray("\xff\xdb", 2));
    ASSERT_GE(dqt, 0);
    // The segment is the marker, a 2-byte length and a precision/table byte, so the first table
    // entry, the DC step, sits at offset 5.
    EXPECT_EQ(static_cast<unsigned char>(jpg[dqt + 5]), 3);
}

TEST_F(PictureTest, UnwritablePathThrowsNamingItAndLeavesNothing)
{
    // The target is a folder: the temporary is written, the rename fails.
    QDir(dir.path()).mkdir(QStringLiteral("taken.png"));
    // Because a folder already has this name, the write cannot replace it, and the message must
    // quote the full path in double quotes.
    const std::string taken = Path("taken.png");
    try {
        WriteChartPicture(picture, taken);
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_NE(std::string(e.what()).find("\"" + taken + "\""), std::string::npos) << e.what();
    }
    // Only the pre-made folder remains, so the temporary written before the failed rename must
    // have been removed.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("taken.png")});

    const std::string missing = Path("no such folder/chart.bmp");
    // A missing parent folder also raises FileError, unlike an unsupported extension, which
    // returns false.
    EXPECT_THROW(WriteChartPicture(picture, missing), FileError);
}

TEST_F(PictureTest, EmptyPictureThrowsAndWritesNothing)
{
    // A null QImage is refused for every format before any file appears.
    for (const char *name : {"empty.bmp", "empty.jpg", "empty.png"})
        EXPECT_THROW(WriteChartPicture(QImage(), Path(name)), std::runtime_error) << name;
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(PictureTest, RewritingReplacesTheWholeFile)
{
    ASSERT_TRUE(WriteChartPicture(picture, Path("chart.png")));
    const QImage small = picture.copy(0, 0, 10, 10);
    ASSERT_TRUE(WriteChartPicture(small, Path("chart.png")));
    // Reading back exactly the small picture shows that no bytes of the larger earlier file
    // linger, and the folder still holds one file.
    EXPECT_EQ(QImage(dir.filePath("chart.png")).convertToFormat(QImage::Format_RGB888), small);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("chart.png")});
}

} // namespace
} // namespace hyetra
