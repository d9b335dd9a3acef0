/*
 * Writes a runnable SWMM 5 project around the design storms. SwmmInputText builds each storm's
 * inline time series, and SwmmProjectText wraps any TSwmmGageRain into the full .inp. That project
 * has one gage, one 1 ha impervious subcatchment and one outfall per storm. The simulation runs
 * from the storm start, or from a fixed date when none is given, until an hour after the longest
 * storm's rain ends. The stamp, gage-source and format-token helpers are also used by the
 * external-rain writer.
 */
#include "export/SwmmInput.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/Numbers.h"
#include "export/RainFileSteps.h"
#include "export/StormSeries.h"

namespace hyetra {

namespace {

// The subcatchments are small and smooth: an hour after the rain they have long run dry.
constexpr long long DrainSeconds = 3600;
// Where the simulation starts when no storm start is given, as it always has.
constexpr std::chrono::year_month_day UndatedSimulationStart{std::chrono::year{2020}, std::chrono::January,
                                                             std::chrono::day{1}};

// "01/01/2020", month first.
void AppendSwmmDate(std::string &out, const TCalendarStamp &stamp)
{
    AppendZeroPadded(out, stamp.month, 2);
    out += '/';
    AppendZeroPadded(out, stamp.day, 2);
    out += '/';
    AppendZeroPadded(out, stamp.year, 4);
}

// Date and time of day `seconds` after the simulation's start: "01/01/2020", "02:05:00".
std::pair<std::string, std::string> DateTimeText(const TStormStart &origin, long long seconds)
{
    // The origin plus the offset, as a calendar stamp. The time of day is always written with
    // seconds here, unlike AppendSwmmStamp.
    const TCalendarStamp at = StampAfter(origin, seconds);
    char time[16];
    std::snprintf(time, sizeof time, "%02u:%02u:%02u", at.hour, at.minute, at.second);
    std::string date;
    AppendSwmmDate(date, at);
    return {date, time};
}

// The largest whole number of seconds up to a minute that divides the step: short enough for
// the runoff, and every rain change falls on a wet step's end.
long long WetStepSeconds(long long stepSeconds)
{
    // Counts down from min(step, 60) to the first divisor of the step: 300 s gives 60, 90 s gives
    // 45 and 50 s gives 50. A whole step is at least 1 s, so the loop stops at 1 at worst.
    long long wet = std::min<long long>(stepSeconds, 60);
    while (stepSeconds % wet != 0)
        --wet;
    return wet;
}

std::string PeriodsText(const std::vector<TDesignStorm> &storms)
{
    std::string text;
    // Return periods joined with commas for the title, e.g. "2, 5, 10".
    for (const TDesignStorm &storm : storms)
        text += (text.empty() ? "" : ", ") + FormatGeneral(storm.returnPeriod);
    return text;
}

} // namespace

void AppendSwmmStamp(std::string &out, const TCalendarStamp &stamp, std::string_view between)
{
    // The date comes first in SWMM's month-first order. The seconds are added only when not 0,
    // giving "hh:mm" or "hh:mm:ss".
    AppendSwmmDate(out, stamp);
    out += between;
    AppendZeroPadded(out, stamp.hour, 2);
    out += ':';
    AppendZeroPadded(out, stamp.minute, 2);
    if (stamp.second != 0) {
        out += ':';
        AppendZeroPadded(out, stamp.second, 2);
    }
}

std::string SwmmSeriesGageSource(TSwmmRainFormat format, long long stepSeconds, const std::string &tag)
{
    // The source part of a gage line: a 300 s step in VOLUME format gives "VOLUME  0:05  1.0
    // TIMESERIES  TS_P2", where 1.0 is the snow catch factor.
    return std::string(format == TSwmmRainFormat::Volume ? "VOLUME" : "INTENSITY") + "  " + DurationText(stepSeconds) +
           "  1.0  TIMESERIES  TS_" + tag;
}

std::string SwmmValuesComment(TSwmmRainFormat format)
{
    return format == TSwmmRainFormat::Volume ? "; Values: mm fallen in each step (VOLUME)."
                                             : "; Values: mm/h held from each time to the next (INTENSITY).";
}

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
    // Only a step that is not whole seconds counts as a problem; the message carries the same
    // arguments as RainFileStepSeconds uses.
    if (WholeStepSeconds(stepMin))
        return std::nullopt;
    return TMessage{TMessageId::SwmmStepNotWholeSeconds, {FormatGeneral(stepMin), FormatGeneral(stepMin * 60)}};
}

