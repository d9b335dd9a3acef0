// An update service reply. Input: the Content-Type header up to the first LF (none when the
// input has no LF), then the body. The body is decoded by the charset it declares and parsed
// with either decimal separator; failures are UpdateError or ConversionError, and a parsed
// reply says the same when written back in the service's form.
#include <cstdint>
#include <string>

#include <QByteArray>
#include <QString>

#include "FuzzSupport.h"
#include "core/Numbers.h"
#include "update/UpdateReply.h"

using namespace hyetra;

namespace {

bool HasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

void ParseWith(const QString &text, char separator)
{
    UpdateReply reply;
    try {
        reply = ParseUpdateReply(text, separator);
    } catch (const UpdateError &) {
        return;
    } catch (const ConversionError &) {
        return;
    }
    const std::string shown = text.toStdString();
    FUZZ_EXPECT(reply.version == reply.version.trimmed() && !reply.version.isEmpty(), shown);
    FUZZ_EXPECT(reply.pageUrl == reply.pageUrl.trimmed(), shown);
    FUZZ_EXPECT(!HasLineBreak(reply.version) && !HasLineBreak(reply.pageUrl), shown);
    FUZZ_EXPECT(reply.notes.isEmpty() || reply.notes.endsWith(u"\r\n"), shown);
    const QString marker = QString::fromLatin1(UpdateReplyEndMarker);
    FUZZ_EXPECT(!reply.version.contains(marker) && !reply.pageUrl.contains(marker) &&
                    !reply.notes.contains(marker),
                shown);
    IsWebAddress(reply.pageUrl);

    const QString lineEnd = QStringLiteral("\r\n");
    const QString again = reply.version + lineEnd + reply.pageUrl + lineEnd + reply.notes +
                          marker + QStringLiteral("<html></html>");
    const UpdateReply reread = ParseUpdateReply(again, separator);
    FUZZ_EXPECT(reread.version == reply.version && reread.pageUrl == reply.pageUrl &&
                    reread.notes == reply.notes && reread.newer == reply.newer,
                shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype lf = input.indexOf('\n');
    const QByteArray contentType = lf < 0 ? QByteArray() : input.left(lf);
    const QByteArray body = lf < 0 ? input : input.mid(lf + 1);

    DeclaredCharset(body, contentType);
    const QString text = DecodeReplyBody(body, contentType);
    ParseWith(text, '.');
    ParseWith(text, ',');
    return 0;
}
