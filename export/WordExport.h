// The Word outputs' shared steps on our document engine, and the Word data export.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/RainModel.h"
#include "core/TableTexts.h"
#include "export/DocxDocument.h"

namespace hyetra {

// A new document: blank for empty bytes, else based on the template's .docx bytes.
// Throws DocxError with the reason when the template cannot be read.
TDocxDocument CreateNewDoc(const std::string &templateBytesOrEmpty);

struct TTextColumn {
    std::string header;
    double widthPoints;
};

// A table of texts: a shaded header row, repeated on every page the table runs onto, then
// `rows` rows of cellText(row, column). It takes the place of the placeholder's first
// occurrence (match case), or of the whole content for an empty placeholder. Throws DocxError
// when the placeholder is not in the document.
void InsertTextTable(TDocxDocument &doc, const std::vector<TTextColumn> &columns, int rows,
                     const std::function<std::string(int row, int column)> &cellText,
                     const std::string &placeholder);

// The data table: a header row in the table's unit and language (TableHeaderText: "时间(min)",
// "降雨强度(mm/min)", "降雨总量(mm)") and one row per data row of the table, with the table's texts
// as they stand, placed as InsertTextTable places it.
void InsertRainDataTable(TDocxDocument &doc, const TTableSource &table, const std::string &placeholder);

// The Word data export: a new blank document whose whole content is the data table, saved at
// `path` as it stands (the caller gives it its extension).
TDocxDocument RainDataDocument(const TTableSource &table);
void SaveRainDataDocx(const TTableSource &table, const std::string &path);

// The default file names of the two Word outputs, P, T and r in the general number format:
// "芝加哥雨型计算数据P=2年 T=120分 R=0.4.docx" and "芝加哥雨型计算书P=2年 T=120分 R=0.4.docx" for the
// start-up model; in English "Chicago storm data P=2yr T=120min r=0.4.docx" and
// "Chicago storm calculation report P=2yr T=120min r=0.4.docx".
std::string WordDataDefaultName(const TExpressionObject &model, char decimalSeparator,
                                TLanguage language = TLanguage::Chinese);
std::string CalcBookDefaultName(const TExpressionObject &model, char decimalSeparator,
                                TLanguage language = TLanguage::Chinese);

// The path with the extension ".docx": the text from the last dot of the file-name part on is
// replaced, a name without a dot gets it appended ("P=2 R=0.4" becomes "P=2 R=0.docx").
std::string WithDocxExtension(const std::string &path);

} // namespace hyetra
