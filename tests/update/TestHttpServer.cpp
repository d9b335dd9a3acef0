/*
 * Implements a local HTTP server that records each request's method, target and headers, and lets
 * a handler choose the reply. Each connection gets its own byte buffer that grows across readyRead
 * calls. Once the blank line ending the headers arrives, the request is parsed, appended to
 * requests_ and handed to the handler. A request body is never read. A reply is written and
 * followed by a disconnect. When the handler returns nothing, the socket stays open, so the client
 * side can run into its timeout.
 */
#include "TestHttpServer.h"

#include <QTcpSocket>

#include <memory>

// Header names match in any letter case; every value is returned, in the order received,
// duplicates included.
QList<QByteArray> RecordedRequest::values(const QByteArray &name) const
{
    QList<QByteArray> found;
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            found.append(value);
    return found;
}

QByteArray RecordedRequest::value(const QByteArray &name) const
{
    const QList<QByteArray> found = values(name);
    // An absent header gives an empty array, so a test can compare with "" without checking first.
    return found.isEmpty() ? QByteArray() : found.front();
}

TestHttpServer::TestHttpServer(Handler handler)
    : handler_(std::move(handler))
{
    // Without a port argument the system picks a free one; port() and baseUrl() report it.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            // Shared so the same buffer survives between readyRead calls of one socket and
            // collects a header split over several reads.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                // For example, "GET / HTTP/1.1\r\nHost: x\r\n\r\n" gives end at the last header
                // line's end; anything before that point waits for more data.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // Splitting on '\n' leaves a trailing '\r' on each line; the trimmed() calls below
                // remove it.
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                // Drops the parsed header and its four terminator bytes, so a later request on the
                // same connection starts at the buffer's front.
                buffer->remove(0, end + 4);
                RecordedRequest request;
                // "GET /path HTTP/1.1" gives method "GET" and target "/path"; value() yields an
                // empty array when a part is absent.
                const QList<QByteArray> first = lines.front().trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    // A colon at position 0 or no colon at all means the line has no header name,
                    // so it is skipped.
                    if (colon > 0)
                        request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
                }
                requests_.append(request);
                if (const std::optional<QByteArray> answer = handler_(request)) {
                    socket->write(*answer);
                    socket->disconnectFromHost();
                }
            });
        }
    });
}

QString TestHttpServer::baseUrl() const
{
    // Uses the literal loopback address that the server listens on, so the client never needs name
    // lookup.
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QByteArray TestHttpServer::reply(const QByteArray &statusLine, const QByteArray &body, const QList<QByteArray> &headers)
{
    QByteArray raw = "HTTP/1.1 " + statusLine + "\r\n";
    for (const QByteArray &header : headers)
        raw += header + "\r\n";
    // The length is counted from the body's bytes: a body "2.02" gives "Content-Length: 4";
    // Connection: close matches the disconnect after writing.
    raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return raw;
}
