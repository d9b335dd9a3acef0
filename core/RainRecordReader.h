// Reads station rainfall records, streamed, into a TRainRecord; nothing holds a file as text.
// Each file's layout is told by its first line:
// - CSV `time,depth_mm`, a header line allowed: times such as 2024-07-01 00:05 or
//   2024-07-01T00:05:00 (the step's start), the depth fallen in the step; a step without a
//   value, empty or absent, is missing;
// - SWMM's user-prepared rainfall file, `station year month day hour minute value` separated by
//   blanks, ';' starting a comment line: a step not listed is dry, as SWMM reads the file; a
//   year without any line is missing.
// Used by hyetra-cli records and the records fuzzer; the page feeds bytes to the builder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Messages.h"
#include "core/RainRecord.h"

namespace hyetra {

enum class TRecordUnit { Mm, TenthMm };

struct TRecordReadSettings {
    int stepMin = 1; // 1 or 5
    TRecordUnit unit = TRecordUnit::Mm;
};

// The first problem of the settings (RecordStepInvalid), or nothing.
std::optional<TMessage> RecordReadSettingsProblem(const TRecordReadSettings &settings);

// A record that cannot be read; lines are named by file and number (RecordAtLine).
class TRecordError : public THyetraError {
public:
    using THyetraError::THyetraError;
};

// A record of more years than this is refused, so that a stray date cannot take all memory.
inline constexpr int MaxRecordYears = 150;
// The longest line either layout has a use for.
inline constexpr std::size_t MaxRecordLineBytes = 4096;
// The most a step may hold (mm), far above any rain ever measured.
inline constexpr int MaxStepDepthMm = 2000;

// Bytes read so far, of the total.
using TReadProgress = std::function<void(std::uint64_t bytesDone, std::uint64_t bytesTotal)>;

// Builds a record from files handed over in pieces of any size, in time order.
class TRainRecordBuilder {
public:
    explicit TRainRecordBuilder(TRecordReadSettings settings);

    // A new file: messages name it, its lines count from 1 and its layout is told anew.
    void BeginSource(std::string name);
    void Feed(std::string_view bytes);
    void EndSource();
    // The record; throws RecordNoData when no line carried a time.
    TRainRecord Finish();

private:
    void Line(std::string_view line);
    void CsvLine(std::string_view line);
    void SwmmLine(std::string_view line);
    void Store(long long minute, std::string_view timeText, std::optional<std::int32_t> depthUm);
    std::int32_t DepthMicrometres(std::string_view text) const;
    [[noreturn]] void Fail(TMessage detail) const;

    enum class TLayout { Unknown, Csv, Swmm };

    TRecordReadSettings settings_;
    TRainRecord record_;
    std::string sourceName_;
    std::string firstSourceName_;
    std::string pending_; // a line cut by the end of a piece
    long long lineNumber_ = 0;
    TLayout layout_ = TLayout::Unknown;
    bool stationKnown_ = false;
    std::optional<long long> lastMinute_;
    std::string lastTimeText_;
    int yearOfStart_ = 0; // the year whose first minute is yearStartMinute_
    long long yearStartMinute_ = 0;
};

// Reads a file, or every file of a folder (hidden ones aside) in the order of their names.
// Reports progress after each piece read; throws TRecordError or FileError.
TRainRecord ReadRainRecord(const std::string &path, const TRecordReadSettings &settings,
                           const TReadProgress &progress = {});

} // namespace hyetra
