// The words of what Hyetra writes for a person to read: table and CSV headers, the chart's
// labels, the calculation book's lines and captions and the Word outputs' default names, one
// table per language. Each text is a pattern whose "{}" take the numbers and units in order;
// numbers, unit symbols, file keys and template placeholders are not here, since they never
// change with the language. Used by the table, label and set texts, the Word exports and
// hyetra-cli.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Language.h"

namespace hyetra {

struct TOutputTexts {
    // The data table's columns (the window, CSV, Word): time, intensity {unit}, cumulative depth.
    std::string_view timeHeader;
    std::string_view intensityHeader;
    std::string_view depthHeader;
    // A return-period set's columns: {P}, {unit}.
    std::string_view setIntensityHeader;
    std::string_view setDepthHeader;

    // The chart's five labels: P, T, r, H, i {value} {unit}.
    std::string_view labelReturnPeriod;
    std::string_view labelDuration;
    std::string_view labelPeakRatio;
    std::string_view labelTotalDepth;
    std::string_view labelAverageIntensity;
    // Before each line of a set's summary: {P}.
    std::string_view summaryPeriod;

    // The default names of the Word data table and the book: {P}, {T}, {r}.
    std::string_view wordDataName;
    std::string_view calcBookName;

    // The book's parameter lines: {A1} {c} {b} {n} {periods} {T} {r}; periods joined by
    // periodSeparator.
    std::string_view bookParameters;
    std::string_view periodSeparator;
    // The book's totals: {H} {i} {unit}.
    std::string_view bookResults;
    // The design-storm book's further parameter lines, each starting a line: the step {Δt},
    // the method, the q form {167} {Aq} {167} {A1}, the unit {unit} and the q note {167}.
    std::string_view bookStep;
    std::string_view bookBlockMethod;
    std::string_view bookPointMethod;
    std::string_view bookEndMethod;
    std::string_view bookQForm;
    std::string_view bookUnit;
    std::string_view bookQNote;
    // The heading over each storm's table {P}, the summary's lead and its columns {unit}.
    std::string_view bookStormHeading;
    std::string_view bookSummaryLead;
    std::string_view summaryReturnPeriod;
    std::string_view summaryTotalDepth;
    std::string_view summaryAverageIntensity;
    std::string_view summaryPeakIntensity;
};

const TOutputTexts &OutputTexts(TLanguage language);

// The pattern with its "{}" replaced by the arguments in order; a "{}" without an argument
// stays as it is.
std::string FillText(std::string_view pattern, std::initializer_list<std::string_view> arguments);

} // namespace hyetra
