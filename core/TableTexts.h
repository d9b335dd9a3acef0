// The texts of the data table, shared by the window, the CSV and the Word exports.
#pragma once

#include <string>

#include "core/Hyetograph.h"

namespace hyetra {

// Column 0: the minute ("00", "07", "120").
std::string TableTimeText(const TRainfallPoint &point);
// Column 1: the intensity rounded to N decimals and written with exactly N decimals.
std::string TableIntensityText(const TRainfallPoint &point, int precision, char decimalSeparator);
// Column 2: the cumulative depth, treated like column 1.
std::string TableDepthText(const TRainfallPoint &point, int precision, char decimalSeparator);
// One of the three above by column index 0..2.
std::string TableCellText(const TRainfallPoint &point, int column, int precision,
                          char decimalSeparator);

// The value texts of the labels and reports: RoundToPrecision(N, x) written with N decimals.
std::string PrecisionText(double x, int precision, char decimalSeparator);

} // namespace hyetra
