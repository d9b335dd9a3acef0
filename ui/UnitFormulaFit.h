// The 公式编制 dialog: opens a P–i–t table, fits the total formula, the per-P lines and the
// interval formulas, shows them with their errors side by side, draws the table's points over
// the fitted curves (i against t, one colour per P, linear or log–log), saves the compilation
// report (.docx), and hands the total formula back to the main window as its current model.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

#include "core/FormulaCompilation.h"
#include "core/Language.h"
#include "core/PitTable.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace hyetra {

class TDesktop;
class TFitChart;

class TFormFormulaFit : public QDialog {
    Q_OBJECT

public:
    TFormFormulaFit(TDesktop &desktop, TLanguage language, char decimalSeparator, QWidget *parent = nullptr);

    // Reads the table at `path` with the chosen kind of values and fits it; a refusal of the table,
    // the choices or the fit is shown in the error box and leaves what is shown as it was.
    void OpenTable(const QString &path);
    // The total formula that "用作当前雨型" closed the dialog with.
    const std::optional<TTotalFormula> &ChosenFormula() const { return mChosen; }

private:
    void askForTable();
    void fit(const QString &path);
    TFitRequest requestFromFields() const;
    void showResults();
    void drawChart();
    void saveReport();
    void showError(const QString &text);

    TDesktop &mDesktop;
    TLanguage mLanguage;
    char mDecimalSeparator;
    QString mTablePath;
    std::optional<TPitTable> mTable;
    std::optional<TFormulaCompilation> mCompilation;
    TFitRequest mRequest;
    std::optional<TTotalFormula> mChosen;

    QLabel *Label_Table = nullptr;
    QComboBox *ComboBox_Values = nullptr;
    QComboBox *ComboBox_Log = nullptr;
    QLineEdit *Edit_PRange = nullptr;
    QLineEdit *Edit_Intervals = nullptr;
    QComboBox *ComboBox_CurveForm = nullptr;
    QCheckBox *CheckBox_LogAxes = nullptr;
    QPlainTextEdit *Memo_Formulas = nullptr;
    QTableWidget *Grid_Errors = nullptr;
    TFitChart *Chart_Fit = nullptr;
    QPushButton *Button_SaveReport = nullptr;
    QPushButton *Button_UseModel = nullptr;
};

} // namespace hyetra
