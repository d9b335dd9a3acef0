// The options dialog: which chart labels and series show, how many decimals are shown,
// whether the computation uses the shown values, the unit intensities are shown in, the
// encoding of the CSV exports, the interface language (from the next start) and the storm's start
// for the rain files. Every change goes into the options at once
// and is handed to the main window, which shows label and series changes while the dialog is
// still open.
//
// How the window runs it: create one for each opening, exec it, SaveOptions after OK, then in
// either case LoadOptions and recompute. Because changes are applied (and written by the
// window) while the dialog is open, Cancel does not undo them here; a window that wants
// Cancel to restore the options keeps a copy from before the opening and puts it back.
#pragma once

#include "core/Options.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace hyetra {

class TFormOptions : public QDialog {
    Q_OBJECT
public:
    // Fills the controls from `options` (FormCreate). The dialog keeps a reference to the
    // options, which must outlive it; applyToMainWindow runs after every applied change.
    TFormOptions(TOptions &options, std::function<void()> applyToMainWindow, QWidget *parent = nullptr);

    QGroupBox *GroupBox_ShowLabel;
    QCheckBox *CheckBox_ShowLabel_P;
    QCheckBox *CheckBox_ShowLabel_T;
    QCheckBox *CheckBox_ShowLabel_R;
    QCheckBox *CheckBox_ShowLabel_Overall_Rainfall;
    QCheckBox *CheckBox_ShowLabel_Average_Rainfall_Intensity;
    QGroupBox *GroupBox_ShowAxis;
    QCheckBox *CheckBox_ShowAxis_Overall_Rainfall;
    QCheckBox *CheckBox_ShowAxis_Rainfall_Intensity;
    QGroupBox *GroupBox_Precision;
    QLabel *Label_Precision;
    QSpinBox *SpinEdit_Precision; // 1 to 99
    QCheckBox *CheckBox_CalcByShow;
    QLabel *Label_IntensityUnit;
    QComboBox *ComboBox_IntensityUnit; // mm/min, mm/h, L/(s·hm²) in the order of TIntensityUnit
    QLabel *Label_CsvEncoding;
    QComboBox *ComboBox_CsvEncoding; // UTF-8, UTF-8 with BOM, GB18030 in the order of TCsvEncoding
    QLabel *Label_Language;
    QComboBox *ComboBox_Language; // automatic (the locale's), 中文, English; each language in its own words
    QLabel *Label_LanguageNote;   // shown while the chosen language is not the one in use
    QLabel *Label_StormStart;
    QCheckBox *CheckBox_StormStart;         // a start is set (TOptions::StormStart)
    QDateTimeEdit *DateTimeEdit_StormStart; // the start, to the second; enabled while set
    QPushButton *Button_OK;
    QPushButton *Button_Cancle;

    // True while FormCreate puts the options into the controls, so that those changes are
    // not taken for the user's.
    bool Bool_IsCreatingForm = false;

    // Copies the options into the controls; a Precision outside 1 to 99 shows as the nearer
    // bound (and is written back only if a control is changed).
    void FormCreate();
    // Copies the controls into the options and calls applyToMainWindow; does nothing while
    // the form is being created.
    void ApplyOptions();
    // Runs for every check box toggle, every spin box value change and every list choice.
    void CheckBox_ShowLabel_PClick();

private:
    // Widens the dialog where a caption needs more room than the Chinese one it was laid out for.
    void fitCaptions();

    TOptions &Options_;
    std::function<void()> ApplyToMainWindow_;
};

} // namespace hyetra
