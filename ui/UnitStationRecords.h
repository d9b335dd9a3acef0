// The station-records dialog (站点记录) of 公式编制: opens a record file or a folder of yearly
// files with the record's options, reads and analyses it off the GUI thread (a progress bar and
// a cancel button), and shows the years with their missing data, the frequency curve of each
// duration on a probability scale, the measured peak ratio r and the P–i–t table, which the
// compilation dialog then fits.
#pragma once

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

#include "core/Language.h"
#include "core/RecordsAnalysis.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QThread;

namespace hyetra {

class TDesktop;
class TFrequencyChart;

class TFormStationRecords : public QDialog {
    Q_OBJECT

public:
    TFormStationRecords(TDesktop &desktop, TLanguage language, char decimalSeparator, QWidget *parent = nullptr);
    ~TFormStationRecords() override;

    // Reads and analyses the record at `path` with the fields' settings, off the GUI thread;
    // analysisEnded() tells when it is over. A refusal of the fields, the record or the analysis
    // is shown in the error box and leaves what is shown as it was.
    void OpenRecords(const QString &path);
    bool IsReading() const { return mWorker != nullptr; }
    // Stops the reading; what is shown stays as it was.
    void CancelReading();
    // The analysis shown; "用于公式编制" closes the dialog with it.
    const std::optional<TRecordsAnalysis> &Analysis() const { return mAnalysis; }
    QString RecordsPath() const { return mRecordsPath; }

    void reject() override;

signals:
    // The reading started by OpenRecords is over: shown, refused or cancelled.
    void analysisEnded();

private:
    struct TOutcome;

    void askForFile();
    void askForFolder();
    TRecordsSettings settingsFromFields() const;
    void finishReading(const std::shared_ptr<TOutcome> &outcome);
    void setReading(bool reading);
    void showAnalysis();
    void showCurve();
    void showError(const QString &text);
    QString distributionName(TDistribution distribution) const;
    QString curveText(const TFrequencyCurve &curve) const;

    TDesktop &mDesktop;
    TLanguage mLanguage;
    char mDecimalSeparator;
    QString mRecordsPath;   // of the analysis shown
    QString mReadingPath;   // of the reading under way
    std::optional<TRecordsAnalysis> mAnalysis;
    QThread *mWorker = nullptr;
    std::atomic<bool> mCancelRequested{false};

    QLabel *Label_Records = nullptr;
    QComboBox *ComboBox_Step = nullptr;
    QComboBox *ComboBox_Units = nullptr;
    QLineEdit *Edit_MissingMax = nullptr;
    QLineEdit *Edit_Durations = nullptr;
    QComboBox *ComboBox_Samples = nullptr;
    QSpinBox *SpinBox_PerYear = nullptr;
    QSpinBox *SpinBox_DryGap = nullptr;
    QComboBox *ComboBox_Distribution = nullptr;
    QPushButton *Button_OpenFile = nullptr;
    QPushButton *Button_OpenFolder = nullptr;
    QPushButton *Button_Analyse = nullptr;
    QProgressBar *ProgressBar_Reading = nullptr;
    QPushButton *Button_Cancel = nullptr;
    QLabel *Label_Status = nullptr;
    QLabel *Label_Summary = nullptr;
    QTableWidget *Grid_Years = nullptr;
    QTableWidget *Grid_PeakRatio = nullptr;
    QComboBox *ComboBox_Duration = nullptr;
    QLabel *Label_Curve = nullptr;
    TFrequencyChart *Chart_Frequency = nullptr;
    QTableWidget *Grid_Pit = nullptr;
    QPushButton *Button_UsePit = nullptr;
};

} // namespace hyetra
