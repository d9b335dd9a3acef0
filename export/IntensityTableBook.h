// The intensity table in the calculation book: after the book's own content, a heading, the
// intensity–duration chart and the table of q, i and the depth per P and duration. Used by the
// window's book, hyetra-cli --book with --formula-table and the browser facade.
#pragma once

#include <vector>

#include "core/IntensityTable.h"
#include "core/TextOptions.h"
#include "export/CalcBook.h"
#include "export/DocxDocument.h"

namespace hyetra {

// Appends "暴雨强度查算表" ("Storm intensity table"), the chart (none for empty bytes) with its
// caption "强度–历时曲线" ("Intensity–duration curves") and the table, in the text's language,
// values as IntensityTableCellText writes them. Throws DocxError when the document refuses them.
void AppendIntensityTable(TDocxDocument &doc, const std::vector<TIntensityTableRow> &rows, const TTextOptions &text,
                          const TBookPicture &chart);

} // namespace hyetra
