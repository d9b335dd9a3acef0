/*
 * Tests annual maxima, yearly sampling, event splitting and the peak ratio against records built
 * in memory. DryRecord makes consecutive all-zero years sized by StepsInYear. StepOf returns a
 * writable reference to one step by year, day and minute, and AllYears selects every year.
 * BruteForceMaxima is the reference the running sums must match: it sums every window of each
 * duration that starts in a year and drops any window that touches a missing step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/PeakRatio.h"
#include "core/RainEvents.h"
#include "core/RainRecordReader.h"
#include "core/RainSamples.h"

using namespace hyetra;

namespace {

// Dry years of `stepMin`-minute steps from `firstYear`.
TRainRecord DryRecord(int firstYear, int years, int stepMin)
{
    TRainRecord record;
    record.stepMin = stepMin;
    for (int y = firstYear; y < firstYear + years; ++y)
        record.years.push_back({y, std::vector<std::int32_t>(StepsInYear(y, stepMin), 0)});
    return record;
}

std::int32_t &StepOf(TRainRecord &record, std::size_t year, int day, int minute)
{
    // Minute 1435 of day 364 at 5-minute steps is index (364 × 1440 + 1435) / 5 = 105119.
    return record.years[year].depthsUm[static_cast<std::size_t>((day * 1440 + minute) / record.stepMin)];
}

std::vector<bool> AllYears(const TRainRecord &record) { return std::vector<bool>(record.years.size(), true); }

// The annual maxima by trying every window.
std::vector<std::vector<long long>> BruteForceMaxima(const TRainRecord &record, const std::vector<int> &durations)
{
    // Joining the years lets a window that starts late in one year run on into the next. yearStart
    // holds each year's first index plus a final end, which bounds where a year's windows may
    // start.
    std::vector<std::int32_t> all;
    std::vector<std::size_t> yearStart;
    for (const TRecordYear &year : record.years) {
        yearStart.push_back(all.size());
        all.insert(all.end(), year.depthsUm.begin(), year.depthsUm.end());
    }
    yearStart.push_back(all.size());
    // -1 stays as the result for a duration that has no complete window in that year.
    std::vector<std::vector<long long>> maxima(record.years.size(), std::vector<long long>(durations.size(), -1));
    for (std::size_t y = 0; y < record.years.size(); ++y)
        for (std::size_t d = 0; d < durations.size(); ++d) {
            const std::size_t width = static_cast<std::size_t>(durations[d] / record.stepMin);
            // A window must start inside its year but may end anywhere in the joined data, so it
            // is credited to the year it starts in.
            for (std::size_t s = yearStart[y]; s < yearStart[y + 1] && s + width <= all.size(); ++s) {
                long long sum = 0;
                bool complete = true;
                for (std::size_t i = s; i < s + width; ++i)
                    all[i] == MissingDepth ? complete = false : sum += all[i];
                if (complete)
                    maxima[y][d] = std::max(maxima[y][d], sum);
            }
        }
    return maxima;
}

} // namespace

TEST(AnnualMaxima, RunningSumsAgreeWithTryingEveryWindow)
{
    // The fixed seed gives the same random record on every run.
    std::mt19937 random(20240701);
    const std::vector<int> durations = {5, 10, 15, 30, 60, 180};
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        TRainRecord record = DryRecord(1999, 3, 5);
        for (TRecordYear &year : record.years)
            for (std::size_t i = 0; i < year.depthsUm.size(); ++i) {
                // About 3 % of steps get 0 to 19.999 mm and 0.2 % become missing; the rest stay
                // dry.
                const unsigned roll = random() % 1000;
                if (roll < 30)
                    year.depthsUm[i] = static_cast<std::int32_t>(random() % 20000);
                else if (roll < 32)
                    year.depthsUm[i] = MissingDepth;
            }
        // A long missing stretch that ends near a storm, and rain at the years' edges.
        std::fill_n(record.years[1].depthsUm.begin() + 5000, 300, MissingDepth);
        // 30 mm on the last step of one year and on the first step of the next exercises windows
        // that cross new year.
        record.years[0].depthsUm.back() = 30000;
        record.years[1].depthsUm.front() = 30000;
        EXPECT_EQ(AnnualMaximaUm(record, durations, AllYears(record)), BruteForceMaxima(record, durations));
    }
}

// 2010's 20-minute window from 23:50 covers four 5 mm steps, two in each year, and counts for
// 2010. In 2011 the 10-minute maximum is June's 7 + 8 mm across midnight.
TEST(AnnualMaxima, WindowsCrossMidnightAndNewYearButNotAMissingStep)
{
    // 5 mm in each 5-minute step from 23:50 on 31 December to 00:10 on 1 January.
    TRainRecord record = DryRecord(2010, 2, 5);
    for (const int minute : {1430, 1435})
        StepOf(record, 0, 364, minute) = 5000;
    for (const int minute : {0, 5})
        StepOf(record, 1, 0, minute) = 5000;
    // A storm across midnight in June: 23:55 and 00:00.
    StepOf(record, 1, 160, 1435) = 7000;
    StepOf(record, 1, 161, 0) = 8000;
    const std::vector<int> durations = {5, 10, 20};
    std::vector<std::vector<long long>> maxima = AnnualMaximaUm(record, durations, AllYears(record));
    EXPECT_EQ(maxima[0], (std::vector<long long>{5000, 10000, 20000})); // the window counts for the year it starts in
    // 2011's 20-minute value is 15 mm, from June's four steps from 23:50, not the 10 mm of the
    // window from 00:00 on 1 January.
    EXPECT_EQ(maxima[1], (std::vector<long long>{8000, 15000, 15000}));

    StepOf(record, 1, 0, 0) = MissingDepth;
    StepOf(record, 1, 160, 1430) = MissingDepth;
    maxima = AnnualMaximaUm(record, durations, AllYears(record));
    // Missing steps drop only the windows that touch them. 2010's best 20 minutes falls to the 10
    // mm from 23:40, while June keeps 15 mm through the window from 23:55.
    EXPECT_EQ(maxima[0], (std::vector<long long>{5000, 10000, 10000}));
    EXPECT_EQ(maxima[1], (std::vector<long long>{8000, 15000, 15000}));
}

// 2001's empty array makes all 365 × 1440 of its minutes missing. With the default limit, 2002's 6
// % is left out and 2003's 4 % is kept. At 10 %, 2002 joins. At 1 %, only 2000 and 2004 remain,
// which raises RecordTooFewYears naming 2.
TEST(RecordSamples, YearsMissingMoreThanTheLimitAreLeftOutAndListed)
{
    TRainRecord record = DryRecord(2000, 5, 1);
    record.years[1].depthsUm.clear(); // no line at all in 2001
    const std::size_t steps2002 = record.years[2].depthsUm.size();
    // steps2002 also sizes 2003's share, as both years have 365 days.
    std::fill_n(record.years[2].depthsUm.begin(), steps2002 * 6 / 100, MissingDepth);   // 6 %
    std::fill_n(record.years[3].depthsUm.begin(), steps2002 * 4 / 100, MissingDepth);   // 4 %
    for (std::size_t y = 0; y < 5; ++y)
        StepOf(record, y, 100, 600) = static_cast<std::int32_t>(1000 * (y + 1));

    const TSamplingSettings settings{.durationsMin = {5, 10, 60}};
    const TRecordSamples samples = SampleRecord(record, settings);
    ASSERT_EQ(samples.years.size(), 5u);
    EXPECT_EQ(samples.years[1].missingMinutes, 365u * 1440u);
    EXPECT_EQ(samples.years[2].missingMinutes, steps2002 * 6 / 100);
    EXPECT_NEAR(samples.years[2].missingPercent, 6, 1e-3);
    std::vector<bool> used;
    for (const TYearCoverage &year : samples.years)
        used.push_back(year.used);
    EXPECT_EQ(used, (std::vector<bool>{true, false, false, true, true}));
    EXPECT_EQ(samples.yearsUsed, 3);
    EXPECT_EQ(samples.rowLabels, (std::vector<int>{2000, 2003, 2004}));
    EXPECT_EQ(samples.depthsMm[1], (std::vector<double>{4, 4, 4}));
    // Rows are labelled by year and columns by duration in minutes, with CRLF line ends.
    EXPECT_EQ(SamplesCsvText(samples), "year,5,10,60\r\n2000,1,1,1\r\n2003,4,4,4\r\n2004,5,5,5\r\n");

    TSamplingSettings wider = settings;
    wider.missingLimitPercent = 10;
    EXPECT_EQ(SampleRecord(record, wider).yearsUsed, 4);
    TSamplingSettings strict = settings;
    strict.missingLimitPercent = 1;
    try {
        SampleRecord(record, strict);
        ADD_FAILURE() << "no error";
    } catch (const TRecordError &e) {
        EXPECT_EQ(e.message().id, TMessageId::RecordTooFewYears);
        EXPECT_EQ(e.message().args.front(), "2");
    }
}

TEST(RecordSamples, MultipleSamplesPoolTheLargestEventsOfAllYears)
{
    // Per year three one-step storms, far apart, of known depths (mm).
    const int depths[3][3] = {{9, 2, 4}, {7, 8, 1}, {3, 6, 5}};
    TRainRecord record = DryRecord(1990, 3, 5);
    for (std::size_t y = 0; y < 3; ++y)
        for (int e = 0; e < 3; ++e)
            StepOf(record, y, 10 + 30 * e, 600) = depths[y][e] * 1000;
    // Two steps 100 min apart are one event (the dry gap is 120), two 125 min apart are two.
    StepOf(record, 0, 200, 0) = 1000;
    StepOf(record, 0, 200, 100) = 1000;
    StepOf(record, 0, 250, 0) = 500;
    StepOf(record, 0, 250, 125) = 500;

    // Nine single-step storms, one joined pair and two separate steps make 12 events.
    EXPECT_EQ(SplitIntoEvents(record, AllYears(record), 24).size(), 9u + 1u + 2u);
    const TSamplingSettings settings{.durationsMin = {5, 120, 240},
                                     .method = TSamplingMethod::MultipleSamples,
                                     .samplesPerYear = 2};
    // Two samples a year over three years give six rows, ranked largest first.
    const TRecordSamples samples = SampleRecord(record, settings);
    ASSERT_EQ(samples.depthsMm.size(), 6u);
    std::vector<double> five, twoHours;
    for (const std::vector<double> &row : samples.depthsMm)
        five.push_back(row[0]), twoHours.push_back(row[1]);
    EXPECT_EQ(five, (std::vector<double>{9, 8, 7, 6, 5, 4}));
    // At 120 minutes the 1990 pair fits one window, but its 2 mm is below the sixth value, 4, so
    // it is not among the rows.
    EXPECT_EQ(twoHours, five); // the 2 mm event of 100 min is smaller than the sixth
    // Rows are labelled by rank from 1 instead of by year.
    EXPECT_EQ(samples.rowLabels, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(SamplesCsvText(samples).substr(0, 16), "rank,5,120,240\r\n");
}

// Each storm is twelve 5-minute steps of 1 mm with one larger peak step. The fourth storm is the
// smallest, so .storms = 3 leaves it out.
TEST(PeakRatio, IsTheMeanPositionOfTheLargestStormsPeaks)
{
    // Storms of an hour in 5-minute steps (12 steps), peak at a known step; the largest storms
    // have their peak at steps 4, 5 and 2, a smaller one at step 11.
    struct Storm {
        int day, peakStep, peakDepth;
    };
    const Storm storms[] = {{20, 4, 9000}, {40, 5, 8000}, {60, 2, 7000}, {80, 11, 3000}};
    TRainRecord record = DryRecord(2015, 1, 5);
    for (const Storm &storm : storms)
        for (int step = 0; step < 12; ++step)
            StepOf(record, 0, storm.day, 600 + 5 * step) = step == storm.peakStep ? storm.peakDepth : 1000;
    const std::vector<TRainEvent> events = SplitIntoEvents(record, AllYears(record), 24);
    ASSERT_EQ(events.size(), 4u);

    const TPeakRatio ratio = MeasurePeakRatio(events, 5, {.durationsMin = {60, 120}, .storms = 3});
    ASSERT_EQ(ratio.durations.size(), 2u);
    // Each peak's position is the middle of its step over the 12 steps, averaged over three
    // storms: (4.5 + 5.5 + 2.5) / 12 / 3 = 0.3472.
    const double r60 = ((4 + 0.5) + (5 + 0.5) + (2 + 0.5)) / 12 / 3;
    EXPECT_NEAR(ratio.durations[0].r, r60, 1e-12);
    EXPECT_EQ(ratio.durations[0].storms, 3);
    // A storm shorter than the window fills it from its start.
    EXPECT_NEAR(ratio.durations[1].r, r60 / 2, 1e-12);
    // Each duration's r is weighted by its minutes: (60·r60 + 120·r60/2) / 180 = 2/3 of r60.
    EXPECT_NEAR(ratio.weightedR, (60 * r60 + 120 * r60 / 2) / 180, 1e-12);

    // A longer storm's window is its wettest hour.
    const TEventWindow window = LargestWindow(events[0], 6);
    EXPECT_EQ(window.depthUm, 9000 + 5 * 1000);
    EXPECT_EQ(window.start + window.peakStep, 4u);

    // With no events there is nothing to average, and a TRecordError is expected.
    EXPECT_THROW(MeasurePeakRatio({}, 5, {}), TRecordError);
}
