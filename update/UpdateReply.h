// The update service's reply: decoding its body and reading the three parts out of it.
// Pure functions, no network.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace hyetra {

// Everything before this text is the reply; the rest (usually the site's HTML) is ignored.
inline constexpr const char *UpdateReplyEndMarker = "@@@@@@";

// A failed check; what() is the user-facing message in UTF-8.
class UpdateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The charset that a reply declares: the Content-Type header's charset parameter, else a
// byte-order mark, else an XML declaration's encoding or an HTML <meta> charset in the body.
// Empty when none is declared.
QByteArray DeclaredCharset(const QByteArray &body, const QByteArray &contentType);

// Decodes body with its declared charset; without a declaration, or with a charset that is
// not known here, every byte becomes one character (Latin-1).
QString DecodeReplyBody(const QByteArray &body, const QByteArray &contentType);

struct UpdateReply {
    bool newer = false;  // the service names a version above ProgramVersion
    QString version;     // line 1, trimmed, as the service sent it
    QString pageUrl;     // line 2, trimmed
    QString notes;       // lines 3..last, each followed by CR LF
};

// Reads a decoded reply. The version is converted with decimalSeparator (the user's locale).
// Throws UpdateError("List index out of bounds (i)") when line i is missing, and the core's
// ConversionError for a version that is not a number.
UpdateReply ParseUpdateReply(const QString &text, char decimalSeparator);

// True when address is an http or https address (any letter case) with a host, the only
// kind of page the check hands to the browser.
bool IsWebAddress(const QString &address);

// The first character of the system locale's decimal separator ('.' when it is not ASCII).
char LocaleDecimalSeparator();

} // namespace hyetra
