/*
 * Turns the service's raw reply into an UpdateReply. The charset comes from a byte-order mark,
 * else the Content-Type parameter, else a declaration inside the body, and the decoded text is cut
 * at the end marker and split into lines. The first line is the version, the second the page
 * address, and the rest the notes. The version is compared as a number with ProgramVersion.
 */
#include "update/UpdateReply.h"

#include "core/Numbers.h"
#include "update/ProgramVersion.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

namespace hyetra {

namespace {

// Only the parameters after the first ';' are searched, and the first one named charset, in any
// case, wins. A value in matching quotes is unquoted, so `text/html; Charset="GBK"` gives GBK.
QByteArray CharsetFromContentType(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2).trimmed();
        return value;
    }
    return {};
}

QByteArray CharsetFromDocument(const QByteArray &body)
{
    // Charset names are ASCII, so a byte-per-character view is enough to find them.
    const QString text = QString::fromLatin1(body);
    // The XML declaration counts only at the very start of the body, after whitespace, while a
    // meta charset may appear anywhere; both expressions are compiled once.
    static const QRegularExpression xmlDeclaration(
        QStringLiteral(R"(^\s*<\?xml\b[^>]*?\bencoding\s*=\s*["']\s*([A-Za-z0-9._:-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression metaCharset(
        QStringLiteral(R"(<meta\b[^>]*?\bcharset\s*=\s*["']?\s*([A-Za-z0-9._:-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch match = xmlDeclaration.match(text);
    if (!match.hasMatch())
        match = metaCharset.match(text);
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// Splits at CR, LF or CR LF, each break ending one line, so "a\r\n\r\nb" gives "a", "" and "b".
QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A final line break does not start another, empty line.
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

// The message carries the zero-based index of the missing line.
const QString &LineAt(const QStringList &lines, qsizetype index)
{
    if (index >= lines.size())
        throw UpdateError("List index out of bounds (" + std::to_string(index) + ")");
    return lines[index];
}

} // namespace

QByteArray DeclaredCharset(const QByteArray &body, const QByteArray &contentType)
{
    // A byte-order mark outranks both declarations.
    if (const auto bom = QStringConverter::encodingForData(body))
        return QStringConverter::nameForEncoding(*bom);
    QByteArray charset = CharsetFromContentType(contentType);
    if (charset.isEmpty())
        charset = CharsetFromDocument(body);
    return charset;
}

QString DecodeReplyBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = DeclaredCharset(body, contentType);
    if (!charset.isEmpty()) {
        // An unknown charset name gives an invalid decoder, and the body then falls back to
        // Latin-1 instead of failing.
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromLatin1(body);
}

UpdateReply ParseUpdateReply(const QString &text, char decimalSeparator)
{
    const qsizetype end = text.indexOf(QLatin1String(UpdateReplyEndMarker));
    const QStringList lines = SplitLines(end < 0 ? QString() : text.left(end));

    UpdateReply reply;
    reply.version = LineAt(lines, 0).trimmed();
    reply.pageUrl = LineAt(lines, 1).trimmed();
    for (qsizetype i = 2; i < lines.size(); ++i)
        reply.notes += lines[i] + QStringLiteral("\r\n");

    // Versions compare as decimals: "2.1" reads as 2.1 and is newer than 2.02, while "2.02" or
    // "2.020" read as equal and are not newer.
    const double offered = ParseFloat(reply.version.toStdString(), decimalSeparator);
    // Our own constant is written with a point whatever the locale.
    const double own = ParseFloat(ProgramVersion, '.');
    reply.newer = offered > own;
    return reply;
}

bool IsWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 || scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

char LocaleDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    // A separator longer than one character or outside ASCII cannot be a char, so '.' is used
    // instead.
    if (point.size() == 1 && point[0].unicode() < 0x80)
        return static_cast<char>(point[0].unicode());
    return '.';
}

} // namespace hyetra
