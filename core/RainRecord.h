// A station's rainfall record: the depth of every step, calendar year by calendar year, from
// 1 January of the first year to 31 December of the last. Depths are whole micrometres, so
// that sums over any window are exact. Built by the record readers (RainRecordReader); read by
// the samples (RainSamples) and the storm events (RainEvents).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hyetra {

// The depth of a step without a value.
inline constexpr std::int32_t MissingDepth = -1;

// Micrometres in a millimetre.
inline constexpr std::int32_t MicrometresPerMm = 1000;

struct TRecordYear {
    int year = 0;
    // One depth per step from 1 January 00:00 (micrometres, MissingDepth where missing). Empty
    // when the record holds no line of this year: the whole year is missing.
    std::vector<std::int32_t> depthsUm;
};

struct TRainRecord {
    std::string station;
    int stepMin = 1;                // minutes per step
    std::vector<TRecordYear> years; // consecutive calendar years
};

bool IsLeapYear(int year);

// Steps of `stepMin` minutes in the calendar year.
std::size_t StepsInYear(int year, int stepMin);

// Days from 1970-01-01 to the date (proleptic Gregorian), negative before.
long long DaysFromCivil(int year, int month, int day);

// The year's steps without a value.
std::size_t MissingSteps(const TRecordYear &year, int stepMin);

// Walks a record's steps in time order across years; a year without lines reads as missing.
class TRecordCursor {
public:
    explicit TRecordCursor(const TRainRecord &record, std::size_t yearIndex = 0);
    bool AtEnd() const { return year_ >= record_->years.size(); }
    std::size_t YearIndex() const { return year_; }
    std::int32_t Depth() const
    {
        const std::vector<std::int32_t> &depths = record_->years[year_].depthsUm;
        return depths.empty() ? MissingDepth : depths[offset_];
    }
    void Next()
    {
        if (++offset_ == yearSteps_) {
            ++year_;
            offset_ = 0;
            yearSteps_ = AtEnd() ? 0 : StepsInYear(record_->years[year_].year, record_->stepMin);
        }
    }

private:
    const TRainRecord *record_;
    std::size_t year_;
    std::size_t offset_ = 0;
    std::size_t yearSteps_ = 0;
};

} // namespace hyetra
