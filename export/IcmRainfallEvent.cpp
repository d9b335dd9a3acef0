/*
 * Writes Chicago design storms as an InfoWorks ICM rainfall-event text with CRLF lines. It gives a
 * version line, a title, settings declaring mm/hr and the time-stamp format, and a start time,
 * step and profile count. Then come the profile titles, and one row per time step with its time
 * stamp and each storm's intensity. The start must fall on whole minutes as RequireWholeMinutes
 * checks, and the names come from RainFileNames.
 */
#include "export/IcmRainfallEvent.h"

#include "core/Numbers.h"
#include "export/RainFileSteps.h"

namespace hyetra {

namespace {

constexpr const char *FormatName = "InfoWorks ICM";

} // namespace

std::string IcmRainfallEventText(const std::vector<TDesignStorm> &storms, const TDesignStormSettings &settings,
                                 const TStormStart &start)
{
    const long long step = RainFileStepSeconds(settings.stepMin);
    RequireWholeMinutes(start, step, settings.stepMin, FormatName);
    const std::vector<std::string> names = RainFileNames(storms, FormatName);

    std::string out;
    const auto line = [&out](const std::string &text) { out += text + "\r\n"; };
    line("!Version=2,type=RED,charset=UTF8");
    line("FILECONT,TITLE");
    // A comma would end the title's field: the periods are joined by blanks.
    std::string periods;
    for (const std::string &name : names)
        periods += " " + name;
    line(std::string("0,Chicago design storms") + periods + " (" + StormMethodToken(settings.method) + " method; step " +
         FormatGeneral(settings.stepMin) + " min)");
    line("UserSettings,U_VALUES,U_DATETIME");
    line("UserSettingsValues,mm/hr,yyyy-mm-dd hh:mm");
    line("G_START,G_TS,G_NPROFILES");
    // In the order UserSettingsValues declares: yyyy-mm-dd hh:mm.
    AppendIsoStamp(out, StampAfter(start, 0), false);
    line("," + std::to_string(step) + "," + std::to_string(storms.size()));
    line("L_PTITLE");
    for (const std::string &name : names)
        line(name);
    std::string columns = "P_DATETIME";
    for (std::size_t k = 1; k <= storms.size(); ++k)
        columns += "," + std::to_string(k);
    line(columns);
    // Every storm is read for the first storm's number of steps.
    const std::size_t rows = storms.empty() ? 0 : storms.front().steps.size();
    // One extra row closes the event with zeros: 3 steps of 300 s give stamps at 0, 300, 600 and
    // 900 s, and the last row is all 0.
    for (std::size_t row = 0; row <= rows; ++row) {
        AppendIsoStamp(out, StampAfter(start, static_cast<long long>(row) * step), false);
        for (const TDesignStorm &storm : storms) {
            out += ',';
            if (row < rows)
                AppendGeneral(out, StepMmPerHour(storm.steps[row], settings.stepMin));
            else
                out += '0';
        }
        out += "\r\n";
    }
    return out;
}

} // namespace hyetra
