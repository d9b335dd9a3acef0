// The update check as the main window runs it, without widgets: the window supplies the
// message boxes and the browser through UpdateCheckUi.
#pragma once

#include "update/UpdateHttpClient.h"
#include "update/UpdateReply.h"

#include <QString>
#include <QUrl>

namespace hyetra {

class UpdateCheckUi {
public:
    virtual ~UpdateCheckUi() = default;
    // True while the request runs: the window disables its input and shows a busy cursor,
    // and refuses to close.
    virtual void setBusy(bool busy) = 0;
    // Information icon, OK button.
    virtual void showInformation(const QString &text, const QString &caption) = 0;
    // Question icon, Yes and No; true for Yes.
    virtual bool askYesNo(const QString &text, const QString &caption) = 0;
    // Error icon, OK button.
    virtual void showError(const QString &text, const QString &caption) = 0;
    // Hands a web address to the user's browser.
    virtual void openUrl(const QUrl &url) = 0;
};

class UpdateCheck {
public:
    // decimalSeparator: the one the service's version number is read with (the locale's).
    explicit UpdateCheck(UpdateCheckUi &ui, UpdateClientSettings settings = {},
                         char decimalSeparator = LocaleDecimalSeparator());
    UpdateCheck(const UpdateCheck &) = delete;
    UpdateCheck &operator=(const UpdateCheck &) = delete;

    // Asks the service, then says "up to date", offers the newer version's page, or shows
    // the error. Never throws. A call while a check runs returns at once.
    void run();

    bool isRunning() const { return running_; }
    UpdateHttpClient &client() { return client_; }

private:
    UpdateCheckUi &ui_;
    UpdateHttpClient client_;
    char decimalSeparator_;
    bool running_ = false;
};

} // namespace hyetra
