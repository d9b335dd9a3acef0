// A P–i–t table's bytes through the reader, with each kind of value, and every table it
// accepts through the fit of all three forms. A refused table throws the reader's own error,
// naming the source; an accepted one is sorted, positive and within bounds; its fit either
// refuses with a fit error or gives finite parameters, and never hangs.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/FormulaCompilation.h"
#include "core/PitTable.h"

using namespace hyetra;

namespace {

bool Rising(const std::vector<double> &values)
{
    for (std::size_t k = 1; k < values.size(); ++k)
        if (!(values[k] > values[k - 1]))
            return false;
    return true;
}

void ExpectFinite(std::initializer_list<double> values, const char *what)
{
    for (const double v : values)
        FUZZ_EXPECT(std::isfinite(v), what);
}

void Fit(const TPitTable &table)
{
    TFormulaCompilation compilation;
    try {
        compilation = CompileFormulas(table, {});
    } catch (const FitError &) {
        return;
    }
    const TTotalFormula &total = *compilation.total;
    ExpectFinite({total.a1MmPerMin, total.c, total.bMin, total.n}, "total formula");
    FUZZ_EXPECT(total.bMin >= 0, "total formula's b");
    for (const TPeriodLine &line : compilation.lines) {
        ExpectFinite({line.line.aMmPerMin, line.line.bMin, line.line.n}, "per-P line");
        FUZZ_EXPECT(line.line.bMin >= 0, "per-P line's b");
    }
    for (const TIntervalRange &range : compilation.interval->ranges)
        ExpectFinite({range.a.p1, range.a.p2, range.a.p3, range.b.p1, range.b.p2, range.b.p3, range.n.p1,
                      range.n.p2, range.n.p3},
                     "interval formula");
}

void Read(std::string_view text, TPitValues values)
{
    TPitTable table;
    try {
        table = ParsePitTableText(text, values, "fuzz.csv");
    } catch (const PitTableError &error) {
        FUZZ_EXPECT(std::string_view(error.what()).starts_with("fuzz.csv"), error.what());
        return;
    }
    FUZZ_EXPECT(table.durationsMin.size() >= 3 && table.durationsMin.size() <= MaxPitDurations, "durations");
    FUZZ_EXPECT(table.returnPeriodsYears.size() >= 3 && table.returnPeriodsYears.size() <= MaxPitReturnPeriods,
                "return periods");
    FUZZ_EXPECT(Rising(table.durationsMin) && Rising(table.returnPeriodsYears), "rising and given once");
    FUZZ_EXPECT(table.durationsMin.front() > 0 && table.returnPeriodsYears.front() > 0, "positive");
    FUZZ_EXPECT(table.intensityMmPerMin.size() == table.returnPeriodsYears.size(), "one row per P");
    for (const std::vector<double> &row : table.intensityMmPerMin) {
        FUZZ_EXPECT(row.size() == table.durationsMin.size(), "one value per duration");
        for (const double i : row)
            FUZZ_EXPECT(i > 0 && std::isfinite(i), "intensity");
    }
    Fit(table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    Read(text, TPitValues::Intensity);
    Read(text, TPitValues::Q);
    Read(text, TPitValues::Depth);
    return 0;
}
