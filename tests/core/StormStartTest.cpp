// The storm's start as typed: real dates and times only, and the calendar across month and year
// ends.
#include <gtest/gtest.h>

#include "core/StormStart.h"

namespace hyetra {
namespace {

// A nullptr in shown means ParseStormStart must return no value. The accepted cases show that
// surrounding whitespace is trimmed, runs of inner spaces are allowed, and zero seconds are
// dropped from the shown text ("08:05:00" shows as "08:05"). They also show that Feb 29 passes
// only in a leap year and that years 1900 to 9990 are inclusive. Every field must have its full
// two or four digits.
TEST(StormStart, TakesRealDatesAndTimesOnly)
{
    const struct {
        const char *typed;
        const char *shown; // nullptr: refused
    } cases[] = {
        {"2024-07-01 00:00", "2024-07-01 00:00"},
        {" 2024-02-29 23:59:59\t", "2024-02-29 23:59:59"},
        {"2000-01-01   08:05:00", "2000-01-01 08:05"},
        {"1900-01-01 00:00", "1900-01-01 00:00"},
        {"9990-12-31 23:59", "9990-12-31 23:59"},
        {"2023-02-29 00:00", nullptr},
        {"2024-04-31 00:00", nullptr},
        {"2024-13-01 00:00", nullptr},
        {"2024-00-10 00:00", nullptr},
        {"2024-07-01", nullptr},
        {"2024-07-01 24:00", nullptr},
        {"2024-07-01 00:60", nullptr},
        {"2024-07-01 00:00:60", nullptr},
        {"2024-07-01 00:00:5", nullptr},
        {"2024-7-1 0:00", nullptr},
        {"2024-07-01T00:00", nullptr},
        {"2024/07/01 00:00", nullptr},
        {"01/07/2024 00:00", nullptr},
        {"1899-12-31 23:59", nullptr},
        {"9991-01-01 00:00", nullptr},
        {"2024-07-01 00:00 x", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<TStormStart> start = ParseStormStart(c.typed);
        // ASSERT, not EXPECT, so that a wrong refusal never reaches the dereference below.
        ASSERT_EQ(start.has_value(), c.shown != nullptr);
        if (start) {
            EXPECT_EQ(StormStartText(*start), c.shown);
        }
    }
    // The refusal message quotes the typed text unchanged and gives the accepted year range and
    // two example forms.
    EXPECT_EQ(MessageText(StormStartProblem("2024-7-1"), TLanguage::English),
              "The start '2024-7-1' is not valid: it must be a date and time in the years 1900 to 9990, such as "
              "2024-07-01 00:00 or 2024-07-01 00:00:30");
    EXPECT_EQ(StormStartText(DefaultStormStart()), "2000-01-01 00:00");
}

// StampAfter adds whole seconds to a parsed start. The cases cross a day end, Feb 28 in a leap
// year (giving the 29th) and in a common year (giving March 1), a year end with seconds, and April
// 30 plus two days.
TEST(StormStart, CalendarRunsOverDayMonthAndYearEnds)
{
    const struct {
        const char *start;
        long long secondsAfter;
        TCalendarStamp expected;
    } cases[] = {
        {"2024-07-01 23:55", 300, {2024, 7, 2, 0, 0, 0}},
        {"2024-02-28 23:30", 3600, {2024, 2, 29, 0, 30, 0}},
        {"2023-02-28 23:30", 3600, {2023, 3, 1, 0, 30, 0}},
        {"2023-12-31 23:59:30", 45, {2024, 1, 1, 0, 0, 15}},
        {"2024-04-30 12:00", 86400 * 2, {2024, 5, 2, 12, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        // The dereference relies on every start here being one that the first test accepts.
        const TCalendarStamp at = StampAfter(*ParseStormStart(c.start), c.secondsAfter);
        EXPECT_EQ(at.year, c.expected.year);
        EXPECT_EQ(at.month, c.expected.month);
        EXPECT_EQ(at.day, c.expected.day);
        EXPECT_EQ(at.hour, c.expected.hour);
        EXPECT_EQ(at.minute, c.expected.minute);
        EXPECT_EQ(at.second, c.expected.second);
    }
}

} // namespace
} // namespace hyetra
