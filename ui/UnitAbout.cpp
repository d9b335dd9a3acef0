/*
 * Builds a small fixed-size about box with three rows centred in a group box (product name in
 * bold, a version line, the maker's web address as a link) and an OK button. Only one box exists:
 * ShowAboutBox creates it on first use and keeps it in a function-local QPointer, which FormAbout
 * reads. Each call sets the version text and the link opener before running the box modally. Link
 * clicks go through openUrl_ rather than Qt's own link handling, so a caller can supply the
 * opener.
 */
#include "ui/UnitAbout.h"

#include "MakerSettings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace hyetra {

namespace {

constexpr int ClientWidth = 249;
constexpr int ClientHeight = 125;
constexpr int Margin = 8;
constexpr int GroupHeight = 81;
constexpr int RowHeight = 20;
// Centres the three rows vertically inside the group box: (81 − 3·20) / 2 = 10, so the rows sit at
// y 10, 30 and 50.
constexpr int RowsTop = (GroupHeight - 3 * RowHeight) / 2;

// A QPointer goes null when the form is deleted at quit, so FormAbout then returns nullptr instead
// of a dangling pointer.
QPointer<TFormAbout> &Instance()
{
    static QPointer<TFormAbout> form;
    return form;
}

QLabel *Row(QWidget *parent, int index, const QString &text)
{
    // Plain text and centred by default, so a version string is shown literally; only the link row
    // switches itself to rich text.
    auto *label = new QLabel(text, parent);
    label->setGeometry(Margin, RowsTop + index * RowHeight, parent->width() - 2 * Margin, RowHeight);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TFormAbout::TFormAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , openUrl_([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(tr("关于"));
    setFixedSize(ClientWidth, ClientHeight);

    GroupBox5 = new QGroupBox(this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    GroupBox5->setGeometry(Margin, Margin, ClientWidth - 2 * Margin, GroupHeight);

    Label2 = Row(GroupBox5, 0, QStringLiteral("Hyetra"));
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);

    LabelVersion = Row(GroupBox5, 1, QString());
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));

    // The address comes from the build settings; escape it all the same.
    const QString web = QString::fromUtf8(maker::WebUrl).toHtmlEscaped();
    LinkLabel1 = Row(GroupBox5, 2, QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"%1\">%1</a>").arg(web));
    LinkLabel1->setObjectName(QStringLiteral("LinkLabel1"));
    LinkLabel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LinkLabel1->setTextFormat(Qt::RichText);
    LinkLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening off, a click only emits linkActivated, and LinkLabel1LinkClick decides
    // how the address is opened.
    LinkLabel1->setOpenExternalLinks(false);
    connect(LinkLabel1, &QLabel::linkActivated, this, &TFormAbout::LinkLabel1LinkClick);
    // A build without the maker's address shows none rather than an empty link.
    LinkLabel1->setVisible(*maker::WebUrl != '\0');

    ButtonOK = new QPushButton(tr("确定"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(87, 95, 75, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormAbout::setOpenUrl(OpenUrlFunction openUrl)
{
    // An empty function is ignored, so the opener set before stays; because the box lives on, an
    // opener passed once remains for later ShowAboutBox calls that pass none.
    if (openUrl)
        openUrl_ = std::move(openUrl);
}

void TFormAbout::LinkLabel1LinkClick(const QString &link)
{
    openUrl_(QUrl(link));
    // A click leaves the link focused, where Enter would open it again; Enter closes the box.
    ButtonOK->setFocus();
}

TFormAbout *FormAbout()
{
    return Instance();
}

void ShowAboutBox(const QString &version, const OpenUrlFunction &openUrl)
{
    QPointer<TFormAbout> &form = Instance();
    if (!form) {
        form = new TFormAbout;
        // Kept until the program ends, like a form owned by the application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete Instance().data(); });
        // Centred on the primary screen only when first created; later calls show it wherever it
        // was left. Without a primary screen it keeps the position Qt gives it.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            form->move(screen->availableGeometry().center() - form->rect().center());
    }
    form->setOpenUrl(openUrl);
    // The version line is rebuilt on every call, so each ShowAboutBox shows the version it was
    // given.
    form->LabelVersion->setText(TFormAbout::tr("版本：Ver") + version);
    form->exec();
}

} // namespace hyetra
