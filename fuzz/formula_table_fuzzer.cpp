// A formula table's text through its two readers: as a CSV file (ReadFormulaCsv) and as the
// formula lines of a rain model file (first line 公式列=, the others 公式行=). A table that is
// refused throws the reader's own error, naming where it stands, and changes nothing; a table
// that is accepted gives a storm's formula or a FormulaError at any P and T, and is written
// and read back to the same formula.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "MakerSettings.h"
#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "core/RainModelFile.h"

using namespace hyetra;

namespace {

void ResolveAnywhere(const TStormFormula &formula)
{
    for (const double P : {0.5, 1.0, 2.0, 10.0, 100.0})
        for (const double T : {5.0, 180.0, 1440.0}) {
            try {
                const TResolvedFormula resolved = ResolveFormula(formula, "", P, T);
                FUZZ_EXPECT(resolved.b >= 0 && resolved.n > 0, FormulaCsvText(formula));
            } catch (const FormulaError &) {
            }
        }
}

void ReadAsCsv(const std::string &text, bool qForm)
{
    TStormFormula formula;
    try {
        formula = ReadFormulaCsv(text, qForm, "fuzz.csv");
    } catch (const THyetraError &error) {
        FUZZ_EXPECT(std::string_view(error.what()).starts_with("fuzz.csv"), error.what());
        return;
    }
    ResolveAnywhere(formula);
    const std::string written = FormulaCsvText(formula);
    try {
        FUZZ_EXPECT(ReadFormulaCsv(written, qForm, "written.csv") == formula, written);
    } catch (const THyetraError &error) {
        fuzz::Fail(__FILE__, __LINE__, "a written formula table reads again", written + "\n  " + error.what());
    }
}

void ReadAsModelLines(const std::string &table)
{
    std::string text = std::string("SIGN=") + maker::RainModelFileSign +
                       "\r\na1=9.5981\r\nc=0.846\r\nb=7\r\nn=0.656\r\nLG_LN=0\r\n重现期=2\r\n降雨历时=120\r\n峰值比例=0.4\r\n";
    bool header = true;
    std::size_t start = 0;
    while (start <= table.size()) {
        std::size_t end = table.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = table.size();
        text += (header ? "公式列=" : "公式行=") + table.substr(start, end - start) + "\r\n";
        header = false;
        start = end + 1;
    }
    TExpressionObject model;
    WriteStartUpModel(model);
    const double before = model.a1;
    TDesignStormSettings settings;
    try {
        ParseRainModelText(text, model, '.', "fuzz.txt", &settings);
    } catch (const RainModelValueError &error) {
        FUZZ_EXPECT(model.a1 == before && !settings.formula, "a refused file changed the model");
        FUZZ_EXPECT(std::string_view(error.what()).starts_with("fuzz.txt"), error.what());
        return;
    }
    const std::string written = RainModelFileText(model, '.', settings);
    TExpressionObject again;
    TDesignStormSettings againSettings;
    try {
        ParseRainModelText(written, again, '.', "written.txt", &againSettings);
    } catch (const std::exception &error) {
        fuzz::Fail(__FILE__, __LINE__, "a written rain model file opens again", written + "\n  " + error.what());
    }
    FUZZ_EXPECT(againSettings == settings && RainModelFileText(again, '.', againSettings) == written, written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (!fuzz::IsValidUtf8(text))
        return 0;
    ReadAsCsv(text, false);
    ReadAsCsv(text, true);
    ReadAsModelLines(text);
    return 0;
}
