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

// 8-bit RGB PNG with the Sub filter on every row at a zlib level (0 to 9). Throws
// hyetra::THyetraError when the picture cannot be encoded.
std::string PngBytes(const QImage &picture, int compressionLevel);

// The bytes WriteChartPicture writes for `path`'s extension; nothing for another extension.
std::optional<std::string> ChartPictureBytes(const QImage &picture, const std::string &path);

} // namespace hyetra
