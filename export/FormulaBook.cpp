/*
 * Builds the formula section of the design-storm book in two steps that share two marks.
 * FormulaBookText writes a lead, the equations mark, the table mark and one line per storm.
 * InsertFormulaBook later finds the equations mark in the Word document, replaces it with Office
 * Math paragraphs from FormulaEquationsXml, and puts a text table built from FormulaTableOf at the
 * table mark. If the equations mark is missing, InsertFormulaBook throws.
 */
#include "export/FormulaBook.h"

#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "core/Numbers.h"
#include "export/CalcBook.h"
#include "export/OfficeMath.h"
#include "export/WordExport.h"

namespace hyetra {

namespace {

// These exact strings must reach the document unchanged, for InsertFormulaBook to find.
constexpr const char *EquationsMark = "【*公式方程*】";
constexpr const char *TableMark = "【*公式表*】";

} // namespace

using namespace math;

std::string FormulaEquationsXml(const TStormFormula &formula)
{
    // qForm selects the q= symbol, and otherwise i=.
    const std::string intensity = formula.qForm ? "q=" : "i=";
    std::string body;
    switch (formula.form) {
    case TFormulaForm::Total: {
        // Only the first part's total form is read: lgLn 1 gives ln, and any other value gives lg.
        const std::string log = formula.parts.front().total.lgLn == 1 ? "ln" : "lg";
        body = Paragraph(Run(intensity) + Fraction(Sub("A", "1") + Run("(1+C " + log + "P)"),
                                                   Power(Run("t+b"), Run("n"))));
        break;
    }
    case TFormulaForm::Lines:
        body = Paragraph(Run(intensity) + Fraction(Sub("A", "P"), Power(Run("t+") + Sub("b", "P"), Sub("n", "P"))));
        break;
    case TFormulaForm::Intervals:
        body = Paragraph(Run(intensity) + Fraction(Run("A"), Power(Run("t+b"), Run("n")))) +
               Paragraph(Run("X=") + Sub("p", "1") + Run("+") + Sub("p", "2") + Run(" ln(P−") + Sub("p", "3") +
                         Run("),  X=A, b, n"));
        break;
    }
    return Body(body);
}

std::string FormulaBookText(const TExpressionObject &model, const TDesignStormSettings &settings,
                            const std::vector<TDesignStorm> &storms, TLanguage language)
{
    const bool chinese = language == TLanguage::Chinese;
    std::string text = chinese ? "暴雨强度公式（按公布的形式）：" : "The storm-intensity formula as published:";
    text += std::string("\r\n") + EquationsMark + "\r\n" + TableMark;
    // A storm whose return period has no formula use is left out of the list.
    for (const TDesignStorm &storm : storms)
        if (const auto use = FormulaUseAt(model, settings, storm.returnPeriod))
            text += "\r\n" + (chinese ? "P=" + FormatGeneral(storm.returnPeriod) + "年：" :
                                        "P=" + FormatGeneral(storm.returnPeriod) + " yr: ") +
                    FormulaUseText(*use, language);
    return text;
}

void InsertFormulaBook(TDocxDocument &doc, const TStormFormula &formula)
{
    TDocxRange equations = doc.Content();
    if (!equations.Find(EquationsMark, true))
        throw DocxError({TMessageId::CalcBookPlaceholderMissing, {EquationsMark}});
    equations.SetText("");
    equations.InsertBlocksAfter(FormulaEquationsXml(formula));
    const TFormulaTable table = FormulaTableOf(formula);
    // The text width shared by the columns.
    const double width = 455.0 / static_cast<double>(table.columns.size());
    std::vector<TTextColumn> columns;
    for (const std::string &column : table.columns)
        columns.push_back({formula.qForm && (column == "A" || column == "A1") ? column + " (L/(s·hm²))" : column, width});
    InsertTextTable(
        doc, columns, static_cast<int>(table.rows.size()),
        [&](int row, int column) { return table.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; },
        TableMark);
}

} // namespace hyetra
