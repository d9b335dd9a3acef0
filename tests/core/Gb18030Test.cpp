// The GB18030 encoder against the C library's iconv, character by character over the whole
// BMP, and over the supplementary planes as one text (a few of which have two-byte codes).
#include "core/Gb18030.h"
#include "core/Messages.h"
#include "core/Utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace hyetra {
namespace {

// iconv's conversion of the whole text, or nothing when it refuses any of it.
class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv() { iconv_close(cd_); }
    bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> operator()(const std::string &text)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(text.size() * 2 + 8, '\0');
        char *in = const_cast<char *>(text.data());
        char *outPtr = out.data();
        std::size_t inLeft = text.size(), outLeft = out.size();
        if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t cd_;
};

TEST(Gb18030, EveryBmpCharacterAsIconvEncodesIt)
{
    Iconv toGb18030("GB18030", "UTF-8");
    ASSERT_TRUE(toGb18030.Opened());
    int refused = 0;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string text = Utf8Of(c);
        const std::optional<std::string> expected = toGb18030(text);
        if (expected) {
            ASSERT_EQ(Gb18030FromUtf8(text), *expected) << std::hex << "U+" << static_cast<unsigned>(c);
            continue;
        }
        ++refused;
        try {
            Gb18030FromUtf8(text);
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << " has no code in iconv, but one here";
        } catch (const THyetraError &e) {
            EXPECT_EQ(e.message().id, TMessageId::CharacterNotInGb18030);
        }
    }
    // A handful of private-use characters at most; more would mean the table is off.
    EXPECT_LT(refused, 100);
}

TEST(Gb18030, SupplementaryPlanesAsIconvEncodesThem)
{
    Iconv toGb18030("GB18030", "UTF-8");
    ASSERT_TRUE(toGb18030.Opened());
    std::string text;
    for (char32_t c = 0x10000; c <= 0x10FFFF; ++c)
        text += Utf8Of(c);
    const std::optional<std::string> expected = toGb18030(text);
    ASSERT_TRUE(expected);
    EXPECT_TRUE(Gb18030FromUtf8(text) == *expected);
}

TEST(Gb18030, KnownCodesAndMixedText)
{
    // 时间 in GB2312's rows, the euro sign, the first four-byte code, and the last code point.
    EXPECT_EQ(Gb18030FromUtf8("时间(min),a"), "\xCA\xB1\xBC\xE4(min),a");
    EXPECT_EQ(Gb18030FromUtf8("€"), "\xA2\xE3");
    EXPECT_EQ(Gb18030FromUtf8("\xC2\x80"), std::string("\x81\x30\x81\x30", 4));
    EXPECT_EQ(Gb18030FromUtf8("\xF4\x8F\xBF\xBF"), "\xE3\x32\x9A\x35");
    EXPECT_EQ(Gb18030FromUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Gb18030FromUtf8(""), "");
}

TEST(Gb18030, TextThatIsNotUtf8IsRefused)
{
    for (const char *bad : {"\x80", "a\xE6\x97", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Gb18030FromUtf8(bad), std::invalid_argument);
    }
}

} // namespace
} // namespace hyetra
