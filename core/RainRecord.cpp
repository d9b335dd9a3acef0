/*
 * Calendar arithmetic that the rainfall record is indexed by: leap years, steps per year, a day
 * count from 1970-01-01 and the count of a year's missing steps. The cursor's constructor sizes
 * its first year.
 */
#include "core/RainRecord.h"

#include <algorithm>

namespace hyetra {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::size_t StepsInYear(int year, int stepMin)
{
    // Example: 2024 with 5-minute steps gives 527040 minutes, so 105408 steps.
    const std::size_t minutes = (IsLeapYear(year) ? 366u : 365u) * 1440u;
    return minutes / static_cast<std::size_t>(stepMin);
}

long long DaysFromCivil(int year, int month, int day)
{
    // Counted in 400-year eras that start on 1 March, so that the leap day ends a year.
    const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    // The division floors for negative years, so each era holds 400 whole years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The offset makes 1970-01-01 day 0: that date gives era 4 and day of era 135080, and 4·146097
    // + 135080 is 719468.
    return era * 146097 + dayOfEra - 719468;
}

std::size_t MissingSteps(const TRecordYear &year, int stepMin)
{
    if (year.depthsUm.empty())
        return StepsInYear(year.year, stepMin);
    return static_cast<std::size_t>(std::count(year.depthsUm.begin(), year.depthsUm.end(), MissingDepth));
}

TRecordCursor::TRecordCursor(const TRainRecord &record, std::size_t yearIndex) : record_(&record), year_(yearIndex)
{
    if (!AtEnd())
        yearSteps_ = StepsInYear(record.years[year_].year, record.stepMin);
}

} // namespace hyetra
