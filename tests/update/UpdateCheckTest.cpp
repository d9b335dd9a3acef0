// The whole check against a local HTTP server.
#include "update/UpdateCheck.h"

#include "TestHttpServer.h"

#include <QNetworkCookie>
#include <QStringEncoder>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace hyetra;
using namespace std::chrono_literals;

namespace {

// The path the client must request below the base address; the tests compare it with the recorded
// target.
const QByteArray ServicePath = "/zb_users/upload/hyetra/update.php";

struct Box {
    QString kind;
    QString text;
    QString caption;
};

// Records every box with its kind, text and caption, every opened address and every busy change;
// answerYes decides what askYesNo returns.
class FakeUi : public UpdateCheckUi {
public:
    QList<Box> boxes;
    QList<QUrl> opened;
    QList<bool> busy;
    bool answerYes = true;

    void setBusy(bool b) override { busy.append(b); }
    void showInformation(const QString &text, const QString &caption) override
    {
        boxes.append({"information", text, caption});
    }
    bool askYesNo(const QString &text, const QString &caption) override
    {
        boxes.append({"question", text, caption});
        return answerYes;
    }
    void showError(const QString &text, const QString &caption) override { boxes.append({"error", text, caption}); }
    void openUrl(const QUrl &url) override { opened.append(url); }
};

// The third field caps the reply size in bytes, here 1 MiB; OverlongReplyIsRefused lowers it to
// 1000.
UpdateClientSettings At(const TestHttpServer &server, std::chrono::milliseconds timeout = 5s)
{
    return {server.baseUrl(), timeout, 1024 * 1024};
}

// Answers every request with 200 OK and the same body; the default header declares UTF-8 so the
// body decodes as written.
TestHttpServer::Handler Answer(QByteArray body, QList<QByteArray> headers = {"Content-Type: text/html; charset=UTF-8"})
{
    return [body, headers](const RecordedRequest &) { return TestHttpServer::reply("200 OK", body, headers); };
}

TEST(UpdateCheckTest, NewerVersionAsksAndOpensThePageOnYes)
{
    // The reply is a version line, a page line, note lines and then the marker "@@@@@@"; the page
    // after the marker is ignored. The literal "%1" must reach the box unchanged.
    TestHttpServer server(Answer(QStringLiteral("2.03\r\nhttp://hyetra.example/v2.03\r\n修复了导出错误\r\n"
                                                "速度提高 50%1\r\n@@@@@@<html><body>site</body></html>")
                                     .toUtf8()));
    FakeUi ui;
    // '.' is the decimal separator used to read the version; the running version counts as 2.02,
    // as SameVersionIsUpToDate shows.
    UpdateCheck check(ui, At(server), '.');
    check.run();

    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].kind, "question");
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("更新"));
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("新版本：Ver2.03 已经发布~\r\n更新内容:\r\n修复了导出错误\r\n速度提高 50%1\r\n"
                                                "\r\n是否立即查看？"));
    EXPECT_EQ(ui.opened, QList<QUrl>{QUrl("http://hyetra.example/v2.03")});
    // Busy is switched on before the request and off before run() returns, even though a box was
    // shown in between.
    EXPECT_EQ(ui.busy, (QList<bool>{true, false}));
    EXPECT_FALSE(check.isRunning());

    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest &request = server.requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, ServicePath);
    // Each header must appear exactly once with this value; values() would also expose a
    // duplicate.
    EXPECT_EQ(request.values("Accept"),
              QList<QByteArray>{"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"});
    EXPECT_EQ(request.values("User-Agent"), QList<QByteArray>{"Mozilla/3.0 (compatible; Indy Library)"});
    EXPECT_EQ(request.values("Host"), QList<QByteArray>{"127.0.0.1:" + QByteArray::number(server.port())});

    // No: nothing is opened.
    ui.answerYes = false;
    // The same check object runs again; with No answered, the opened list keeps only the first
    // run's address.
    check.run();
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[1].kind, "question");
    EXPECT_EQ(ui.opened.size(), 1);
}

