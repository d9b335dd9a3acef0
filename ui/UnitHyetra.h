// The main window: owner of the rain model, its hyetograph and the options; host of the
// chart, the data table and every command.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "core/DesignStorm.h"
#include "core/Hyetograph.h"
#include "core/Options.h"
#include "core/RainModel.h"
#include "core/TextOptions.h"
#include "chart/HyetographChart.h"
#include "export/RainFileSaves.h"
#include "ui/RainTableModel.h"
#include "ui/Seams.h"
#include "ui/UnitIntensityTable.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTableWidget;

namespace hyetra {

class TDataGrid;
class TDesktop;
class TFormulaPanel;
class TFormAddNewRainModel;
class TRainTableModel;
class UpdateCheck;
class TWindowUpdateUi;

// Torvane/Hyetra/options.ini under configFolder (the user's configuration folder when empty),
// the folders made when missing.
QString OptionsFilePath(const QString &configFolder = {});

// Made after InstallInterfaceLanguage: its texts and those it writes are in that language.
class TFormHyetra : public QMainWindow {
    Q_OBJECT

public:
    // configFolder: where Torvane/Hyetra/options.ini lives (the user's configuration folder
    // when empty); appFolder: where the help document is looked for (the program's folder
    // when empty).
    explicit TFormHyetra(TDesktop &desktop, const QString &configFolder = {},
                         const QString &appFolder = {}, QWidget *parent = nullptr);
    ~TFormHyetra() override;

    // Shared state.
    TExpressionObject RainModel;
    // Step, method, return periods and formula form; saved and opened with the rain model.
    TDesignStormSettings DesignStorm;
    // The storms of the last computation with settings other than the defaults, in the set's
    // order; empty when the one-minute hyetograph was computed (or the computation failed).
    std::vector<TDesignStorm> Storms;
    // The points the table and the depth bars show: the one-minute hyetograph or the selected storm.
    std::shared_ptr<TRainfallPoints> RainfallPoints;
    TOptions Options;
    QString OptionsFileName;
    QString AppFolder;
    QString RainModelFileName;

    // The refresh cycle.
    void RefreshRainModel();
    void CalcChicagoRainModel();
    void ShowRainfallPoints();
    void HideSomeSeries(QObject *Sender);
    // The storm the table, the labels and the bars show: its index in Storms, or -1.
    int SelectedStorm() const;
    // The model as the labels and the file names give it: with the selected storm's P and totals.
    TExpressionObject ShownModel() const;
    void ComboBox_ReturnPeriodChange();
    // Another zone of the model's formula, all or nothing: a zone without a line or range for
    // every P is refused with the formula's words.
    void ComboBox_ZoneChange(const QString &zone);

    // Unsaved changes: the model or its settings differ from the file last opened or saved
    // (from the start-up model before either).
    bool IsModelModified() const;
    // Before the model is replaced or the window closes: asks whether to save unsaved changes.
    // False when the user cancels or the save did not happen; true when the model may go.
    bool MaybeSaveChanges();
    // The rain model files used last, most recent first, as the file menu lists them.
    QStringList RecentModels;

    // Commands.
    void ButtonNewRainModelClick();
    void Menu_ExitClick();
    void Menu_Open1Click();
    // Opens a rain model file (all or nothing), shows it and puts it first among the recent files.
    void OpenRainModel(const QString &path);
    // The selected rows of the table (every row when none is selected, or with `allRows`) as
    // tab-separated text with the header, edits included.
    void CopyTableRows(bool allRows);
    void CopyChartPicture();
    // Opens a saved file or an address for the user; says so, naming it, when no program can.
    void openForUser(const QString &pathOrUrl);
    void Menu_Save1Click();
    void Menu_SaveAs1Click();
    bool SaveRainModelToFile(const QString &FileName);
    void Menu_OptionsClick();
    // 公式编制: fits a formula to a P–i–t table and, when asked, makes its total formula the model's.
    void Menu_FormulaFitClick();
    void CheckBox_Rainfall_IntensityClick(QObject *Sender);
    void MenuSaveDataToExcelClick();
    void MenuSaveDataToWordClick();
    // The files for network models: the whole set as one wide CSV, a SWMM 5 project (mm/h per
    // step), a plain time series.
    enum class TModelFile { SetCsv, Swmm, Series };
    void SaveModelFile(TModelFile kind);
    // The rain files for InfoWorks ICM, MIKE and SWMM, stamped from the options' start.
    void SaveRainFile(TRainFileCommand kind);
    // The storms the exports write: the set shown, or the one-minute storm made into a set.
    std::vector<TDesignStorm> StormsForExport() const;
    void Menu_SavePicClick(int Tag);
    bool SaveChartPicture(const QString &FileName);
    void Button_OutputResultClick();
    // The formula's intensity table and chart (UnitIntensityTable); what it adds to the book.
    void IntensityTableClick();
    std::optional<TIntensityTableChoice> IntensityTableInBook;
    void Menu_help1Click();
    void Menu_UpdateClick();
    void Menu_AboutClick();
    void Menu_AddQQClick();

