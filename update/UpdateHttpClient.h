// The one HTTP request of the update check: a GET on the maker's update service.
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QString>
#include <QUrl>

#include <chrono>

namespace hyetra {

// Path of the update service below the maker's base address.
inline constexpr const char *UpdateServicePath = "/zb_users/upload/hyetra/update.php";

struct UpdateClientSettings {
    QString baseUrl;                                  // empty: the maker's update address
    std::chrono::milliseconds timeout{15000};         // whole request, connect to last byte
    qint64 maxReplyBytes = 1024 * 1024;               // a longer reply is refused
};

class UpdateHttpClient {
public:
    explicit UpdateHttpClient(UpdateClientSettings settings = {});
    UpdateHttpClient(const UpdateHttpClient &) = delete;
    UpdateHttpClient &operator=(const UpdateHttpClient &) = delete;

    // base address + UpdateServicePath, without a query.
    QUrl requestUrl() const;

    // Sends the GET and waits for it in a local event loop, so the window keeps painting.
    // Returns the body decoded by its declared charset. Redirects are not followed.
    // Throws UpdateError for a failed connection, a time-out, a reply that is too large
    // and any status other than 2xx.
    QString get();

    // Cookies that the service set; they live as long as this client.
    QNetworkCookieJar &cookieJar() { return *cookieJar_; }

private:
    UpdateClientSettings settings_;
    QNetworkAccessManager manager_;
    QNetworkCookieJar *cookieJar_;  // owned by manager_
};

} // namespace hyetra
