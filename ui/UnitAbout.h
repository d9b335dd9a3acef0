// The about box: product name, version and the maker's web address.
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace hyetra {

using OpenUrlFunction = std::function<void(const QUrl &)>;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    // How a clicked link is opened; the default hands it to the desktop's browser.
    void setOpenUrl(OpenUrlFunction openUrl);

    QGroupBox *GroupBox5;
    QLabel *Label2;
    QLabel *LabelVersion;
    QLabel *LinkLabel1;
    QPushButton *ButtonOK;

    void LinkLabel1LinkClick(const QString &link);

private:
    OpenUrlFunction openUrl_;
};

// The one about box, or nullptr before the first ShowAboutBox.
TFormAbout *FormAbout();

// Creates the about box on first use, sets its version line "版本：Ver<version>" and shows
// it modally; returns when it is closed. A non-empty openUrl replaces how its link opens.
void ShowAboutBox(const QString &version, const OpenUrlFunction &openUrl = {});

} // namespace hyetra
