/*
 * Runs one update check for the window. It fetches the service's reply through client_, parses it
 * with the separator given at construction, and reports the result through the UpdateCheckUi
 * callbacks. The busy state covers only the request and the parsing, so the dialogs that follow
 * appear with the window usable again. A flag makes a nested call return at once, and a scope
 * guard clears that flag on every way out.
 */
#include "update/UpdateCheck.h"

#include "update/UpdateReply.h"

#include <QCoreApplication>

#include <exception>

namespace hyetra {

UpdateCheck::UpdateCheck(UpdateCheckUi &ui, UpdateClientSettings settings, char decimalSeparator)
    : ui_(ui)
    , client_(std::move(settings))
    , decimalSeparator_(decimalSeparator)
{
}

void UpdateCheck::run()
{
    if (running_)
        return;
    running_ = true;
    // The guard clears running_ on each of the three returns below, and also when a UI callback
    // throws out of run().
    struct Running {
        bool &flag;
        ~Running() { flag = false; }
    } running{running_};

    UpdateReply reply;
    QString error;
    ui_.setBusy(true);
    try {
        reply = ParseUpdateReply(client_.get(), decimalSeparator_);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QCoreApplication::translate("hyetra::UpdateCheck", "未知错误");
    }
    ui_.setBusy(false);

    // The reply is read only when nothing was caught; a default UpdateReply has newer false and
    // would otherwise report the program as up to date.
    if (!error.isNull()) {
        ui_.showError(QCoreApplication::translate("hyetra::UpdateCheck", "出错：") + error, QCoreApplication::translate("hyetra::UpdateCheck", "错误"));
        return;
    }
    if (!reply.newer) {
        ui_.showInformation(QCoreApplication::translate("hyetra::UpdateCheck", "已经是最新版本了"), QCoreApplication::translate("hyetra::UpdateCheck", "提示"));
        return;
    }
    // Concatenated, not formatted: the notes come from outside and may hold % signs.
    const QString question = QCoreApplication::translate("hyetra::UpdateCheck", "新版本：Ver") + reply.version
        + QCoreApplication::translate("hyetra::UpdateCheck", " 已经发布~\r\n更新内容:\r\n") + reply.notes + QCoreApplication::translate("hyetra::UpdateCheck", "\r\n是否立即查看？");
    // The page is opened only for Yes and an http or https address with a host; for any other
    // address, Yes does nothing.
    if (ui_.askYesNo(question, QCoreApplication::translate("hyetra::UpdateCheck", "更新")) && IsWebAddress(reply.pageUrl))
        ui_.openUrl(QUrl(reply.pageUrl, QUrl::StrictMode));
}

} // namespace hyetra
