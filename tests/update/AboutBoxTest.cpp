#include "ui/UnitAbout.h"

#include "MakerSettings.h"
#include "update/ProgramVersion.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace hyetra;

namespace {

// Runs `whileOpen` once the modal box is up, then closes it with OK if it is still open; a
// watchdog closes it if the test goes wrong.
void ShowAndThen(const QString &version, const OpenUrlFunction &openUrl, const std::function<void(TFormAbout &)> &whileOpen)
{
    QTimer::singleShot(0, [&] {
        TFormAbout *form = FormAbout();
        if (!form || !form->isVisible()) {
            ADD_FAILURE() << "about box is not shown";
            return;
        }
        whileOpen(*form);
        if (form->isVisible())
            form->ButtonOK->click();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (FormAbout())
            FormAbout()->reject();
        ADD_FAILURE() << "about box did not close";
    });
    watchdog.start(5000);
    ShowAboutBox(version, openUrl);
}

TEST(AboutBoxTest, ShowsVersionAndOpensTheLinkWhileStayingOpen)
{
    QList<QUrl> opened;
    const OpenUrlFunction record = [&](const QUrl &url) { opened.append(url); };
    bool stayedOpen = false;
    ShowAndThen(QString::fromUtf8(ProgramVersion), record, [&](TFormAbout &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("关于"));
        EXPECT_EQ(form.Label2->text(), QStringLiteral("Hyetra"));
        EXPECT_TRUE(form.Label2->font().bold());
        EXPECT_EQ(form.LabelVersion->text(), QStringLiteral("版本：Ver2.02"));
        EXPECT_TRUE(form.LinkLabel1->text().contains(QString::fromUtf8(maker::WebUrl)));
        // No address, no empty link.
        EXPECT_EQ(form.LinkLabel1->isVisible(), *maker::WebUrl != '\0');
        emit form.LinkLabel1->linkActivated(QString::fromUtf8(maker::WebUrl));
        stayedOpen = form.isVisible();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromUtf8(maker::WebUrl))});

    TFormAbout *first = FormAbout();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->result(), QDialog::Accepted);

    // Shown again: the same box, the version line set anew.
    first->LabelVersion->setText(QString());
    ShowAndThen(QString::fromUtf8(ProgramVersion), {}, [&](TFormAbout &form) {
        // Each test gets its own temporary folder holding "config" and "app" subfolders, a
        // FakeDesktop whose messages the tests read and whose file answers they script, and a
        // window that is built only when Window() is first called.
        EXPECT_EQ(&form, first);
        EXPECT_EQ(form.LabelVersion->text(), QStringLiteral("版本：Ver2.02"));
    });
}

TEST(AboutBoxTest, EnterAfterAClickOnTheLinkClosesTheBox)
{
    if (!*maker::WebUrl)
        GTEST_SKIP() << "this build names no address, so the box shows no link to click";
    int opened = 0;
    bool closedByEnter = false;
    ShowAndThen(QStringLiteral("2.02"), [&](const QUrl &) { ++opened; }, [&](TFormAbout &form) {
        QLabel *link = form.LinkLabel1;
        // Into the address, past the six no-break spaces before it.
        const int x = QFontMetrics(link->font()).horizontalAdvance(QString(6, QChar(0xA0))) + 10;
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(x, link->height() / 2));
        ASSERT_EQ(opened, 1);
        QTest::keyClick(form.focusWidget(), Qt::Key_Return);
        closedByEnter = !form.isVisible();
    });
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(FormAbout()->result(), QDialog::Accepted);
}

TEST(AboutBoxTest, Layout)
{
    ShowAndThen(QStringLiteral("2.02"), {}, [](TFormAbout &form) {
        EXPECT_EQ(form.size(), QSize(249, 125));
        EXPECT_EQ(form.minimumSize(), form.maximumSize());
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(form.GroupBox5->geometry(), QRect(8, 8, 233, 81));
        EXPECT_TRUE(form.GroupBox5->title().isEmpty());
        for (const QLabel *row : {form.Label2, form.LabelVersion, form.LinkLabel1})
            EXPECT_EQ(row->height(), 20);
        EXPECT_TRUE(form.Label2->alignment().testFlag(Qt::AlignHCenter));
        EXPECT_TRUE(form.LabelVersion->alignment().testFlag(Qt::AlignHCenter));
        EXPECT_LT(form.Label2->y(), form.LabelVersion->y());
        EXPECT_LT(form.LabelVersion->y(), form.LinkLabel1->y());
        EXPECT_EQ(form.ButtonOK->text(), QStringLiteral("确定"));
        EXPECT_EQ(form.ButtonOK->geometry(), QRect(87, 95, 75, 25));
    });
}

} // namespace
