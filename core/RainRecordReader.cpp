/*
 * Turns streamed bytes into a TRainRecord. ReadRainRecord lists the files, reads each in 1 MiB
 * pieces and hands them to a TRainRecordBuilder between BeginSource and EndSource. Feed cuts the
 * pieces into lines, keeping a partial line in pending_. Line strips line ends and a byte order
 * mark, fixes the file's layout and passes the line to CsvLine or SwmmLine. Both parse a time and
 * a depth and call Store, which places the depth in its year's step vector. The station, the last
 * time and the years persist across sources, so the files must follow one another in time. Every
 * problem throws through Fail, naming the source and line.
 */
#include "core/RainRecordReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/FileIO.h"
#include "core/Numbers.h"

namespace hyetra {

namespace {

using enum TMessageId;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads 1 to maxDigits digits from the front of `text`; nothing when there are none.
std::optional<int> TakeNumber(std::string_view &text, std::size_t maxDigits)
{
    // The digit limit stops the value well short of int overflow; four digits give at most 9999.
    std::size_t count = 0;
    int value = 0;
    while (count < text.size() && count < maxDigits && IsDigit(text[count]))
        value = value * 10 + (text[count++] - '0');
    if (count == 0)
        return std::nullopt;
    text.remove_prefix(count);
    return value;
}

bool TakeChar(std::string_view &text, char expected)
{
    if (text.empty() || text.front() != expected)
        return false;
    text.remove_prefix(1);
    return true;
}

struct TClockTime {
    int year, month, day, hour, minute, second;
};

// Days are checked against the month's length with 29 for February in leap years. Hours and
// minutes are never negative here, because TakeNumber reads digits only.
bool IsValid(const TClockTime &t)
{
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    const int days = monthDays[t.month - 1] + (t.month == 2 && IsLeapYear(t.year) ? 1 : 0);
    return t.day <= days;
}

// "2024-07-01 00:05", "2024-07-01T00:05:00"; month, day and hour may have one digit.
std::optional<TClockTime> ParseClockTime(std::string_view text)
{
    TClockTime t{};
    // The seconds start at 0, so a time without seconds reads as second 0.
    std::optional<int> year, month, day, hour, minute, second = 0;
    // "text.size() < 2" before the minute requires two minute digits, so "00:5" is refused.
    if (text.size() < 4 || !(year = TakeNumber(text, 4)) || !TakeChar(text, '-') || !(month = TakeNumber(text, 2)) ||
        !TakeChar(text, '-') || !(day = TakeNumber(text, 2)) || !(TakeChar(text, ' ') || TakeChar(text, 'T')) ||
        !(hour = TakeNumber(text, 2)) || !TakeChar(text, ':') || text.size() < 2 || !(minute = TakeNumber(text, 2)))
        return std::nullopt;
    // Seconds, when present, must be exactly the last two characters.
    if (TakeChar(text, ':') && (text.size() != 2 || !(second = TakeNumber(text, 2))))
        return std::nullopt;
    if (!text.empty())
        return std::nullopt;
    t = {*year, *month, *day, *hour, *minute, *second};
    return t;
}

long long MinuteOf(const TClockTime &t)
{
    // Minutes since 1970-01-01 00:00, negative before it. Seconds are left out because CsvLine
    // refuses non-zero ones.
    return DaysFromCivil(t.year, t.month, t.day) * 1440 + t.hour * 60 + t.minute;
}

std::string TwoDigits(int value)
{
    // Only the last two digits are written, with a leading zero; for example, 7 gives "07".
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

std::string ClockText(const TClockTime &t)
{
    return std::to_string(t.year) + "-" + TwoDigits(t.month) + "-" + TwoDigits(t.day) + " " + TwoDigits(t.hour) +
           ":" + TwoDigits(t.minute);
}

inline constexpr int FirstRecordYear = 1000;
inline constexpr int LastRecordYear = 9999;

} // namespace

std::optional<TMessage> RecordReadSettingsProblem(const TRecordReadSettings &settings)
{
    // Only 1- and 5-minute steps are accepted.
    if (settings.stepMin != 1 && settings.stepMin != 5)
        return TMessage{RecordStepInvalid, {std::to_string(settings.stepMin)}};
    return std::nullopt;
}

TRainRecordBuilder::TRainRecordBuilder(TRecordReadSettings settings) : settings_(settings)
{
    if (const auto problem = RecordReadSettingsProblem(settings))
        throw TRecordError(*problem);
    record_.stepMin = settings.stepMin;
}

void TRainRecordBuilder::BeginSource(std::string name)
{
    sourceName_ = std::move(name);
    // Only the first source's name is kept for the RecordNoData message.
    if (firstSourceName_.empty())
        firstSourceName_ = sourceName_;
    // The line count, partial line and layout restart with each file. The station, the last time
    // and the years carry over.
    pending_.clear();
    lineNumber_ = 0;
    layout_ = TLayout::Unknown;
}

void TRainRecordBuilder::Feed(std::string_view bytes)
{
    // Each complete line is handed to Line without its '\n'. A line split across pieces is joined
    // in pending_ first.
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            // The length is checked before the text is appended, so an endless line is refused
            // without being buffered. lineNumber_ is raised first, because Line has not counted
            // this line yet.
            if (pending_.size() + bytes.size() > MaxRecordLineBytes) {
                ++lineNumber_;
                Fail({RecordLineTooLong, {std::to_string(MaxRecordLineBytes)}});
            }
            pending_.append(bytes);
            return;
        }
        if (pending_.empty()) {
            // A line wholly inside the piece is passed as a view, with no copy.
            Line(bytes.substr(0, end));
        } else {
            if (pending_.size() + end > MaxRecordLineBytes) {
                ++lineNumber_;
                Fail({RecordLineTooLong, {std::to_string(MaxRecordLineBytes)}});
            }
            pending_.append(bytes.substr(0, end));
            // The joined line is moved out and pending_ cleared before Line runs, so a throw from
            // Line leaves no stale partial line.
            const std::string line = std::move(pending_);
            pending_.clear();
            Line(line);
        }
        bytes.remove_prefix(end + 1);
    }
}

