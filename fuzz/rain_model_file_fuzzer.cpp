// A rain model file's bytes, in any encoding, through the reader: decoding, then parsing with
// either decimal separator. A file that is refused throws one of the reader's own errors and
// leaves the model as it was; a file that is accepted can be written and read again.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "core/Numbers.h"
#include "core/RainModelFile.h"

using namespace hyetra;

namespace {

// Values that no file gives by chance, so that a half-made change shows.
TExpressionObject Untouched()
{
    TExpressionObject model;
    model.a1 = -101.5;
    model.c = -102.5;
    model.b = -103.5;
    model.n = -104.5;
    model.LG_LN = 1;
    model.Storm_RepeatYear = -105.5;
    model.Storm_Time = -106.5;
    model.Storm_Percent = -107.5;
    model.Strom_Average_Rainfall_Intensity = -108.5;
    model.Strom_Overall_Rainfall = -109.5;
    return model;
}

bool SameBits(const TExpressionObject &a, const TExpressionObject &b)
{
    return a.a1 == b.a1 && a.c == b.c && a.b == b.b && a.n == b.n && a.LG_LN == b.LG_LN &&
           a.Storm_RepeatYear == b.Storm_RepeatYear && a.Storm_Time == b.Storm_Time &&
           a.Storm_Percent == b.Storm_Percent &&
           a.Strom_Average_Rainfall_Intensity == b.Strom_Average_Rainfall_Intensity &&
           a.Strom_Overall_Rainfall == b.Strom_Overall_Rainfall;
}

void ParseWith(const std::string &text, char separator)
{
    const TExpressionObject before = Untouched();
    TExpressionObject model = before;
    try {
        ParseRainModelText(text, model, separator, "fuzz.txt");
    } catch (const NotARainModelFileError &) {
        FUZZ_EXPECT(SameBits(model, before), "a refused file changed the model");
        return;
    } catch (const RainModelValueError &error) {
        FUZZ_EXPECT(SameBits(model, before), "a refused value changed the model");
        FUZZ_EXPECT(std::string_view(error.what()).starts_with("fuzz.txt"), error.what());
        return;
    }
    FUZZ_EXPECT(model.Storm_Percent > 0 && model.Storm_Percent < 1, text);
    FUZZ_EXPECT(model.LG_LN == 0 || model.LG_LN == 1, text);
    FUZZ_EXPECT(model.Strom_Overall_Rainfall == before.Strom_Overall_Rainfall &&
                    model.Strom_Average_Rainfall_Intensity ==
                        before.Strom_Average_Rainfall_Intensity,
                "the totals are not part of the file");

    // What was read can be saved, and the saved file opens to the same text again.
    const std::string written = RainModelFileText(model, separator);
    TExpressionObject again = Untouched();
    try {
        ParseRainModelText(DecodeTextFile(written), again, separator, "written.txt");
    } catch (const std::exception &error) {
        fuzz::Fail(__FILE__, __LINE__, "a written rain model file opens again",
             written + "\n  " + error.what());
    }
    FUZZ_EXPECT(RainModelFileText(again, separator) == written, written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::string text;
    try {
        text = DecodeTextFile(bytes);
    } catch (const NotARainModelFileError &) {
        return 0;
    }
    FUZZ_EXPECT(fuzz::IsValidUtf8(text), "decoded text is UTF-8");
    ParseWith(text, '.');
    ParseWith(text, ',');
    return 0;
}
