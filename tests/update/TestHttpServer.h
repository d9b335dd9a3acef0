// A tiny HTTP/1.1 server on 127.0.0.1 for the update check's tests. It runs in the test's
// own thread: the client's local event loop serves it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <optional>

struct RecordedRequest {
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;

    QList<QByteArray> values(const QByteArray &name) const;
    QByteArray value(const QByteArray &name) const;
};

class TestHttpServer {
public:
    // Returns the raw reply to send, or nothing to leave the request unanswered.
    using Handler = std::function<std::optional<QByteArray>(const RecordedRequest &)>;

    explicit TestHttpServer(Handler handler);

    quint16 port() const { return server_.serverPort(); }
    QString baseUrl() const;
    const QList<RecordedRequest> &requests() const { return requests_; }

    // A complete reply that closes the connection afterwards.
    static QByteArray reply(const QByteArray &statusLine, const QByteArray &body,
                            const QList<QByteArray> &headers = {});

private:
    QTcpServer server_;
    Handler handler_;
    QList<RecordedRequest> requests_;
};
