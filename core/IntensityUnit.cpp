/*
 * Keeps one table row per unit, pairing its factor from mm/min, its shown text and its ASCII
 * token; every lookup scans that table.
 */
#include "core/IntensityUnit.h"

namespace hyetra {

namespace {

struct UnitRow {
    TIntensityUnit unit;
    double factor;
    const char *text;
    const char *token;
};

constexpr UnitRow Units[] = {
    {TIntensityUnit::MmPerMin, 1.0, "mm/min", "mm/min"},
    {TIntensityUnit::MmPerHour, 60.0, "mm/h", "mm/h"},
    {TIntensityUnit::LitresPerSecondHa, QFactor, "L/(s·hm²)", "L/s/hm2"},
};

// A unit missing from the table falls back to the first row, mm/min.
const UnitRow &RowOf(TIntensityUnit unit)
{
    for (const UnitRow &row : Units)
        if (row.unit == unit)
            return row;
    return Units[0];
}

} // namespace

double IntensityUnitFactor(TIntensityUnit unit) { return RowOf(unit).factor; }

const char *IntensityUnitText(TIntensityUnit unit) { return RowOf(unit).text; }

const char *IntensityUnitToken(TIntensityUnit unit) { return RowOf(unit).token; }

// The comparison is exact and case-sensitive: "MM/H" gives nothing.
std::optional<TIntensityUnit> IntensityUnitFromToken(std::string_view token)
{
    for (const UnitRow &row : Units)
        if (token == row.token)
            return row.unit;
    return std::nullopt;
}

} // namespace hyetra
