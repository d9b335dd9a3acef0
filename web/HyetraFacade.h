// What the browser page asks of the C++ code, as texts and bytes in and out: a rain model
// file's bytes and the display options give the CSV table, the label texts, the SWMM project,
// the Word table and the calculation book, all from the same functions the window and
// hyetra-cli use. The binding to JavaScript is HyetraBindings.cpp.
#pragma once

#include <string>
#include <string_view>

namespace hyetra::web {

// The options that change the texts, as the page keeps them: the unit, the SWMM format and the
// language as their file and command-line tokens ("mm/h", "volume", "en").
struct TFacadeOptions {
    int precision = 4;
    bool calcByShow = false;
    std::string intensityUnit = "mm/min";
    std::string swmmFormat = "intensity";
    std::string language = "zh"; // of headers, labels and documents: "zh" or "en"
    std::string stormStart;      // the rain files' start, "2024-07-01 00:00"; empty: none
};

// The new-model form's fields as texts, as the window's dialog shows and takes them: lgLn "0"
// (lgP) or "1" (lnP), method "point" or "block", formulaForm "i" or "q" (a1 is then Aq).
// `formula` is a formula published as a table (FormulaFacade.h: a header line, then a line a
// row, cells by tabs), which stands for a1, c, b, n and lgLn; empty for the formula of the fields.
// `zone` is the table's zone (empty, or a zone the table lacks: its first).
struct TFacadeForm {
    std::string a1, c, b, n, lgLn;
    std::string returnPeriods, stormTime, peakRatio, step, method, formulaForm;
    std::string formula, zone;
};

// A computed storm set. `error` is the message a user sees when the model or the options are
// refused; the other fields are then empty.
struct TFacadeStorms {
    std::string error;
    std::string csv;       // the table of one storm, or the wide table of a set
    std::string labels;    // per storm, its five label texts (P, T, r, H, i), a line each
    std::string summary;   // a set's P, H, average and peak i: a header line, then a line a storm, cells by tabs
    std::string modelFile; // the model as a saved rain model file (UTF-8, CR LF)
    TFacadeForm form;      // the model in the new-model form
    std::string zones;     // the formula's zones, a line each; empty without zones
};

// A text file the page offers, or the message of why there is none.
struct TFacadeText {
    std::string error;
    std::string text;
};

// The form's texts checked as the window's dialog checks them. `error` is the first problem's
// message and `focus` the name of the field it is about (a TFacadeForm member's name, or empty);
// otherwise `text` is the rain model file of the form's values. A problem of the formula's
// table has the focus "formula", the table's row (0 for its first below the header; -1 for the
// table as a whole) and the column's name (empty for a whole row).
struct TFacadeModelFile {
    std::string error;
    std::string focus;
    std::string text;
    int row = -1;
    std::string column;
};

// A Word document (.docx) or the message of why there is none; bytes are then empty.
// `fileName` is the name the window proposes for it ("芝加哥雨型计算数据P=2年 T=120分 R=0.4.docx").
struct TFacadeDocument {
    std::string error;
    std::string bytes;
    std::string fileName;
};

// The book's chart as the page draws it: PNG bytes (no picture when empty) and the size it was
// laid out at in CSS pixels, which the book prints at 96 per inch whatever the picture's own
// pixels, so that a picture drawn at a high pixel ratio prints sharp. A layout size of 0 prints
// the picture at its pixel size. The desktop lays its book chart out at 553 x 400.
struct TFacadeChart {
    std::string png;
    double layoutWidth = 0;
    double layoutHeight = 0;
};

// Bytes the page downloads, or the message of why there are none; bytes are then empty.
struct TFacadeBytes {
    std::string error;
    std::string bytes;
};

// The start-up model as a rain model file's text.
std::string StartUpModelText();

// The storms of a rain model file's bytes (UTF-8, UTF-16 or GB18030, as the window opens them),
// with its design-storm lines, texts written with a decimal point.
TFacadeStorms ComputeStorms(std::string_view modelFileBytes, const TFacadeOptions &options);

// The file of a CSV table (TFacadeStorms::csv) in `encoding` ("utf-8", "utf-8-bom", "gb18030", as
// hyetra-cli --csv-encoding takes them); a refusal's message is in `language` ("zh", "en").
TFacadeBytes CsvFile(std::string_view csvText, const std::string &encoding, const std::string &language);

// The rain model file of the new-model form's texts, or the dialog's message in `language`
// ("zh", "en").
TFacadeModelFile ModelFileFromForm(const TFacadeForm &form, const std::string &language);

// The form's first parameter after its formula form is switched to `formulaForm` ("q": A1
// typed in the i form becomes Aq, ×167; "i": Aq becomes A1, ÷167), written in the general
// format. A text that is not a number is left as typed, for the form's check to name, and so
// is any text for a form other than "i" and "q".
std::string FirstParameterInForm(const std::string &typed, const std::string &formulaForm);

// The SWMM project of every storm (hyetra-cli --swmm), in the options' SWMM format; some steps
// that the table takes SWMM refuses, with a message.
TFacadeText SwmmProject(std::string_view modelFileBytes, const TFacadeOptions &options);

// The plain time series of every storm (hyetra-cli --series).
TFacadeText StormSeries(std::string_view modelFileBytes, const TFacadeOptions &options);

// Why a typed storm start is refused, in `language` ("zh", "en"); empty for a start or for
// nothing typed (no start).
std::string StormStartProblemText(const std::string &typed, const std::string &language);

// A rain file for a network model, as the window's command of the same token writes it
// (RainFileCommandFromToken: "icm", "mike", "mike-depth", "swmm-rain", "swmm-series",
// "swmm-external"), named `baseName` with the command's extension; where the command writes
// several files (a set's series files, a project and its rain file) a .zip of them.
TFacadeDocument RainFileDownload(std::string_view modelFileBytes, const TFacadeOptions &options,
                                 const std::string &command, const std::string &baseName);

// The Word data table of storm `stormIndex` of the set (0 for the first, as hyetra-cli --docx
// writes it): the table as the page shows it.
TFacadeDocument WordTableDocument(std::string_view modelFileBytes, const TFacadeOptions &options, int stormIndex);

// The calculation book, as hyetra-cli --book writes it: the design-storm book of every storm
// when the model's settings need it, else the book of the one storm.
TFacadeDocument CalcBookDocument(std::string_view modelFileBytes, const TFacadeOptions &options,
                                 const TFacadeChart &chart);

// The intensity table the book adds at its end: the durations and return periods as typed
// (ParseDurations, a return-period list) and its chart.
struct TFacadeIntensityBook {
    std::string durations;
    std::string returnPeriods;
    TFacadeChart chart;
};

// The calculation book with the intensity table and its chart after its own content, as
// hyetra-cli --book with --formula-table writes it.
TFacadeDocument CalcBookWithIntensityTable(std::string_view modelFileBytes, const TFacadeOptions &options,
                                           const TFacadeChart &chart, const TFacadeIntensityBook &table);

// A formula CSV file (hyetra-cli --formula reads it) as the form's table (FormulaFacade.h), read
// in the form's formulaForm ("i", "q"); a refusal names the file, its line and column.
TFacadeText FormulaTableFromCsv(std::string_view csvBytes, const std::string &formulaForm, const std::string &fileName,
                                const std::string &language);

// The intensity table (暴雨强度查算表) as hyetra-cli --formula-table writes it, for the durations
// and return periods as typed: `csv` (to be encoded by CsvFile), or `error` with `focus`
// "durations" or "returnPeriods" when either is refused (empty for the model's formula).
struct TFacadeIntensityTable {
    std::string error;
    std::string focus;
    std::string csv;
};
TFacadeIntensityTable IntensityTableCsv(std::string_view modelFileBytes, const TFacadeOptions &options,
                                        const std::string &durations, const std::string &returnPeriods);

} // namespace hyetra::web
