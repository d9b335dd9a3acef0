// The new rain model dialog: the storm-intensity formula laid out as an equation whose
// parameters are edit boxes, and the three storm settings below it. It edits the window's
// one rain model in place: showing it fills the edits from the model, OK checks the texts
// and stores them, Cancel leaves the model alone.
#pragma once

#include "core/RainModel.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace hyetra {

class TDesktop;

class TFormAddNewRainModel : public QDialog {
    Q_OBJECT
public:
    // Writes the start-up model into RainModel (see FormCreate); the dialog keeps references
    // to the model and the desktop, both of which must outlive it.
    TFormAddNewRainModel(TExpressionObject &RainModel, TDesktop &desktop, char decimalSeparator,
                         QWidget *parent = nullptr);

    // Every named control also carries its name as objectName.
    QFrame *Bevel1;
    QGroupBox *GroupBox_Formula;
    QLineEdit *Edit_a1;
    QLineEdit *Edit_c;
    QComboBox *ComboBox_LgLn; // "lgP" (index 0), "lnP" (index 1)
    QLineEdit *Edit_b;
    QLineEdit *Edit_n;
    QToolButton *SpeedButton_RepeatYear;
    QToolButton *SpeedButton_StormTime;
    QToolButton *SpeedButton_StormPercent;
    QLineEdit *EditRepeatYear;
    QLineEdit *EditStormTime; // whole minutes: takes digits only
    QLineEdit *EditStormPercent;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancle;

    // Sets the start-up values into the model; runs once, from the constructor.
    void FormCreate();
    // Replaces whatever the edits hold by the model's values. An LG_LN other than 0 or 1
    // (the dialog offers only these two) shows as "lgP", which OK then stores as 0.
    void FormShow();
    // Checks the texts and, when every one is a number, stores all eight values and
    // accepts. A text that does not convert stores nothing: the model is never left
    // half-changed.
    void ButtonOKClick();
    void ButtonCancleClick();

protected:
    void showEvent(QShowEvent *event) override;
    // EditStormPercentKeyPress, for the three storm-setting edits.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool EditStormPercentKeyPress(QLineEdit *edit, const QString &typed) const;

    TExpressionObject &RainModel_;
    TDesktop &Desktop_;
    char DecimalSeparator_;
};

} // namespace hyetra
