// How computed values are written: one small value handed to every text function instead of
// loose precision and separator parameters. Used by the table texts, the labels, the exports,
// the window and the command line.
#pragma once

#include "core/IntensityUnit.h"
#include "core/Language.h"

namespace hyetra {

struct TTextOptions {
    int precision = 4;           // decimals of computed values (RoundToPrecision)
    char decimalSeparator = '.'; // the user's locale separator
    TIntensityUnit intensityUnit = TIntensityUnit::MmPerMin;
    TLanguage language = TLanguage::Chinese; // of headers, captions and document texts
};

} // namespace hyetra
