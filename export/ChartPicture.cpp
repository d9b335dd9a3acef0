/*
 * Turns a chart QImage into BMP, JPEG or PNG bytes and writes them to a file, with the format
 * chosen by the path's extension. Every picture is first converted to 24-bit RGB. BMP and JPEG go
 * through Qt's QImageWriter, while PNG is encoded row by row with libpng so that its filter and
 * zlib settings are fixed. WriteChartPicture calls ChartPictureBytes, which calls either the Qt
 * encoder or PngBytes. A libpng error longjmps back into EncodePngRows, and PngBytes then throws
 * it as a THyetraError carrying the message kept in TPngSink.
 */
#include "export/ChartPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <string_view>

#include "core/FileIO.h"
#include "core/Messages.h"

namespace hyetra {

namespace {

// Upper-cased text from the last '.' of the file name on, or "" when the name has none.
std::string UpperExtension(const std::string &path)
{
    // A dot before the last slash belongs to a folder name, so "dir.v2/chart" gives "" rather than
    // ".V2/CHART".
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot);
    for (char &c : extension)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return extension;
}

QImage AsRgb888(const QImage &picture)
{
    if (picture.isNull())
        throw THyetraError({TMessageId::ChartPictureEmpty});
    // RGB888 holds three bytes per pixel in each scan line, the layout that png_write_row reads
    // for PNG_COLOR_TYPE_RGB.
    return picture.convertToFormat(QImage::Format_RGB888);
}

QByteArray EncodeWithQt(const QImage &picture, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality, as passed for BMP, keeps the writer's default.
    if (quality >= 0)
        writer.setQuality(quality);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    if (!writer.write(AsRgb888(picture)))
        throw THyetraError({TMessageId::ChartPictureNotEncoded, {format, writer.errorString().toStdString()}});
    return bytes;
}

// libpng reports errors by longjmp; the message is kept here on the way out.
struct TPngSink {
    std::string bytes;
    char error[200] = {};
};

void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto *sink = static_cast<TPngSink *>(png_get_io_ptr(png));
    // An exception must not unwind through libpng's C frames, so an allocation failure becomes a
    // png_error, which longjmps back to EncodePngRows.
    try {
        sink->bytes.append(reinterpret_cast<const char *>(data), length);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

void PngFlush(png_structp) {}

[[noreturn]] void PngError(png_structp png, png_const_charp message)
{
    auto *sink = static_cast<TPngSink *>(png_get_error_ptr(png));
    // Copying at most size − 1 bytes leaves the zero-initialised last byte in place, so a cut
    // message still ends in a terminator.
    std::strncpy(sink->error, message, sizeof sink->error - 1);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Everything between setjmp and a longjmp is plain data, so no destructor is skipped.
bool EncodePngRows(const QImage &rgb, TPngCompression compression, TPngSink &sink)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngError, PngWarning);
    if (!png) {
        std::strncpy(sink.error, "cannot start the PNG encoder", sizeof sink.error - 1);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::strncpy(sink.error, "cannot start the PNG encoder", sizeof sink.error - 1);
        return false;
    }
    // setjmp returns nonzero when PngError longjmps here; the structures are freed, and PngBytes
    // throws with sink.error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width()), static_cast<png_uint_32>(rgb.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (compression == TPngCompression::Quick) {
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    } else {
        png_set_compression_level(png, 7);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
    png_write_info(png, info);
    // Each RGB888 scan line starts with width × 3 bytes, which is one PNG row; libpng reads no
    // further than that.
    for (int y = 0; y < rgb.height(); ++y)
        png_write_row(png, rgb.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string_view View(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

std::string PngBytes(const QImage &picture, TPngCompression compression)
{
    const QImage rgb = AsRgb888(picture);
    TPngSink sink;
    if (!EncodePngRows(rgb, compression, sink))
        throw THyetraError({TMessageId::ChartPictureNotEncoded, {"PNG", sink.error}});
    return std::move(sink.bytes);
}

std::optional<std::string> ChartPictureBytes(const QImage &picture, const std::string &path)
{
    const std::string extension = UpperExtension(path);
    // Extensions are compared upper-cased, so ".jpg" and ".JPG" both match, but ".jpeg" matches
    // nothing.
    if (extension == ".BMP")
        return std::string(View(EncodeWithQt(picture, "bmp", -1)));
    if (extension == ".JPG")
        return std::string(View(EncodeWithQt(picture, "jpeg", 90)));
    if (extension == ".PNG")
        return PngBytes(picture, TPngCompression::PictureFile);
    return std::nullopt;
}

bool WriteChartPicture(const QImage &picture, const std::string &path)
{
    const std::optional<std::string> bytes = ChartPictureBytes(picture, path);
    // An unknown extension writes no file and returns false, whereas encoding and file errors
    // throw.
    if (!bytes)
        return false;
    WriteFileWhole(path, *bytes);
    return true;
}

} // namespace hyetra