void TRainRecordBuilder::EndSource()
{
    // A last line without a final '\n' would otherwise be lost.
    if (!pending_.empty()) {
        const std::string line = std::move(pending_);
        pending_.clear();
        Line(line);
    }
}

void TRainRecordBuilder::Fail(TMessage detail) const
{
    throw TRecordError({RecordAtLine, {sourceName_, std::to_string(lineNumber_)}, {std::move(detail)}});
}

void TRainRecordBuilder::Line(std::string_view line)
{
    ++lineNumber_;
    if (line.size() > MaxRecordLineBytes)
        Fail({RecordLineTooLong, {std::to_string(MaxRecordLineBytes)}});
    // A CRLF line end leaves '\r' before the '\n' cut.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // The three-byte UTF-8 byte order mark is dropped only at the start of a file.
    if (lineNumber_ == 1 && line.starts_with("\xEF\xBB\xBF"))
        line.remove_prefix(3);
    const std::string_view content = Trimmed(line);
    if (content.empty())
        return;
    // Once the layout is fixed, each later line goes straight to its parser.
    switch (layout_) {
    case TLayout::Csv: CsvLine(content); return;
    case TLayout::Swmm: SwmmLine(content); return;
    case TLayout::Unknown: break;
    }
    // The layout is decided by the first line that is neither blank nor a ';' comment: a comma
    // means CSV.
    if (content.front() == ';')
        return;
    layout_ = content.find(',') != std::string_view::npos ? TLayout::Csv : TLayout::Swmm;
    // A CSV file may open with its column names.
    if (layout_ == TLayout::Csv && !IsDigit(content.front()))
        return;
    // A first CSV line that starts with a digit is data and is parsed at once.
    if (layout_ == TLayout::Csv)
        CsvLine(content);
    else
        SwmmLine(content);
}