std::string SwmmInputText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                          TSwmmRainFormat format, const std::optional<TStormStart> &start)
{
    // The same message as for the other rain files, but thrown as SwmmExportError.
    const std::optional<long long> step = WholeStepSeconds(settings.stepMin);
    if (!step)
        throw SwmmExportError(*SwmmStepProblem(settings.stepMin));
    const bool volume = format == TSwmmRainFormat::Volume;
    TSwmmGageRain rain;
    rain.valueComments = {
        "; Chicago design storms written by Hyetra, one rain gage RG_<P> and one time series TS_<P>",
        "; per return period P. Copy [RAINGAGES] and [TIMESERIES] into your own model; the rest lets",
        "; this file run as it is: each gage rains on a 1 ha subcatchment S_<P>, fully impervious and",
        "; without depression storage. The report's Subcatchment Runoff Summary gives each storm's",
        "; depth (Total Precip), the Runoff Quantity Continuity table their average.",
        SwmmValuesComment(format),
        "; A last block shorter than the step (T not a multiple of the step) is written over a whole",
        "; step with the same depth, so each series keeps the storm's full depth and ends with 0."};
    for (const TDesignStorm &storm : storms) {
        const std::string tag = ReturnPeriodTag(storm.returnPeriod);
        rain.gageSources.push_back(SwmmSeriesGageSource(format, *step, tag));
        // Every line of this storm's series begins with its name and two blanks.
        const std::string series = "TS_" + tag + "  ";
        // Dated lines with a start; else times counted from the simulation's start.
        const auto seriesLine = [&](long long seconds, const std::string &value) {
            std::string text = series;
            // A dated line reads "TS_P2  MM/DD/YYYY  hh:mm  value"; an undated one reads "TS_P2
            // 0:05  value", counted from the simulation's start.
            if (start)
                AppendSwmmStamp(text, StampAfter(*start, seconds), "  ");
            else
                text += DurationText(seconds);
            text += "  ";
            text += value;
            rain.timeSeriesLines.push_back(std::move(text));
        };
        // Each block is stamped at its own start, and the time advances by whole steps, so a
        // shorter last block also spans a full step.
        long long time = 0;
        for (const TStormStep &block : storm.steps) {
            seriesLine(time, FormatGeneral(volume ? block.depth : StepMmPerHour(block, settings.stepMin)));
            time += *step;
        }
        // A closing 0 at the last step's end makes each series stop raining there.
        seriesLine(time, "0");
        // An empty entry, so a blank line separates one storm's series from the next.
        rain.timeSeriesLines.push_back("");
    }
    return SwmmProjectText(storms, settings, rain, start);
}

std::string SwmmProjectText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                            const TSwmmGageRain &rain, const std::optional<TStormStart> &start)
{
    // Checked here as well, because SwmmProjectText is also called with gage rain built elsewhere.
    const std::optional<long long> step = WholeStepSeconds(settings.stepMin);
    if (!step)
        throw SwmmExportError(*SwmmStepProblem(settings.stepMin));
    // Two storms with the same tag would give two gages, subcatchments and outfalls the same name.
    std::set<std::string> tags;
    for (const TDesignStorm &storm : storms)
        if (!tags.insert(ReturnPeriodTag(storm.returnPeriod)).second)
            throw SwmmExportError({TMessageId::SwmmReturnPeriodTwice, {FormatGeneral(storm.returnPeriod)}});

    // The longest storm sets the rain's end: 12 steps of 300 s end at 3600 s, and the run ends at
    // 7200 s, one hour of draining later.
    std::size_t steps = 0;
    for (const TDesignStorm &storm : storms)
        steps = std::max(steps, storm.steps.size());
    const long long rainEnd = static_cast<long long>(steps) * *step;
    // Without a start, the origin is midnight of the fixed undated date.
    const TStormStart origin = start.value_or(TStormStart{std::chrono::sys_days(UndatedSimulationStart)});
    const auto [endDate, endTime] = DateTimeText(origin, rainEnd + DrainSeconds);
    // The wet and routing steps both use this divisor of the rain step, so every change of rain
    // lands on a step's end.
    const std::string wetStep = DurationText(WetStepSeconds(*step));

    std::string out;
    const auto line = [&out](const std::string &text) { out += text + "\r\n"; };
    // The caller's comments head the file, above [TITLE].
    for (const std::string &comment : rain.valueComments)
        line(comment);
    line("");
    line("[TITLE]");
    line(std::string("Chicago design storms, ") + StormMethodToken(settings.method) + " method, step " +
         FormatGeneral(settings.stepMin) + " min, P = " + PeriodsText(storms) + " years");
    line("");
    line("[OPTIONS]");
    line("FLOW_UNITS           CMS");
    line("INFILTRATION         HORTON");
    line("FLOW_ROUTING         STEADY");
    // Reporting starts with the simulation, so the first rain step is reported.
    const auto [startDate, startTime] = DateTimeText(origin, 0);
    line("START_DATE           " + startDate);
    line("START_TIME           " + startTime);
    line("REPORT_START_DATE    " + startDate);
    line("REPORT_START_TIME    " + startTime);
    line("END_DATE             " + endDate);
    line("END_TIME             " + endTime);
    line("WET_STEP             " + wetStep);
    line("DRY_STEP             1:00:00");
    line("ROUTING_STEP         " + wetStep);
    // Results are reported at the rain step.
    line("REPORT_STEP          " + DurationText(*step));
    line("");
    line("[RAINGAGES]");
    line(";;Name  Format  Interval  SCF  Source");
    // gageSources must hold one entry per storm, in storm order; .at throws std::out_of_range if
    // there are fewer.
    for (std::size_t k = 0; k < storms.size(); ++k)
        line("RG_" + ReturnPeriodTag(storms[k].returnPeriod) + "  " + rain.gageSources.at(k));
    line("");
    line("[SUBCATCHMENTS]");
    line(";;Name  RainGage  Outlet  Area(ha)  %Imperv  Width(m)  %Slope  CurbLen");
    for (const TDesignStorm &storm : storms) {
        const std::string tag = ReturnPeriodTag(storm.returnPeriod);
        // Each storm has its own subcatchment and outfall, so the report gives each storm's runoff
        // and precipitation separately.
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
    // Horton values are given for every subcatchment, yet with %Imperv at 100 there is no pervious
    // area for them to act on.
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
    // Written as the caller gave them: inline rows from SwmmInputText, FILE lines for series
    // files, or nothing for a rain file.
    for (const std::string &text : rain.timeSeriesLines)
        line(text);
    return out;
}

} // namespace hyetra
