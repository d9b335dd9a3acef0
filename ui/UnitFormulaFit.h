// The 公式编制 dialog: opens a P–i–t table, fits the total formula, the per-P lines and the
// interval formulas, shows them with their errors side by side, draws the table's points over
// the fitted curves (i against t, one colour per P, linear or log–log), saves the compilation
// report (.docx), and hands the total formula back to the main window as its current model.
// The table may also come from station records (TFormStationRecords), whose measured peak
// ratio r may go with the formula and whose years, samples, frequency curves and r the report
// then shows.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

#include "core/FormulaCompilation.h"
#include "core/Language.h"
#include "core/PitTable.h"
#include "core/RecordsAnalysis.h"
#include "export/CompilationReport.h"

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
class TFormStationRecords;

class TFormFormulaFit : public QDialog {
    Q_OBJECT

public:
    TFormFormulaFit(TDesktop &desktop, TLanguage language, char decimalSeparator, QWidget *parent = nullptr);

    // Reads the table at `path` with the chosen kind of values and fits it; a refusal of the table,
    // the choices or the fit is shown in the error box and leaves what is shown as it was.
    void OpenTable(const QString &path);
    // The total formula that "用作当前雨型" closed the dialog with.
    const std::optional<TTotalFormula> &ChosenFormula() const { return mChosen; }
    // Fits the P–i–t table of station records read from `path`; their measured r is offered.
    void UseRecords(const TRecordsAnalysis &analysis, const QString &path);
    // The measured r (to 3 decimals) when "采用实测雨峰系数" was checked as the dialog closed.
    std::optional<double> ChosenPeakRatio() const;

private:
    void askForTable();
    void askForRecords();
    using TTableSource = std::function<TPitTable(TPitValues)>;
    // False when the table, the choices or the fit were refused (shown, nothing changed).
    bool fit(const TTableSource &source, const QString &sourceName);
    TFitRequest requestFromFields() const;
    void showResults();
    void drawChart();
    void saveReport();
    void showError(const QString &text);

    TDesktop &mDesktop;
    TLanguage mLanguage;
    char mDecimalSeparator;
    TTableSource mTableSource;
    QString mSourceName;
    std::optional<double> mMeasuredPeakRatio;
    // The station records the table shown was made from; none once a table file replaced it.
    std::optional<TCompilationRecords> mRecords;
    TFormStationRecords *mRecordsDialog = nullptr;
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
    QCheckBox *CheckBox_MeasuredR = nullptr;
};

} // namespace hyetra