void TRainRecordBuilder::CsvLine(std::string_view line)
{
    const std::size_t comma = line.find(',');
    // Exactly one comma is allowed. The message reports the number of fields found, for example 3
    // for "a,b,c".
    if (comma == std::string_view::npos || line.find(',', comma + 1) != std::string_view::npos)
        Fail({RecordFieldsCsv, {std::to_string(std::count(line.begin(), line.end(), ',') + 1)}});
    const std::string_view timeText = Trimmed(line.substr(0, comma));
    const std::string_view depthText = Trimmed(line.substr(comma + 1));
    const std::optional<TClockTime> time = ParseClockTime(timeText);
    if (!time || !IsValid(*time))
        Fail({RecordTimeInvalid, {std::string(timeText)}});
    // The step check in Store works in whole minutes, so a time such as 00:05:30 is refused here.
    if (time->second != 0)
        Fail({RecordTimeOffStep, {std::string(timeText), std::to_string(settings_.stepMin)}});
    // An empty depth field stores a missing step, not zero.
    const std::optional<std::int32_t> depth =
        depthText.empty() ? std::nullopt : std::optional<std::int32_t>(DepthMicrometres(depthText));
    Store(MinuteOf(*time), timeText, depth);
}

void TRainRecordBuilder::SwmmLine(std::string_view line)
{
    if (line.front() == ';')
        return;
    // Only the first seven fields are kept, but every field is counted, so the message reports the
    // real number.
    std::string_view fields[7];
    std::size_t count = 0;
    while (!line.empty()) {
        std::size_t end = 0;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        if (count < 7)
            fields[count] = line.substr(0, end);
        ++count;
        line = Trimmed(line.substr(end));
    }
    if (count != 7)
        Fail({RecordFieldsSwmm, {std::to_string(count)}});
    // The first SWMM line fixes the station for the whole record. A different name in any later
    // line or file is refused.
    if (!stationKnown_) {
        record_.station = std::string(fields[0]);
        stationKnown_ = true;
    } else if (fields[0] != record_.station) {
        Fail({RecordStationChanged, {std::string(fields[0]), record_.station}});
    }
    int parts[5];
    for (int i = 0; i < 5; ++i) {
        std::string_view text = fields[i + 1];
        // The year takes up to four digits and the others up to two. Any text left in the field (a
        // sign, a fraction, a fifth digit) makes the time invalid.
        const std::optional<int> value = TakeNumber(text, i == 0 ? 4 : 2);
        if (!value || !text.empty()) {
            std::string written;
            for (int j = 1; j <= 5; ++j)
                written += (j > 1 ? " " : "") + std::string(fields[j]);
            Fail({RecordTimeInvalid, {written}});
        }
        parts[i] = *value;
    }
    // SWMM lines have no seconds, so the time is valid only if its fields form a real date.
    const TClockTime time{parts[0], parts[1], parts[2], parts[3], parts[4], 0};
    if (!IsValid(time))
        Fail({RecordTimeInvalid, {ClockText(time)}});
    Store(MinuteOf(time), ClockText(time), DepthMicrometres(fields[6]));
}