TEST(UpdateCheckTest, AddressThatIsNotAWebPageIsNotOpenedAfterYes)
{
    // Two Windows paths and a file address: the question is still asked, but Yes must open nothing
    // that is not a web address.
    for (const char *page : {"C:\\Program Files\\Hyetra\\setup.exe", "\\\\server\\share\\setup.exe", "file:///bin/sh"}) {
        TestHttpServer server(Answer(QByteArray("2.03\r\n") + page + "\r\nnote\r\n@@@@@@"));
        FakeUi ui;
        UpdateCheck check(ui, At(server), '.');
        check.run();
        ASSERT_EQ(ui.boxes.size(), 1) << page;
        EXPECT_EQ(ui.boxes[0].kind, "question") << page;
        EXPECT_TRUE(ui.opened.isEmpty()) << page;
    }
}

TEST(UpdateCheckTest, SameVersionIsUpToDate)
{
    // An equal version gives one information box and no question.
    TestHttpServer server(Answer("2.02\r\nhttp://hyetra.example/\r\n@@@@@@"));
    FakeUi ui;
    UpdateCheck check(ui, At(server), '.');
    check.run();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].kind, "information");
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("已经是最新版本了"));
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("提示"));
    EXPECT_TRUE(ui.opened.isEmpty());
}

TEST(UpdateCheckTest, ReplyDeclaredAsGbkIsDecoded)
{
    // The header declares GBK, so the Chinese notes decode correctly only if the client honours
    // that charset.
    QStringEncoder gbk("GBK");
    const QByteArray body = gbk.encode(QStringLiteral("2.10\r\nhttp://hyetra.example/\r\n修正了计算书的页码\r\n@@@@@@"));
    TestHttpServer server(Answer(body, {"Content-Type: text/plain; charset=GBK"}));
    FakeUi ui;
    UpdateCheck check(ui, At(server), '.');
    check.run();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("新版本：Ver2.10 已经发布~\r\n更新内容:\r\n修正了计算书的页码\r\n\r\n是否立即查看？"));
}

// Every failure ends in one error box "出错：..." with the caption "错误".
void ExpectOneError(const FakeUi &ui, const QString &part)
{
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].kind, "error");
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("错误"));
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("出错："))) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(part)) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.opened.isEmpty());
    // Busy is switched back off on every failure path as well.
    EXPECT_EQ(ui.busy, (QList<bool>{true, false}));
}

TEST(UpdateCheckTest, ReplyErrorsAreShown)
{
    const struct {
        const char *body;
        const char *error;
    } cases[] = {
        {"2.03\r\nhttp://hyetra.example/\r\n", "出错：List index out of bounds (0)"},
        {"2.03\r\n@@@@@@", "出错：List index out of bounds (1)"},
        {"2.0.3\r\nhttp://hyetra.example/\r\n@@@@@@", "出错：'2.0.3' is not a valid floating point value"},
    };
    for (const auto &c : cases) {
        TestHttpServer server(Answer(c.body));
        FakeUi ui;
        UpdateCheck check(ui, At(server), '.');
        check.run();
        ExpectOneError(ui, QString::fromUtf8(c.error));
        EXPECT_EQ(ui.boxes.value(0).text, QString::fromUtf8(c.error));
    }
}

TEST(UpdateCheckTest, ConnectionRefused)
{
    quint16 closedPort = 0;
    {
        // The probe frees its port when it goes out of scope, so a connection to that port is
        // expected to be refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    FakeUi ui;
    UpdateCheck check(ui, {QStringLiteral("http://127.0.0.1:%1").arg(closedPort), 5s, 1024}, '.');
    check.run();
    ExpectOneError(ui, QStringLiteral("Connection refused"));
}

TEST(UpdateCheckTest, ServerThatNeverAnswersTimesOut)
{
    // Never answering leaves the 300 ms timeout to end the check; the request itself still reached
    // the server once.
    TestHttpServer server([](const RecordedRequest &) { return std::nullopt; });
    FakeUi ui;
    UpdateCheck check(ui, At(server, 300ms), '.');
    check.run();
    ExpectOneError(ui, QStringLiteral("超时"));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(UpdateCheckTest, RedirectIsAnErrorAndNotFollowed)
{
    // /moved would announce 9.99; only one recorded request proves the client stopped at the 302
    // and reported status and location instead.
    TestHttpServer server([](const RecordedRequest &request) -> std::optional<QByteArray> {
        if (request.target == "/moved")
            return TestHttpServer::reply("200 OK", "9.99\r\nhttp://elsewhere.example/\r\n@@@@@@");
        return TestHttpServer::reply("302 Found", "", {"Location: /moved"});
    });
    FakeUi ui;
    UpdateCheck check(ui, At(server), '.');
    check.run();
    ExpectOneError(ui, QStringLiteral("302"));
    EXPECT_TRUE(ui.boxes.value(0).text.contains(QStringLiteral("/moved")));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].target, ServicePath);
}

