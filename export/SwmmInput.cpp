#include "export/SwmmInput.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/IntensityUnit.h"
#include "core/Numbers.h"
#include "export/StormSeries.h"

namespace hyetra {

namespace {

constexpr long long SecondsPerDay = 86400;
// The subcatchments are small and smooth: an hour after the rain they have long run dry.
constexpr long long DrainSeconds = 3600;
constexpr std::chrono::year_month_day SimulationStart{std::chrono::year{2020}, std::chrono::January,
                                                      std::chrono::day{1}};

// The step in whole seconds; nothing when it is not one.
std::optional<long long> StepSeconds(double stepMin)
{
    const double seconds = stepMin * 60;
    const double whole = std::round(seconds);
    // k·Δ typed as a decimal (0.1 min) misses whole seconds by the binary noise only.
    if (!std::isfinite(seconds) || whole < 1 || std::fabs(seconds - whole) > 1e-9 * whole)
        return std::nullopt;
    return static_cast<long long>(whole);
}

// H:MM, or H:MM:SS where the seconds are not zero; hours go past 24 where a storm does.
std::string DurationText(long long seconds)
{
    char text[48];
    const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (s == 0)
        std::snprintf(text, sizeof text, "%lld:%02lld", h, m);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
    return text;
}

// Date and time of day `seconds` after the simulation's start: "01/01/2020", "02:05:00".
std::pair<std::string, std::string> DateTimeText(long long seconds)
{
    const std::chrono::year_month_day date{std::chrono::sys_days(SimulationStart) +
                                           std::chrono::days(seconds / SecondsPerDay)};
    char day[16];
    char time[16];
    std::snprintf(day, sizeof day, "%02u/%02u/%04d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
    const long long s = seconds % SecondsPerDay;
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return {day, time};
}

// The largest whole number of seconds up to a minute that divides the step: short enough for
// the runoff, and every rain change falls on a wet step's end.
long long WetStepSeconds(long long stepSeconds)
{
    long long wet = std::min<long long>(stepSeconds, 60);
    while (stepSeconds % wet != 0)
        --wet;
    return wet;
}

std::string PeriodsText(const std::vector<TDesignStorm> &storms)
{
    std::string text;
    for (const TDesignStorm &storm : storms)
        text += (text.empty() ? "" : ", ") + FormatGeneral(storm.returnPeriod);
    return text;
}

} // namespace

std::optional<TSwmmRainFormat> SwmmRainFormatFromToken(std::string_view token)
{
    if (token == "intensity")
        return TSwmmRainFormat::Intensity;
    if (token == "volume")
        return TSwmmRainFormat::Volume;
    return std::nullopt;
}

std::optional<TMessage> SwmmStepProblem(double stepMin)
{
    if (StepSeconds(stepMin))
        return std::nullopt;
    return TMessage{TMessageId::SwmmStepNotWholeSeconds, {FormatGeneral(stepMin), FormatGeneral(stepMin * 60)}};
}

std::string SwmmInputText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                          TSwmmRainFormat format)
{
    const std::optional<long long> step = StepSeconds(settings.stepMin);
    if (!step)
        throw SwmmExportError(*SwmmStepProblem(settings.stepMin));
    std::set<std::string> tags;
    for (const TDesignStorm &storm : storms)
        if (!tags.insert(ReturnPeriodTag(storm.returnPeriod)).second)
            throw SwmmExportError({TMessageId::SwmmReturnPeriodTwice, {FormatGeneral(storm.returnPeriod)}});

    std::size_t steps = 0;
    for (const TDesignStorm &storm : storms)
        steps = std::max(steps, storm.steps.size());
    const long long rainEnd = static_cast<long long>(steps) * *step;
    const auto [endDate, endTime] = DateTimeText(rainEnd + DrainSeconds);
    const std::string wetStep = DurationText(WetStepSeconds(*step));
    const bool volume = format == TSwmmRainFormat::Volume;

    std::string out;
    const auto line = [&out](const std::string &text) { out += text + "\r\n"; };
    line("; Chicago design storms written by Hyetra, one rain gage RG_<P> and one time series TS_<P>");
    line("; per return period P. Copy [RAINGAGES] and [TIMESERIES] into your own model; the rest lets");
    line("; this file run as it is: each gage rains on a 1 ha subcatchment S_<P>, fully impervious and");
    line("; without depression storage. The report's Subcatchment Runoff Summary gives each storm's");
    line("; depth (Total Precip), the Runoff Quantity Continuity table their average.");
    line(volume ? "; Values: mm fallen in each step (VOLUME)."
                : "; Values: mm/h held from each time to the next (INTENSITY).");
    line("; A last block shorter than the step (T not a multiple of the step) is written over a whole");
    line("; step with the same depth, so each series keeps the storm's full depth and ends with 0.");
    line("");
    line("[TITLE]");
    line(std::string("Chicago design storms, ") + StormMethodToken(settings.method) + " method, step " +
         FormatGeneral(settings.stepMin) + " min, P = " + PeriodsText(storms) + " years");
    line("");
    line("[OPTIONS]");
    line("FLOW_UNITS           CMS");
    line("INFILTRATION         HORTON");
    line("FLOW_ROUTING         STEADY");
    const auto [startDate, startTime] = DateTimeText(0);
    line("START_DATE           " + startDate);
    line("START_TIME           " + startTime);
    line("REPORT_START_DATE    " + startDate);
    line("REPORT_START_TIME    " + startTime);
    line("END_DATE             " + endDate);
    line("END_TIME             " + endTime);
    line("WET_STEP             " + wetStep);
    line("DRY_STEP             1:00:00");
    line("ROUTING_STEP         " + wetStep);
    line("REPORT_STEP          " + DurationText(*step));
    line("");
    line("[RAINGAGES]");
    line(";;Name  Format  Interval  SCF  Source");
    for (const TDesignStorm &storm : storms) {
        const std::string tag = ReturnPeriodTag(storm.returnPeriod);
        line("RG_" + tag + "  " + (volume ? "VOLUME" : "INTENSITY") + "  " + DurationText(*step) +
             "  1.0  TIMESERIES  TS_" + tag);
    }
    line("");
    line("[SUBCATCHMENTS]");
    line(";;Name  RainGage  Outlet  Area(ha)  %Imperv  Width(m)  %Slope  CurbLen");
    for (const TDesignStorm &storm : storms) {
        const std::string tag = ReturnPeriodTag(storm.returnPeriod);
        line("S_" + tag + "  RG_" + tag + "  OUT_" + tag + "  1  100  100  0.5  0");
    }
    line("");
    line("[SUBAREAS]");
    line(";;Subcatch  N-Imperv  N-Perv  S-Imperv(mm)  S-Perv(mm)  PctZero  RouteTo");
    for (const TDesignStorm &storm : storms)
        line("S_" + ReturnPeriodTag(storm.returnPeriod) + "  0.01  0.1  0  0  100  OUTLET");
    line("");
    line("[INFILTRATION]");
    line(";;Subcatch  MaxRate  MinRate  Decay  DryTime  MaxInfil");
    for (const TDesignStorm &storm : storms)
        line("S_" + ReturnPeriodTag(storm.returnPeriod) + "  3  0.5  4  7  0");
    line("");
    line("[OUTFALLS]");
    line(";;Name  Elevation  Type  Gated");
    for (const TDesignStorm &storm : storms)
        line("OUT_" + ReturnPeriodTag(storm.returnPeriod) + "  0  FREE  NO");
    line("");
    line("[TIMESERIES]");
    line(";;Name  Time  Value");
    const double toMmPerHour = IntensityUnitFactor(TIntensityUnit::MmPerHour);
    for (const TDesignStorm &storm : storms) {
        const std::string series = "TS_" + ReturnPeriodTag(storm.returnPeriod) + "  ";
        long long time = 0;
        for (const TStormStep &block : storm.steps) {
            // depth / Δ is the step's intensity, and a short last block's scaled to a whole step.
            const double value = volume ? block.depth : block.depth / settings.stepMin * toMmPerHour;
            line(series + DurationText(time) + "  " + FormatGeneral(value));
            time += *step;
        }
        line(series + DurationText(time) + "  0");
        line("");
    }
    return out;
}

} // namespace hyetra
