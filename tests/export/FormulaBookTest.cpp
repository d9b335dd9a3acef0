// A formula of its own in the design-storm book: its equations in Office Math, its table as
// published and, per storm, what the storm used.
#include <gtest/gtest.h>

#include "DocxReadBack.h"
#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/WordExport.h"

namespace hyetra {
namespace {

using test::TReadBack;

TEST(FormulaBook, WritesTheFormulaAsPublishedAndWhatEachStormUsed)
{
    // Each case pairs a formula CSV with the symbols of the equation the book must contain (the
    // m:t runs of one m:oMath, joined), the formula table's header row and the line the book must
    // print for the P = 2 storm.
    const struct {
        const char *csv;
        const char *equation; // the first equation's text
        std::vector<std::string> header;
        std::string firstUse;
    } cases[] = {
        {"P,A,b,n\n2,4520,18.5,0.633\n10,10980,29.7,0.741\n", "q=APt+bPnP", {"P", "A (L/(s·hm²))", "b", "n"},
         "P=2年：P=2年的公式，Aq=4520，b=18.5，n=0.633"},
        {"P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3\n"
         "1,10,7025,2921,0.5,20.94,1.828,0.8,0.6235,0.0334,0.1\n10,100,11830,3134,8,19.85,4.435,6,0.6941,0.0144,4\n",
         "q=At+bn",
         {"P_from", "P_to", "A_p1", "A_p2", "A_p3", "b_p1", "b_p2", "b_p3", "n_p1", "n_p2", "n_p3"},
         "P=2年：重现期区间[1, 10)的公式，Aq=8209.36，b=21.2733，n=0.644938"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.csv);
        TExpressionObject model;
        WriteStartUpModel(model);
        TDesignStormSettings settings;
        settings.stepMin = 5;
        settings.returnPeriods = {2, 10};
        settings.formula = ReadFormulaCsv(c.csv, true, "f.csv");
        ApplyFormulaToModel(model, settings);
        TDocxDocument doc = CreateNewDoc(CalcBookTemplateBytes());
        // The checks run on the saved bytes parsed back.
        BuildDesignStormBook(doc, model, settings, ComputeStormSet(model, settings, 4, false), {}, TBookPicture());
        TReadBack back(doc.SaveToBytes());

        // Every paragraph's text goes on its own line, table cells included since .//w:p reaches
        // them, so a phrase is found anywhere in the body.
        std::string text;
        for (pugi::xpath_node p : back.Body().select_nodes(".//w:p"))
            text += test::ParagraphText(p.node()) + "\n";
        EXPECT_EQ(text.find("【*"), std::string::npos);
        EXPECT_NE(text.find(c.firstUse), std::string::npos) << text;

        std::vector<std::string> equations;
        for (pugi::xpath_node math : back.Body().select_nodes(".//m:oMath")) {
            std::string symbols;
            for (pugi::xpath_node t : math.node().select_nodes(".//m:t"))
                symbols += t.node().text().get();
            equations.push_back(symbols);
        }
        // Only presence is required: any m:oMath in the body may match, and its m:t runs are
        // joined without separators before comparing.
        EXPECT_NE(std::find(equations.begin(), equations.end(), c.equation), equations.end());

        // The formula table is taken to be the last table in the body; three rows means its header
        // plus one row per CSV data line, two in both cases.
        const std::vector<pugi::xml_node> tables = test::BodyTables(back.Body());
        const std::vector<std::vector<std::string>> formulaTable = test::TableTexts(tables.back());
        EXPECT_EQ(formulaTable.front(), c.header);
        EXPECT_EQ(formulaTable.size(), 3u);
    }
}

} // namespace
} // namespace hyetra