    // Chart and table links.
    void Chart1MouseMove(int hoveredIndex);
    void Series_Overall_RainfallClick(int ValueIndex);
    void GridDataClick();
    void HighlightDataRow();

    // Applies the label and series options to the window at once (the options dialog).
    void ApplyOptionsToWindow();

    // Runs a command: an error reaching here is shown in the error box "错误".
    void Guard(const std::function<void()> &command);

    // Components.
    THyetographChart *Chart1 = nullptr;
    TDataGrid *GridData = nullptr;
    TRainTableModel *GridModel = nullptr;
    QPushButton *ButtonNewRainModel = nullptr;
    QPushButton *Button_OutputResult = nullptr;
    QCheckBox *CheckBox_Overall_Rainfall = nullptr;
    QCheckBox *CheckBox_Rainfall_Intensity = nullptr;
    // Shown for a set of return periods: the selector and the summary of every storm.
    QWidget *PanelStormSet = nullptr;
    QComboBox *ComboBox_ReturnPeriod = nullptr;
    // Made with the first set shown (StormSummary()); null until then.
    QTableWidget *GridStormSummary = nullptr;
    // Shown for a formula of the model's own: the zone chooser and what the storm shown used.
    TFormulaPanel *PanelFormula = nullptr;
    QAction *menu_Overall_Rainfall = nullptr;
    QAction *menu_Rainfall_Intensity = nullptr;
    QAction *Menu_Save1 = nullptr;
    QAction *Menu_AddQQ = nullptr;
    QMenu *Menu_Recent = nullptr;
    // The status bar's note on edited cells: how many, and which exports carry them.
    QLabel *LabelEditNote = nullptr;
    QMenu *PopupMenu_Picture = nullptr;
    QMenu *PopupMenu_Data = nullptr;
    // The new rain model dialog, made the first time it is needed.
    TFormAddNewRainModel &FormAddNewRainModel();
    double Max_Rainfall_Intensity = 0;
    double Max_Overall_Rainfall = 0;

    char decimalSeparator() const { return mDecimalSeparator; }
    // How the window writes computed values: the options' precision and unit, the locale's
    // separator, the interface's language.
    // What the user reads of a failure: core's and export's messages in the window's language.
    QString messageOf(const std::exception &e) const;
    TTextOptions textOptions() const { return {Options.Precision, mDecimalSeparator, Options.IntensityUnit, mLanguage}; }
    // The chart picture of the calculation book: Trunc(PPI × 146.4 / 25.4) × 400.
    QSize calcBookPictureSize() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QString &configFolder);
    void buildLayout();
    void buildMenus();
    QLabel *captionStrip(const QString &text, QWidget *parent);
    bool hasPoints() const { return RainfallPoints && !RainfallPoints->empty(); }
    // Fills the selector and the summary from Storms, keeping the selected P where it is still
    // in the set; shown only for a set.
    void showStormSet();
    // The set's summary table, made the first time it is needed.
    QTableWidget &StormSummary();
    // Fills the summary of the set with `selected` as its current row (-1: none).
    void showStormSummary(int selected);
    // A file dialog that opens in the folder last used for its kind of file and remembers the
    // folder of the path chosen.
    TFileDialogResult askFileName(TFileDialogSetup setup, const char *folderKind, bool save);
    // The chosen path with its extension, or empty when the user cancelled or declined to
    // replace an existing file under the final name.
    QString confirmedSavePath(const QString &chosen, const QString &extension);
    QString defaultName(const char *pattern, const char *extension, bool upperCase) const;
    // A file of the whole set, named after the set: every P, T and r of the model.
    QString setFileName(const char *pattern, const char *extension) const;
    // The current model as its file holds it: unsaved changes are a difference in this text.
    std::string modelFileText() const;
    void markModelSaved();
    void updateTitle();
    void showRecentModels();
    void rememberRecentModel(const QString &path);
    void updateEditNote();
    // The edits of the table shown, kept per storm of a set while another storm is shown.
    void keepShownEdits();

    TDesktop &mDesktop;
    std::string mSavedModelText;
    // The user's edits of each storm of the set (by its index; -1: the one-minute hyetograph),
    // and the storm whose table shows now.
    QHash<int, TTableEdits> mStormEdits;
    int mTableStorm = -1;
    char mDecimalSeparator = '.';
    // The language installed when the window was made (InterfaceLanguage): its texts, tables,
    // documents and help document.
    TLanguage mLanguage = TLanguage::Chinese;
    TFormAddNewRainModel *mFormAddNewRainModel = nullptr;
    std::unique_ptr<TWindowUpdateUi> mUpdateUi;
    std::unique_ptr<UpdateCheck> mUpdateCheck;
};

} // namespace hyetra
