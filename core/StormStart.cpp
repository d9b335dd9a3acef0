/*
 * Parses, formats and steps a storm's start, held as a calendar time in sys_seconds.
 * ParseStormStart accepts one fixed layout and returns nothing for anything else, and
 * StormStartText writes that same layout back, so a start survives the options file. StampAfter
 * splits the start plus an offset into the calendar fields the rain-file writers print.
 */
#include "core/StormStart.h"

#include <cstdio>

namespace hyetra {

namespace {

constexpr int FirstYear = 1900;
// Leaves room for the longest storm after the start without a five-digit year.
constexpr int LastYear = 9990;

// The digits of text[at, at + count) as a number; nothing when one is not a digit.
std::optional<unsigned> Digits(std::string_view text, std::size_t at, std::size_t count)
{
    // A span running past the end gives nothing, so callers can probe positions without checking
    // the length first.
    if (at + count > text.size())
        return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

TStormStart DefaultStormStart()
{
    using namespace std::chrono;
    return {sys_days(year{2000} / January / 1)};
}

TCalendarStamp StampAfter(const TStormStart &start, long long secondsAfter)
{
    using namespace std::chrono;
    const sys_seconds at = start.time + seconds(secondsAfter);
    // floor rounds toward the past, so a time before 1970 still falls on its own day.
    const sys_days day = floor<days>(at);
    const year_month_day date(day);
    // Seconds into the day, 0 to 86399; e.g. 3725 splits into 01:02:05.
    const long long inDay = (at - day).count();
    return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
            static_cast<unsigned>(inDay / 3600), static_cast<unsigned>(inDay / 60 % 60),
            static_cast<unsigned>(inDay % 60)};
}

std::optional<TStormStart> ParseStormStart(std::string_view typed)
{
    using namespace std::chrono;
    const std::string_view text = Trimmed(typed);
    // yyyy-mm-dd, blanks, hh:mm and perhaps :ss.
    const auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    // A successful Digits at 8 proves the text reaches index 9, so text[4] and text[7] are in
    // range; size < 11 is tested before text[10] is read.
    if (!y || !mo || !d || text[4] != '-' || text[7] != '-' || text.size() < 11 || text[10] != ' ')
        return std::nullopt;
    std::size_t at = 10;
    // Any number of blanks, at least one, may stand between the date and the time.
    while (at < text.size() && text[at] == ' ')
        ++at;
    const auto h = Digits(text, at, 2), mi = Digits(text, at + 3, 2);
    // A successful Digits at at + 3 needs at least at + 5 characters, so text[at + 2] is in range.
    if (!h || !mi || text[at + 2] != ':')
        return std::nullopt;
    std::optional<unsigned> s = 0u;
    // The length decides the form: exactly hh:mm, or hh:mm:ss with nothing after it.
    if (text.size() == at + 8 && text[at + 5] == ':')
        s = Digits(text, at + 6, 2);
    else if (text.size() != at + 5)
        return std::nullopt;
    const year_month_day date{year(static_cast<int>(*y)), month(*mo), day(*d)};
    // date.ok rejects dates such as 02-30, and s is empty when the seconds were not digits.
    if (!s || !date.ok() || *y < FirstYear || *y > LastYear || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    return TStormStart{sys_days(date) + hours(*h) + minutes(*mi) + seconds(*s)};
}

TMessage StormStartProblem(std::string_view text)
{
    return {TMessageId::StormStartInvalid, {std::string(text)}};
}

std::string StormStartText(const TStormStart &start)
{
    const TCalendarStamp at = StampAfter(start, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u", at.year, at.month, at.day, at.hour, at.minute);
    std::string out = text;
    if (at.second != 0) {
        std::snprintf(text, sizeof text, ":%02u", at.second);
        out += text;
    }
    return out;
}

} // namespace hyetra
