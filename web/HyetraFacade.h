// What the browser page asks of the C++ code, as texts in and texts out: a rain model file's
// bytes and the display options give the CSV table, the label texts and the SWMM project, all
// from the same functions the window and hyetra-cli use. The binding to JavaScript is
// HyetraBindings.cpp.
#pragma once

#include <string>
#include <string_view>

namespace hyetra::web {

// The options that change the texts, as the page keeps them: the unit and the SWMM format as
// their file and command-line tokens ("mm/h", "volume").
struct TFacadeOptions {
    int precision = 4;
    bool calcByShow = false;
    std::string intensityUnit = "mm/min";
    std::string swmmFormat = "intensity";
};

// A computed storm set. `error` is the message a user sees when the model or the options are
// refused; the other fields are then empty. SWMM refuses some steps that the table takes, so
// its message is apart.
struct TFacadeStorms {
    std::string error;
    std::string csv;       // the table of one storm, or the wide table of a set
    std::string labels;    // per storm, its five label texts (P, T, r, H, i), a line each
    std::string swmm;
    std::string swmmError;
};

// The start-up model as a rain model file's text.
std::string StartUpModelText();

// The storms of a rain model file's bytes (UTF-8, UTF-16 or GB18030, as the window opens them),
// with its design-storm lines, texts written with a decimal point.
TFacadeStorms ComputeStorms(std::string_view modelFileBytes, const TFacadeOptions &options);

} // namespace hyetra::web
