// The P–i–t table (三联表) a storm-intensity formula is compiled from: design intensities for each
// return period and duration, read from CSV with a header row "P,5,10,15,…" (durations in
// minutes) and one row per return period. Used by the formula fit, hyetra-cli fit and the
// window's and the page's 公式编制.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Messages.h"

namespace hyetra {

// What the table's cells hold: i in mm/min, q in L/(s·hm²) (i = q/167) or the depth in mm over
// the column's duration (i = depth/t).
enum class TPitValues { Intensity, Q, Depth };

// The token on the command line ("i", "q", "depth"), never translated; nothing for another.
std::optional<TPitValues> PitValuesFromToken(std::string_view token);

// Durations and return periods rising, each row of intensities in the durations' order.
struct TPitTable {
    std::vector<double> durationsMin;
    std::vector<double> returnPeriodsYears;
    std::vector<std::vector<double>> intensityMmPerMin; // [return period][duration]
};

// A table cell, row or header that is not as it must be; the message names the source, the
// row (the line of the file) and the column.
class PitTableError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

// Bounds that keep a fit of any table that passes the reader quick.
inline constexpr std::size_t MaxPitDurations = 64;
inline constexpr std::size_t MaxPitReturnPeriods = 64;
inline constexpr std::size_t MaxPitTableBytes = 1024 * 1024;

// Reads the CSV text (UTF-8, an optional byte-order mark, LF or CR LF, cells separated by commas,
// or by tabs when the header has no comma, as pasted from a spreadsheet). Blank lines are
// skipped; empty cells after the header's last column are allowed. Rows and columns may come in
// any order. Throws PitTableError for a missing value, a non-number, a value, duration or P not
// greater than 0, a P or duration given twice, fewer than 3 durations or P, or more than the
// bounds above. `source` names the table in messages.
TPitTable ParsePitTableText(std::string_view text, TPitValues values, std::string_view source);

// ParsePitTableText of the file at `path` (at most MaxPitTableBytes; FileError otherwise).
TPitTable ReadPitTableFile(const std::string &path, TPitValues values);

} // namespace hyetra