std::int32_t TRainRecordBuilder::DepthMicrometres(std::string_view text) const
{
    // The depth is written with `decimals` fraction digits of micrometres: 3 for mm (1 mm = 1000
    // µm) and 2 for tenths of a mm (0.1 mm = 100 µm).
    const int decimals = settings_.unit == TRecordUnit::Mm ? 3 : 2; // micrometres per unit: 10^decimals
    // For example, 2000 mm gives 2000000 µm, which fits in int32 with room to spare.
    const long long limit = static_cast<long long>(MaxStepDepthMm) * MicrometresPerMm;
    // Both paths throw. Text that the general parser refuses is reported as invalid, and other
    // text as too large.
    const auto tooLarge = [&] {
        try {
            ParseFloat(text);
        } catch (const ConversionError &) {
            Fail({RecordDepthInvalid, {std::string(text)}});
        }
        Fail({RecordDepthTooLarge, {std::string(text), std::to_string(MaxStepDepthMm)}});
    };
    // The usual spelling, digits with an optional fraction, in whole micrometres rounded half up;
    // anything else (a sign, an exponent) through the general parser.
    std::size_t at = 0;
    long long whole = 0;
    // The loop stops once whole passes the limit, so it cannot overflow. A further digit then
    // means too large.
    while (at < text.size() && IsDigit(text[at]) && whole <= limit)
        whole = whole * 10 + (text[at++] - '0');
    if (at < text.size() && IsDigit(text[at]))
        tooLarge();
    long long fraction = 0;
    int digits = 0;
    bool roundUp = false;
    // The text is plain when it has leading digits, or starts with '.' followed by something. ".5"
    // is plain, and so is "5." with an empty fraction.
    bool plain = at > 0 || (at + 1 < text.size() && text[at] == '.');
    if (plain && at < text.size()) {
        plain = text[at++] == '.';
        // Digits past `decimals` are dropped, but the first of them decides rounding half up. For
        // example, "12.3456" mm gives 12 · 1000 + 345 + 1 = 12346 µm.
        for (; plain && at < text.size(); ++at) {
            if (!IsDigit(text[at]))
                plain = false;
            else if (digits < decimals)
                fraction = fraction * 10 + (text[at] - '0'), ++digits;
            else if (digits++ == decimals)
                roundUp = text[at] >= '5';
        }
    }
    long long um = 0;
    if (plain) {
        // Pads a short fraction. For example, "0.5" mm holds fraction 5 with one digit, which
        // becomes 500 µm.
        for (int d = std::min(digits, decimals); d < decimals; ++d)
            fraction *= 10;
        long long scale = 1;
        for (int d = 0; d < decimals; ++d)
            scale *= 10;
        um = whole * scale + fraction + (roundUp ? 1 : 0);
    } else {
        double value = 0;
        try {
            value = ParseFloat(text);
        } catch (const ConversionError &) {
            Fail({RecordDepthInvalid, {std::string(text)}});
        }
        if (value < 0)
            Fail({RecordDepthNegative, {std::string(text)}});
        // Scales by 1000 for mm or 100 for tenths of a mm, matching `decimals`.
        const double scaled = value * (settings_.unit == TRecordUnit::Mm ? 1000 : 100);
        // The negated comparison also sends a NaN to tooLarge.
        if (!(scaled <= static_cast<double>(limit)))
            tooLarge();
        um = std::llround(scaled);
    }
    if (um > limit)
        tooLarge();
    return static_cast<std::int32_t>(um);
}

void TRainRecordBuilder::Store(long long minute, std::string_view timeText, std::optional<std::int32_t> depthUm)
{
    // Minutes are counted from 1970, and each day holds 1440 minutes, a multiple of 5. The check
    // therefore aligns times to the clock: with 5-minute steps, 00:05 passes and 00:07 is refused.
    if (minute % settings_.stepMin != 0)
        Fail({RecordTimeOffStep, {std::string(timeText), std::to_string(settings_.stepMin)}});
    // lastMinute_ survives BeginSource, so a repeat or a step back is refused across files too.
    if (lastMinute_ && minute == *lastMinute_)
        Fail({RecordTimeRepeated, {std::string(timeText)}});
    if (lastMinute_ && minute < *lastMinute_)
        Fail({RecordTimeBackwards, {std::string(timeText), lastTimeText_}});
    // A new year is set up on the first time stored, or when the minute leaves the current year's
    // minutes.
    if (minute < yearStartMinute_ || record_.years.empty() ||
        minute >= yearStartMinute_ + static_cast<long long>(StepsInYear(yearOfStart_, 1))) {
        std::string_view yearText = timeText;
        // The year is read from the first digits of the time text. Text without them gives 0,
        // which fails the range check.
        const int year = TakeNumber(yearText, 4).value_or(0);
        if (year < FirstRecordYear || year > LastRecordYear)
            Fail({RecordYearOutOfRange, {std::to_string(year), std::to_string(FirstRecordYear),
                                         std::to_string(LastRecordYear)}});
        if (record_.years.empty())
            record_.years.push_back({year, {}});
        const int first = record_.years.front().year;
        // With 150 years allowed, a first year of 2000 accepts times up to 2149.
        if (year - first + 1 > MaxRecordYears)
            Fail({RecordSpanTooLong, {std::to_string(first), std::to_string(year), std::to_string(MaxRecordYears)}});
        // Years skipped between lines are added with empty depth vectors and so read as wholly
        // missing.
        while (record_.years.back().year < year)
            record_.years.push_back({record_.years.back().year + 1, {}});
        yearOfStart_ = year;
        yearStartMinute_ = DaysFromCivil(year, 1, 1) * 1440;
    }
    std::vector<std::int32_t> &depths = record_.years.back().depthsUm;
    // Depths are allocated on a year's first line. A CSV step not listed is missing, while in SWMM
    // it is dry (0), as the file header describes.
    if (depths.empty())
        depths.assign(StepsInYear(yearOfStart_, settings_.stepMin), layout_ == TLayout::Csv ? MissingDepth : 0);
    // For example, 2024-01-01 00:10 with 5-minute steps goes to index 2.
    depths[static_cast<std::size_t>((minute - yearStartMinute_) / settings_.stepMin)] = depthUm.value_or(MissingDepth);
    lastMinute_ = minute;
    // The text is kept for the RecordTimeBackwards message on the next line.
    lastTimeText_.assign(timeText); // keeps its buffer: no allocation per line
}

