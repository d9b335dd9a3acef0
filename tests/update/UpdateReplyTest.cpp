/*
 * Tests DecodeReplyBody, ParseUpdateReply and IsWebAddress with table-driven cases. Decoding picks
 * a charset from the Content-Type header first, then from a meta tag or an XML declaration in the
 * body. Without a usable declaration, each byte becomes one character. Parsing reads a version
 * line, a page line and note lines up to the first "@@@@@@". It reports a reply whose version is
 * larger than the running one as newer, and throws on malformed input. The custom PrintTo
 * functions and name generators make gtest name each case by its name field.
 */
#include "update/UpdateReply.h"

#include "core/Numbers.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace hyetra;

namespace {

// Encodes text with a codec looked up by name, producing the bytes a server in that charset would
// send.
QByteArray Encode(const char *charset, const QString &text)
{
    QStringEncoder encoder(charset);
    return encoder.encode(text);
}

struct DecodeCase {
    const char *name;
    QByteArray contentType;
    QByteArray body;
    QString expected;
};

// Prints only the case name, so a failure shows "HeaderUtf8" instead of the raw bytes.
void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class DecodeReplyBodyTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeReplyBodyTest, DecodesWithTheDeclaredCharset)
{
    const DecodeCase &c = GetParam();
    EXPECT_EQ(DecodeReplyBody(c.body, c.contentType), c.expected);
}

// Shared sample reply; every decode case must give back exactly these characters, plus any markup
// the case adds.
const QString Notes = QStringLiteral("2.03\r\nhttp://a.example/\r\n修复错误\r\n@@@@@@");

// The cases cover a header charset (quoted, lower case), a meta tag after the marker, an
// http-equiv meta, an XML declaration, the header winning over a conflicting meta, a dropped UTF-8
// byte order mark, and the Latin-1 fallback for a missing or unknown charset.
INSTANTIATE_TEST_SUITE_P(
    Charsets, DecodeReplyBodyTest,
    ::testing::Values(
        DecodeCase{"HeaderUtf8", "text/html; charset=UTF-8", Notes.toUtf8(), Notes},
        DecodeCase{"HeaderQuotedLowerCaseGbk", "text/plain;charset=\"gbk\"", Encode("GBK", Notes), Notes},
        DecodeCase{"MetaCharsetAfterMarker", "text/html",
                   (Notes + QStringLiteral("<html><head><meta charset=\"utf-8\"></head></html>")).toUtf8(),
                   Notes + QStringLiteral("<html><head><meta charset=\"utf-8\"></head></html>")},
        DecodeCase{"MetaHttpEquiv", "",
                   Encode("GB2312", Notes + QStringLiteral(R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=gb2312">)")),
                   Notes + QStringLiteral(R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=gb2312">)")},
        DecodeCase{"XmlDeclaration", "application/xml",
                   Encode("GBK", QStringLiteral("<?xml version=\"1.0\" encoding='GBK'?>") + Notes),
                   QStringLiteral("<?xml version=\"1.0\" encoding='GBK'?>") + Notes},
        DecodeCase{"HeaderWinsOverMeta", "text/html; charset=utf-8",
                   (Notes + QStringLiteral("<meta charset=gbk>")).toUtf8(), Notes + QStringLiteral("<meta charset=gbk>")},
        DecodeCase{"ByteOrderMarkIsDropped", "", QByteArray("\xEF\xBB\xBF") + Notes.toUtf8(), Notes},
        // Without a usable declaration every byte is one character.
        DecodeCase{"NoDeclaration", "text/plain", Notes.toUtf8(), QString::fromLatin1(Notes.toUtf8())},
        DecodeCase{"UnknownCharset", "text/plain; charset=x-no-such-set", Notes.toUtf8(),
                   QString::fromLatin1(Notes.toUtf8())}),
    [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.name); });

struct ParseCase {
    const char *name;
    QString text;
    char separator;
    // Either the reply or the error message.
    std::optional<UpdateReply> expected;
    std::string error;
};

// Builds a case that must parse; the separator defaults to '.'.
ParseCase Ok(const char *name, const QString &text, bool newer, const QString &version, const QString &page,
             const QString &notes, char separator = '.')
{
    return {name, text, separator, UpdateReply{newer, version, page, notes}, {}};
}

ParseCase Fails(const char *name, const QString &text, std::string error, char separator = '.')
{
    return {name, text, separator, std::nullopt, std::move(error)};
}