TEST(UpdateCheckTest, NonSuccessStatusIsAnError)
{
    TestHttpServer server([](const RecordedRequest &) {
        return TestHttpServer::reply("404 Not Found", "2.03\r\nhttp://hyetra.example/\r\n@@@@@@");
    });
    FakeUi ui;
    UpdateCheck check(ui, At(server), '.');
    check.run();
    ExpectOneError(ui, QStringLiteral("HTTP 404 Not Found"));
}

TEST(UpdateCheckTest, OverlongReplyIsRefused)
{
    // The body is over 5000 bytes against a limit of 1000, and the error text must name the limit.
    TestHttpServer server(Answer("2.03\r\nhttp://hyetra.example/\r\n" + QByteArray(5000, 'x') + "\r\n@@@@@@"));
    FakeUi ui;
    UpdateCheck check(ui, {server.baseUrl(), 5s, 1000}, '.');
    check.run();
    ExpectOneError(ui, QStringLiteral("1000"));
}

TEST(UpdateCheckTest, SecondCheckCannotStartWhileOneRuns)
{
    FakeUi ui;
    UpdateCheck *running = nullptr;
    // The handler runs inside run()'s own event loop, so a nested run() here must be ignored:
    // still one request, one box and one busy pair.
    TestHttpServer server([&](const RecordedRequest &) {
        // The window is still painted meanwhile; a second click must change nothing.
        EXPECT_TRUE(running->isRunning());
        running->run();
        return TestHttpServer::reply("200 OK", "2.02\r\nhttp://hyetra.example/\r\n@@@@@@");
    });
    UpdateCheck check(ui, At(server), '.');
    running = &check;
    check.run();
    EXPECT_EQ(server.requests().size(), 1);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].kind, "information");
    EXPECT_EQ(ui.busy, (QList<bool>{true, false}));
    EXPECT_FALSE(check.isRunning());
}

TEST(UpdateCheckTest, CookiesAreKeptBetweenChecks)
{
    // Every reply sets a cookie; the second request carries it, so the cookie store belongs to the
    // check object and outlives one run().
    TestHttpServer server([](const RecordedRequest &) {
        return TestHttpServer::reply("200 OK", "2.02\r\nhttp://hyetra.example/\r\n@@@@@@",
                                     {"Set-Cookie: visitor=42; Path=/"});
    });
    FakeUi ui;
    UpdateCheck check(ui, At(server), '.');
    check.run();
    check.run();
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[0].value("Cookie").isEmpty());
    EXPECT_EQ(server.requests()[1].value("Cookie"), "visitor=42");
}

TEST(UpdateHttpClientTest, RequestAddressIsBasePlusServicePath)
{
    // The base's trailing slash and the service path's leading slash join into one slash.
    UpdateHttpClient client({QStringLiteral("http://hyetra.example/"), 1s, 1});
    EXPECT_EQ(client.requestUrl(), QUrl("http://hyetra.example/zb_users/upload/hyetra/update.php"));
    // A default-built client uses the maker's address; only the path is checked, and it must carry
    // no query.
    UpdateHttpClient maker;
    EXPECT_TRUE(maker.requestUrl().toString().endsWith(QLatin1String(ServicePath)));
    EXPECT_FALSE(maker.requestUrl().hasQuery());
}

} // namespace