TRainRecord TRainRecordBuilder::Finish()
{
    // A source holding only blanks, comments or a header leaves no years.
    if (record_.years.empty())
        throw TRecordError({RecordNoData, {firstSourceName_}});
    return std::move(record_);
}

TRainRecord ReadRainRecord(const std::string &path, const TRecordReadSettings &settings, const TReadProgress &progress)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    const fs::path root(path);
    std::string station = root.stem().string();
    // The error_code overloads keep filesystem errors from throwing. An unreadable folder is
    // handled as a single path, and fopen then reports it.
    if (fs::is_directory(root, error)) {
        // Files starting with '.' are skipped, and the rest are read in sorted path order, which
        // fixes the file order for time checks.
        for (const fs::directory_entry &entry : fs::directory_iterator(root, error))
            if (entry.is_regular_file(error) && !entry.path().filename().string().starts_with('.'))
                files.push_back(entry.path());
        if (files.empty())
            throw TRecordError({RecordFolderEmpty, {path}});
        std::sort(files.begin(), files.end());
        // For a path ending in a separator filename() is empty, so the parent's last part names
        // the station.
        station = root.filename().empty() ? root.parent_path().filename().string() : root.filename().string();
    } else {
        files.push_back(root);
    }
    std::uint64_t total = 0;
    for (const fs::path &file : files) {
        // Sizes that cannot be read are left out of the total, so it only guides the progress
        // report.
        const std::uintmax_t size = fs::file_size(file, error);
        if (!error)
            total += size;
    }

    TRainRecordBuilder builder(settings);
    std::uint64_t done = 0;
    std::vector<char> buffer(1 << 20);
    for (const fs::path &file : files) {
        const std::string name = file.string();
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> stream(std::fopen(name.c_str(), "rb"), &std::fclose);
        // fopen can succeed on a folder on some systems, so folders are caught here and reported
        // with EISDIR.
        if (!stream || fs::is_directory(file, error))
            throw FileError({CannotOpenFile, {name}, {TMessage{SystemReason, {std::strerror(stream ? EISDIR : errno)}}}});
        builder.BeginSource(name);
        for (;;) {
            const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), stream.get());
            if (got == 0) {
                if (std::ferror(stream.get()))
                    throw FileError({CannotOpenFile, {name}, {TMessage{SystemReason, {std::strerror(EIO)}}}});
                break;
            }
            builder.Feed(std::string_view(buffer.data(), got));
            done += got;
            if (progress)
                progress(done, std::max(done, total));
        }
        builder.EndSource();
    }
    TRainRecord record = builder.Finish();
    // Only SWMM lines name a station. A CSV record takes the file's stem or the folder's name.
    if (record.station.empty())
        record.station = station;
    return record;
}

} // namespace hyetra