void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParseUpdateReplyTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseUpdateReplyTest, ReadsVersionPageAndNotes)
{
    const ParseCase &c = GetParam();
    // A case with an expected reply compares each field; one without must throw, and only the
    // exception's message text is compared.
    if (c.expected) {
        const UpdateReply reply = ParseUpdateReply(c.text, c.separator);
        EXPECT_EQ(reply.newer, c.expected->newer);
        EXPECT_EQ(reply.version, c.expected->version);
        EXPECT_EQ(reply.pageUrl, c.expected->pageUrl);
        EXPECT_EQ(reply.notes, c.expected->notes);
    } else {
        try {
            ParseUpdateReply(c.text, c.separator);
            ADD_FAILURE() << "no error, expected: " << c.error;
        } catch (const std::exception &e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

// Versions are compared as numbers with the given separator against 2.02: "10" is newer although
// it sorts before "2.02" as text, and "2.020" equals 2.02. "\n", "\r\n" and "\r" each end a line,
// and the notes are rejoined with "\r\n" after every line. Blanks are trimmed from the version and
// page only. A missing marker counts as an empty reply.
INSTANTIATE_TEST_SUITE_P(
    Replies, ParseUpdateReplyTest,
    ::testing::Values(
        Ok("NewerWithTwoNoteLinesThenHtml",
           QStringLiteral("2.03\r\nhttp://hyetra.example/2.03\r\n修复了导出错误\r\n新增 PNG 输出\r\n@@@@@@<html><body>2.04\r\n</body></html>"),
           true, "2.03", "http://hyetra.example/2.03", QStringLiteral("修复了导出错误\r\n新增 PNG 输出\r\n")),
        Ok("SameVersion", "2.02\r\nhttp://p/\r\n@@@@@@", false, "2.02", "http://p/", ""),
        Ok("TrailingZeroIsEqual", "2.020\nhttp://p/\n@@@@@@", false, "2.020", "http://p/", ""),
        Ok("OlderVersion", "2.01\r\nhttp://p/\r\n@@@@@@", false, "2.01", "http://p/", ""),
        Ok("ComparedAsNumbersNotTexts", "10\rhttp://p/\r@@@@@@", true, "10", "http://p/", ""),
        Ok("BlanksTrimmedFromVersionAndPageOnly", "  2.1 \t\r\n  http://p/  \r\n  note@@@@@@", true, "2.1", "http://p/",
           "  note\r\n"),
        Ok("EveryKindOfLineBreak", "2.03\nu\r\na\rb\n\nc\r\n@@@@@@", true, "2.03", "u", "a\r\nb\r\n\r\nc\r\n"),
        Ok("OnlyTheFirstMarkerCounts", "2.03\r\nu\r\n@@@@@@more\r\n@@@@@@", true, "2.03", "u", ""),
        Ok("LocaleComma", "2,03\r\nu\r\n@@@@@@", true, "2,03", "u", "", ','),
        Fails("NoMarkerCountsAsEmpty", "2.03\r\nhttp://p/\r\nnote\r\n", "List index out of bounds (0)"),
        Fails("EmptyReply", "@@@@@@", "List index out of bounds (0)"),
        Fails("OnlyTheVersionLine", "2.03\r\n@@@@@@", "List index out of bounds (1)"),
        Fails("VersionIsNotANumber", "2.0.3\r\nhttp://p/\r\n@@@@@@", "'2.0.3' is not a valid floating point value"),
        Fails("PointUnderCommaLocale", "2.03\r\nu\r\n@@@@@@", "'2.03' is not a valid floating point value", ',')),
    [](const ::testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

TEST(IsWebAddressTest, OnlyHttpAndHttpsAddressesWithAHost)
{
    const struct {
        const char *address;
        bool web;
    } cases[] = {
        {"http://hyetra.example/download", true},
        {"https://hyetra.example/", true},
        {"HTTP://HYETRA.EXAMPLE/", true},
        {"HtTpS://hyetra.example:8443/a?b=c", true},
        {"file:///home/user/setup.sh", false},
        {"C:\\Hyetra\\setup.exe", false},
        {"\\\\server\\share\\setup.exe", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"ftp://hyetra.example/", false},
        {"http://", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsWebAddress(QString::fromUtf8(c.address)), c.web) << c.address;
}

} // namespace
