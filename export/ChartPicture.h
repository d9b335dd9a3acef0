// Writes a picture of the chart as BMP, JPEG or PNG, chosen by the file name's extension.
#pragma once

#include <QImage>

#include <optional>
#include <string>

namespace hyetra {

// ".bmp": Windows BMP, 24 bits per pixel. ".jpg": baseline JPEG, quality 90. ".png": 8-bit
// RGB, zlib level 7, Sub filter on every row, not interlaced. The extension is compared
// without regard to case; any other extension writes nothing and returns false.
// The file is written whole (a temporary in the same folder, renamed into place). Throws
// hyetra::FileError when the file cannot be written and hyetra::THyetraError when the picture
// cannot be encoded; returns true when the file was written.
bool WriteChartPicture(const QImage &picture, const std::string &path);

// How a PNG's rows are filtered and compressed; either way the picture decodes to the same pixels.
enum class TPngCompression {
    PictureFile, // the Sub filter on every row, zlib level 7: the picture files' encoding
    Quick,       // the Paeth filter on every row, zlib level 1 finding runs only: for a chart at
                 // print size some 2.5 times quicker and 3 % larger
};

// 8-bit RGB PNG, not interlaced. Throws hyetra::THyetraError when the picture cannot be encoded.
std::string PngBytes(const QImage &picture, TPngCompression compression);

// The bytes WriteChartPicture writes for `path`'s extension; nothing for another extension.
std::optional<std::string> ChartPictureBytes(const QImage &picture, const std::string &path);

} // namespace hyetra
