// The CSV exports in each encoding, read back as a spreadsheet would: the mark, then the same text.
#include "core/CsvEncoding.h"
#include "core/StormSetTexts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace hyetra {
namespace {

// The text of GB18030 bytes as iconv reads them.
std::string Utf8OfGb18030(const std::string &bytes)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(bytes.size() * 2 + 8, '\0');
    char *in = const_cast<char *>(bytes.data());
    char *outPtr = out.data();
    std::size_t inLeft = bytes.size(), outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// The wide CSV of P = 2, 5 in mm/h and L/(s·hm²) over a short storm: headers with Chinese, "·" and "²".
std::string SetCsv(TIntensityUnit unit, TLanguage language)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    model.Storm_Time = 5;
    const TTextOptions text{4, '.', unit, language};
    return StormSetCsvText(ComputeStormSet(model, {1, TStormMethod::Point, {2, 5}}, text.precision, false), text);
}

TEST(CsvEncoding, EachEncodingReadsBackAsTheSameText)
{
    const std::string bom = "\xEF\xBB\xBF";
    for (const TLanguage language : {TLanguage::Chinese, TLanguage::English}) {
        for (const TIntensityUnit unit : {TIntensityUnit::MmPerHour, TIntensityUnit::LitresPerSecondHa}) {
            const std::string csv = SetCsv(unit, language);
            SCOPED_TRACE(csv.substr(0, csv.find('\r')));
            EXPECT_EQ(EncodedCsv(csv, TCsvEncoding::Utf8), csv);
            const std::string marked = EncodedCsv(csv, TCsvEncoding::Utf8WithBom);
            ASSERT_TRUE(marked.starts_with(bom));
            EXPECT_EQ(marked.substr(bom.size()), csv);
            const std::string gb = EncodedCsv(csv, TCsvEncoding::Gb18030);
            EXPECT_EQ(Utf8OfGb18030(gb), csv);
            // Only the headers change: the numbers' lines are ASCII.
            EXPECT_EQ(gb.substr(gb.find('\n')), csv.substr(csv.find('\n')));
        }
    }
    // The Chinese header as GB2312 codes it: 时间 is CA B1 BC E4.
    EXPECT_TRUE(EncodedCsv(SetCsv(TIntensityUnit::MmPerMin, TLanguage::Chinese), TCsvEncoding::Gb18030)
                    .starts_with("\xCA\xB1\xBC\xE4(min),"));
}

TEST(CsvEncoding, TokensNameEachEncodingOnce)
{
    const struct {
        TCsvEncoding encoding;
        const char *token;
    } cases[] = {
        {TCsvEncoding::Utf8, "utf-8"},
        {TCsvEncoding::Utf8WithBom, "utf-8-bom"},
        {TCsvEncoding::Gb18030, "gb18030"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(CsvEncodingToken(c.encoding), c.token);
        EXPECT_EQ(CsvEncodingFromToken(c.token), c.encoding);
    }
    for (const char *unknown : {"", "UTF-8", "utf8", "gbk", "utf-8-bom "})
        EXPECT_EQ(CsvEncodingFromToken(unknown), std::nullopt) << unknown;
}

} // namespace
} // namespace hyetra
