// The compilation report (暴雨强度公式编制报告), a Word document in the calculation book's style:
// the data (with station records: the years and their missing data, the samples, the frequency
// curves per duration and the peak ratio r), the P–i–t table, the method with the standard's
// error measures, each fitted form's parameters, the fitted-versus-table chart, the errors per P
// with their means and the verdict, and the intensity table of the reported formula. In Chinese
// or English. Used by hyetra-cli fit --report and the window's 公式编制 dialog.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/FormulaCompilation.h"
#include "core/FrequencyAnalysis.h"
#include "core/IntensityTable.h"
#include "core/PeakRatio.h"
#include "core/PitTable.h"
#include "core/RainSamples.h"
#include "core/TextOptions.h"
#include "export/CalcBook.h"
#include "export/DocxDocument.h"

namespace hyetra {

// What the station records gave, when the table was made from them.
struct TCompilationRecords {
    std::string station;
    std::string source;               // the record's file or folder
    TSamplingSettings sampling;       // as asked: the missing-data limit, the method, k and the dry gap
    TFrequencySettings frequency;     // as asked: the distribution (or the best) and the Cs rule
    TRecordSamples samples;
    TFrequencyAnalysis analysis;
    std::optional<TPeakRatio> peakRatio;
    std::vector<TBookPicture> frequencyCharts; // per duration of the analysis; none when empty
};

// The form the report draws and ends with: the total formula when it was fitted, else the first.
TFitForm ReportedFitForm(const TFormulaCompilation &compilation);
// A fitted form's intensity; the compilation must hold the form.
TFormulaIntensity FittedFormIntensity(const TFormulaCompilation &compilation, TFitForm form);
// The reported form's intensity table over the table's P and durations.
std::vector<TIntensityTableRow> ReportedIntensityRows(const TPitTable &table, const TFormulaCompilation &compilation);

struct TCompilationReportInput {
    const TPitTable &table;
    const TFitRequest &request;
    const TFormulaCompilation &compilation;
    std::string source;               // the table's name
    TTextOptions text;                // language, separator and the intensity table's precision and unit
    TBookPicture fitChart;            // the reported form's curves over the table's points
    TBookPicture intensityChart;      // of ReportedIntensityRows
    const TCompilationRecords *records = nullptr;
};

// Replaces the body of `doc` (made from the calculation book's template of the text's language,
// whose styles and footer it keeps) with the report. Throws DocxError when the document refuses
// a part.
void BuildCompilationReport(TDocxDocument &doc, const TCompilationReportInput &input);

} // namespace hyetra
