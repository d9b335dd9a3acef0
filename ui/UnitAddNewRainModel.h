// The new rain model dialog: the storm-intensity formula laid out as an equation whose
// parameters are edit boxes, the three storm settings below it, and the design-storm settings
// (step, method, formula form; the return period may be a list). A formula published as per-P
// lines or interval formulas, or in zones or duration parts, is edited in a table in place of
// the equation (FormulaTableEditor). It edits the window's one rain model and its settings in
// place: showing it fills the edits from them, OK checks the texts and stores them, Cancel
// leaves both alone.
#pragma once

#include "core/DesignStorm.h"
#include "core/RainModel.h"

#include <QDialog>
#include <QRect>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace hyetra {

class TDesktop;
class TFormulaTableEditor;

class TFormAddNewRainModel : public QDialog {
    Q_OBJECT
public:
    // Writes the start-up model into RainModel (see FormCreate); the dialog keeps references
    // to the model and the desktop, both of which must outlive it.
    TFormAddNewRainModel(TExpressionObject &RainModel, TDesktop &desktop, char decimalSeparator,
                         QWidget *parent = nullptr);
    // The same, editing `settings` too (the window's); without them the dialog keeps its own.
    TFormAddNewRainModel(TExpressionObject &RainModel, TDesignStormSettings &settings, TDesktop &desktop,
                         char decimalSeparator, QWidget *parent = nullptr);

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
    QLineEdit *EditRepeatYear; // one P or a list: "2,5,10,50"
    QLineEdit *EditStormTime; // whole minutes: takes digits only
    QLineEdit *EditStormPercent;
    QToolButton *SpeedButton_Step;
    QLineEdit *EditStep; // minutes
    QToolButton *SpeedButton_Method;
    QComboBox *ComboBox_Method; // 瞬时强度 (index 0), 时段平均 (index 1)
    QToolButton *SpeedButton_FormulaForm;
    QComboBox *ComboBox_FormulaForm; // i in mm/min (index 0), q in L/(s·hm²) (index 1): Edit_a1 is Aq
    QLabel *Label_QFactor;
    QToolButton *SpeedButton_FormulaType;
    QComboBox *ComboBox_FormulaType; // 总公式, 单一重现期公式, 重现期区间公式 (TFormulaForm's order)
    QCheckBox *CheckBox_Zones;       // the table's zone column
    QCheckBox *CheckBox_Parts;       // the table's t_from, t_to columns
    TFormulaTableEditor *FormulaTable; // shown in place of the equation (IsFormulaTableShown)
    QPushButton *Button_ImportFormula; // fills the table from a formula CSV
    QPushButton *ButtonOK;
    QPushButton *ButtonCancle;

    // Sets the start-up values into the model; runs once, from the constructor.
    void FormCreate();
    // Replaces whatever the edits hold by the model's values. An LG_LN other than 0 or 1
    // (the dialog offers only these two) shows as "lgP", which OK then stores as 0.
    void FormShow();
    // Checks the texts and, when every one is a number, stores all eight values and the
    // settings and accepts. A text that does not convert stores nothing: the model is never
    // left half-changed. In q form the model's a1 is Aq / 167; the first P of a list is the
    // model's P.
    void ButtonOKClick();
    void ButtonCancleClick();
    // Reads a formula CSV (the file hyetra-cli --formula reads) into the chooser and the table,
    // in the form's i or q unit; a refused file changes nothing.
    void ImportFormulaFile(const QString &path);
    // Whether OK reads the table: a form other than the total formula, zones or parts, or a
    // total formula that came as a table.
    bool IsFormulaTableShown() const;

protected:
    void showEvent(QShowEvent *event) override;
    // EditStormPercentKeyPress, for the three storm-setting edits.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool EditStormPercentKeyPress(QLineEdit *edit, const QString &typed) const;
    // The list separators a return-period list may use besides blanks.
    QString ReturnPeriodSeparators() const;
    // Lays the equation out for the i form ("i = q/166.7 = …(mm/min)") or the q form
    // ("q = …(L/(s·hm²))").
    void placeFormula(bool qForm);
    // The table's layout from the chooser, and the dialog's size with the table or the equation.
    void placeFormulaTable();

    QWidget *FormulaStrip_ = nullptr;
    QWidget *PrefixIForm_ = nullptr;
    QWidget *PrefixQForm_ = nullptr;
    QLabel *FormulaUnit_ = nullptr;
    QLabel *OpenOne_ = nullptr;
    QLabel *CloseUpper_ = nullptr;
    QFrame *FractionRule_ = nullptr;
    QLabel *OpenT_ = nullptr;
    QLabel *CloseLower_ = nullptr;
    QWidget *ExponentCell_ = nullptr;
    // What stands below the formula, where it stands beside the equation.
    std::vector<std::pair<QWidget *, QRect>> BelowFormula_;
    bool TotalAsTable_ = false;

    TDesignStormSettings OwnSettings_; // when the caller gives none
    TExpressionObject &RainModel_;
    TDesignStormSettings &Settings_;
    TDesktop &Desktop_;
    char DecimalSeparator_;
};

} // namespace hyetra
