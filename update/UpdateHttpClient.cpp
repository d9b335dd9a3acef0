/*
 * Performs the update service's single GET synchronously by running a local event loop until the
 * reply finishes. The reply can also end because a single-shot timer aborts it or because the body
 * outgrows its size limit. The constructor fixes the manager's behaviour: its own cookie jar, no
 * proxy and manual redirects. get() builds the request from requestUrl() and gathers the body as
 * it arrives. It then turns a time-out, an oversized body, a redirect, a bad status and a network
 * error into UpdateError, in that order, before handing the bytes to DecodeReplyBody.
 */
#include "update/UpdateHttpClient.h"

#include "update/UpdateReply.h"

#include "MakerSettings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace hyetra {

namespace {

// The header values that the update service has always seen from this program.
constexpr const char *AcceptHeader = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
constexpr const char *UserAgentHeader = "Mozilla/3.0 (compatible; Indy Library)";

// Builds the Host value that the request sets explicitly. An IPv6 literal is bracketed, and the
// port is appended only when it differs from the scheme's default. For example, host h on port
// 8080 gives "h:8080", while https on 443 gives just "h".
QByteArray HostHeader(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return host;
}

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

// Gives the time-out in seconds with up to six significant digits: 15000 ms gives "15" and 1500 ms
// gives "1.5".
QString Seconds(std::chrono::milliseconds duration)
{
    return QString::number(duration.count() / 1000.0, 'g', 6);
}

// Lets unique_ptr hand the reply to deleteLater, so the event loop destroys it later rather than
// on the spot, whichever throw or return in get() ends its scope.
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

} // namespace

UpdateHttpClient::UpdateHttpClient(UpdateClientSettings settings)
    : settings_(std::move(settings))
    , cookieJar_(new QNetworkCookieJar)
{
    // Only an empty base falls back to the maker's address; a blank one is kept, yields a URL
    // without a host and is refused by get().
    if (settings_.baseUrl.isEmpty())
        settings_.baseUrl = QString::fromUtf8(maker::UpdateBaseUrl);
    manager_.setCookieJar(cookieJar_);  // the manager takes ownership
    manager_.setProxy(QNetworkProxy::NoProxy);
    // With manual redirects, here and on each request, a 3xx reply comes back as it is, and get()
    // turns it into an error that names the target.
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QUrl UpdateHttpClient::requestUrl() const
{
    // Trailing slashes are dropped so that the path, which starts with one, joins with exactly one
    // slash however many the base ended with.
    QString base = settings_.baseUrl.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + QLatin1String(UpdateServicePath));
    // A null query clears any query left in the joined text, so the request never carries one.
    url.setQuery(QString());
    return url;
}

QString UpdateHttpClient::get()
{
    const QUrl url = requestUrl();
    // Checked before any network work; an empty-host URL is what a blank or hostless base
    // produces.
    if (!url.isValid() || url.host().isEmpty())
        throw UpdateError(Utf8(QCoreApplication::translate("hyetra::UpdateHttpClient", "更新地址无效：%1").arg(url.toString())));

    QNetworkRequest request(url);
    request.setRawHeader("Accept", AcceptHeader);
    request.setRawHeader("User-Agent", UserAgentHeader);
    request.setRawHeader("Host", HostHeader(url));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // HTTP/2 is off and the cache is bypassed, so every check is a fresh plain request that
    // reaches the service.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    // The reply is owned from the moment it is created, so every throw below still releases it.
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(manager_.get(request));
    QByteArray body;
    bool timedOut = false;
    bool tooLarge = false;

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // abort() makes the reply emit finished, which quits the loop; timedOut tells that case apart
    // afterwards.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // The body is read as it arrives so that the limit holds before everything is buffered. With
    // the default limit, the chunk that takes the total past 1048576 bytes aborts the reply.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > settings_.maxReplyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(settings_.timeout);
    // The loop is entered only while the reply is still open; a finished signal emitted before the
    // connections existed would otherwise leave it waiting for the timer.
    if (!reply->isFinished())
        loop.exec();
    timer.stop();
    // Collects bytes still unread when finished arrived; after an abort the data no longer
    // matters.
    if (!tooLarge && !timedOut)
        body += reply->readAll();

    if (timedOut)
        throw UpdateError(Utf8(QCoreApplication::translate("hyetra::UpdateHttpClient", "连接更新服务器超时：%1 秒内没有收到回复（%2）")
                                   .arg(Seconds(settings_.timeout), url.toString())));
    // The second test catches the final read above pushing the body past the limit.
    if (tooLarge || body.size() > settings_.maxReplyBytes)
        throw UpdateError(Utf8(QCoreApplication::translate("hyetra::UpdateHttpClient", "更新服务器的回复过大（超过 %1 字节），已放弃")
                                   .arg(settings_.maxReplyBytes)));

    // The HTTP status is judged before the network error, so a non-2xx reply is reported with its
    // code and reason rather than Qt's error string.
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (statusAttribute.isValid()) {
        const int status = statusAttribute.toInt();
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // trimmed() drops the trailing space when the reason phrase is empty, giving for example
        // "HTTP 404".
        const QString statusText = QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed();
        if (status >= 300 && status < 400) {
            const QString target = QString::fromLatin1(reply->rawHeader("Location"));
            throw UpdateError(Utf8(QCoreApplication::translate("hyetra::UpdateHttpClient", "更新服务器要求转到 %1，本程序不跟随转向（%2）")
                                       .arg(target.isEmpty() ? QCoreApplication::translate("hyetra::UpdateHttpClient", "另一地址") : target, statusText)));
        }
        if (status < 200 || status >= 300)
            throw UpdateError(Utf8(QCoreApplication::translate("hyetra::UpdateHttpClient", "更新服务器返回错误：%1").arg(statusText)));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateError(Utf8(QCoreApplication::translate("hyetra::UpdateHttpClient", "无法连接更新服务器：%1").arg(reply->errorString())));
    // An error-free reply that has no status attribute got no HTTP response at all.
    if (!statusAttribute.isValid())
        throw UpdateError(Utf8(QCoreApplication::translate("hyetra::UpdateHttpClient", "更新服务器没有给出 HTTP 回复")));

    return DecodeReplyBody(body, reply->rawHeader("Content-Type"));
}

} // namespace hyetra
