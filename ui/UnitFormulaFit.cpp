/*
 * A dialog that fits intensity formulas to a P–i–t table and shows the results. Each table comes
 * from a source function that takes the chosen kind of values and returns a table: OpenTable's
 * source reads a file, and UseRecords' source returns an analysed table. fit() reads the choices
 * from the fields, asks the source for a table and compiles the formulas. Only when every step
 * succeeds does it store the source, name, table, compilation and request together and call
 * showResults. That fills the report text, the error grid, the button states and the chart. Saving
 * the report and handing back the total formula both read that stored state, and do nothing before
 * a first successful fit.
 */
#include "ui/UnitFormulaFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "chart/FitChart.h"
#include "chart/FrequencyChart.h"
#include "chart/IntensityDurationChart.h"
#include "core/DesignStorm.h"
#include "core/FitReport.h"
#include "core/Numbers.h"
#include "core/RainModel.h"
#include "export/CalcBookTemplate.h"
#include "export/CompilationReport.h"
#include "export/WordExport.h"
#include "ui/Seams.h"
#include "ui/UnitStationRecords.h"

namespace hyetra {

namespace {

// Core strings are UTF-8, and QString::fromStdString reads them as UTF-8.
QString FromUtf8(const std::string &text) { return QString::fromStdString(text); }

} // namespace

// The Save Report and Use Model buttons start disabled; showResults enables them after the first
// successful fit.
TFormFormulaFit::TFormFormulaFit(TDesktop &desktop, TLanguage language, char decimalSeparator, QWidget *parent)
    : QDialog(parent), mDesktop(desktop), mLanguage(language), mDecimalSeparator(decimalSeparator)
{
    setObjectName("FormFormulaFit");
    setWindowTitle(tr("公式编制"));
    resize(1100, 720);

    auto *open = new QPushButton(tr("打开三联表..."), this);
    open->setObjectName("Button_OpenTable");
    Label_Table = new QLabel(this);
    Label_Table->setObjectName("Label_Table");
    ComboBox_Values = new QComboBox(this);
    ComboBox_Values->setObjectName("ComboBox_Values");
    // The item order matters: fit() maps index 1 to TPitValues::Q, index 2 to Depth, and any other
    // index to Intensity.
    ComboBox_Values->addItems({tr("雨强 i (mm/min)"), tr("q (L/(s·hm²))"), tr("降雨量 (mm)")});
    ComboBox_Log = new QComboBox(this);
    ComboBox_Log->setObjectName("ComboBox_Log");
    // requestFromFields reads index 1 as TReturnPeriodLog::Ln and any other index as Lg.
    ComboBox_Log->addItems({QStringLiteral("lgP"), QStringLiteral("lnP")});
    // requestFromFields parses this default text into a span from 2 to 20; an empty edit means
    // every return period.
    Edit_PRange = new QLineEdit(QStringLiteral("2, 20"), this);
    Edit_PRange->setObjectName("Edit_PRange");
    Edit_PRange->setToolTip(tr("总公式拟合和平均误差的重现期范围，如 2, 20；留空为全部重现期"));
    // These default bounds go through ParseReturnPeriods and then CheckIntervalBounds each time a
    // fit runs.
    Edit_Intervals = new QLineEdit(QStringLiteral("1, 10, 100"), this);
    Edit_Intervals->setObjectName("Edit_Intervals");
    Edit_Intervals->setToolTip(tr("重现期区间的分界点，如 1, 10, 100 表示 [1, 10) 和 [10, 100]"));
    auto *openRecords = new QPushButton(tr("打开站点记录..."), this);
    openRecords->setObjectName("Button_OpenRecords");
    auto *refit = new QPushButton(tr("重新拟合"), this);
    refit->setObjectName("Button_Fit");

    auto *choices = new QFormLayout;
    choices->addRow(tr("表中数值"), ComboBox_Values);
    choices->addRow(tr("总公式的对数"), ComboBox_Log);
    choices->addRow(tr("重现期范围 (a)"), Edit_PRange);
    choices->addRow(tr("区间分界点 (a)"), Edit_Intervals);
    auto *top = new QHBoxLayout;
    top->addWidget(open);
    top->addWidget(openRecords);
    top->addWidget(Label_Table, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(choices);
    left->addWidget(refit);

    Memo_Formulas = new QPlainTextEdit(this);
    Memo_Formulas->setObjectName("Memo_Formulas");
    Memo_Formulas->setReadOnly(true);
    Memo_Formulas->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The report's columns line up only in a fixed-width font.
    Memo_Formulas->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Grid_Errors = new QTableWidget(this);
    Grid_Errors->setObjectName("Grid_Errors");
    Grid_Errors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid_Errors->verticalHeader()->hide();

    ComboBox_CurveForm = new QComboBox(this);
    ComboBox_CurveForm->setObjectName("ComboBox_CurveForm");
    // This order must match AllFitForms, which drawChart indexes with this combo's current index.
    ComboBox_CurveForm->addItems({tr("总公式"), tr("单一重现期公式"), tr("重现期区间公式")});
    CheckBox_LogAxes = new QCheckBox(tr("对数坐标"), this);
    CheckBox_LogAxes->setObjectName("CheckBox_LogAxes");
    Chart_Fit = new TFitChart(this);
    Chart_Fit->setObjectName("Chart_Fit");
    Chart_Fit->setMinimumSize(480, 360);
    auto *chartChoices = new QHBoxLayout;
    chartChoices->addWidget(new QLabel(tr("曲线"), this));
    chartChoices->addWidget(ComboBox_CurveForm);
    chartChoices->addWidget(CheckBox_LogAxes);
    chartChoices->addStretch(1);

    Button_SaveReport = new QPushButton(tr("保存报告..."), this);
    Button_SaveReport->setObjectName("Button_SaveReport");
    Button_SaveReport->setEnabled(false);
    Button_UseModel = new QPushButton(tr("用作当前雨型"), this);
    Button_UseModel->setObjectName("Button_UseModel");
    Button_UseModel->setEnabled(false);
    auto *close = new QPushButton(tr("关闭"), this);
    close->setObjectName("Button_Close");
    // The box stays hidden until UseRecords finds a measured ratio that passes PeakRatioProblem;
    // OpenTable hides it again.
    CheckBox_MeasuredR = new QCheckBox(this);
    CheckBox_MeasuredR->setObjectName("CheckBox_MeasuredR");
    CheckBox_MeasuredR->setToolTip(tr("用作当前雨型时，雨峰系数取站点记录实测的历时加权 r"));
    CheckBox_MeasuredR->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox_MeasuredR);
    buttons->addStretch(1);
    buttons->addWidget(Button_SaveReport);
    buttons->addWidget(Button_UseModel);
    buttons->addWidget(close);

    auto *leftPane = new QWidget(this);
    auto *leftColumn = new QVBoxLayout(leftPane);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addLayout(left);
    leftColumn->addWidget(Memo_Formulas, 1);
    auto *rightPane = new QWidget(this);
    auto *rightColumn = new QVBoxLayout(rightPane);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addLayout(chartChoices);
    rightColumn->addWidget(Chart_Fit, 3);
    rightColumn->addWidget(Grid_Errors, 2);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(leftPane);
    splitter->addWidget(rightPane);
    // Only the chart pane grows when the dialog is resized; the left pane keeps its share.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({460, 640});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(open, &QPushButton::clicked, this, [this] { askForTable(); });
    connect(openRecords, &QPushButton::clicked, this, [this] { askForRecords(); });
    // A refit calls the stored source again with the current field choices. For a file this
    // rereads it with the kind of values chosen now; for station records it reuses the captured
    // table.
    connect(refit, &QPushButton::clicked, this, [this] {
        if (mTable)
            fit(mTableSource, mSourceName);
    });
    connect(ComboBox_CurveForm, &QComboBox::currentIndexChanged, this, [this] { drawChart(); });
    connect(CheckBox_LogAxes, &QCheckBox::toggled, this, [this] { drawChart(); });
    connect(Button_SaveReport, &QPushButton::clicked, this, [this] { saveReport(); });
    // mChosen is reset whenever the compilation has no total formula, and the dialog closes only
    // when a total is present.
    connect(Button_UseModel, &QPushButton::clicked, this, [this] {
        mChosen = mCompilation ? mCompilation->total : std::nullopt;
        if (mChosen)
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty path means the file dialog was cancelled, so nothing is read.
void TFormFormulaFit::askForTable()
{
    TFileDialogSetup setup;
    setup.title = tr("打开三联表");
    setup.filters = {{tr("CSV文件(*.csv)"), QStringLiteral("*.csv")}, {tr("所有文件(*.*)"), QStringLiteral("*")}};
    const TFileDialogResult chosen = mDesktop.openFile(this, setup);
    if (!chosen.path.isEmpty())
        OpenTable(chosen.path);
}

// The source lambda reads the file on every call, so a refit picks up both the file's current
// contents and the current kind of values.
void TFormFormulaFit::OpenTable(const QString &path)
{
    if (!fit([path](TPitValues values) { return ReadPitTableFile(path.toStdString(), values); }, path))
        return;
    // These resets run only after a successful fit. A refused file leaves any earlier station
    // records, their measured r and the check box as they were.
    ComboBox_Values->setEnabled(true);
    mMeasuredPeakRatio.reset();
    mRecords.reset();
    CheckBox_MeasuredR->hide();
}

// The records dialog is made once and kept as a child, so it keeps its state between openings.
// Only an accepted dialog that holds an analysis leads to UseRecords.
void TFormFormulaFit::askForRecords()
{
    if (!mRecordsDialog)
        mRecordsDialog = new TFormStationRecords(mDesktop, mLanguage, mDecimalSeparator, this);
    if (mRecordsDialog->exec() == QDialog::Accepted && mRecordsDialog->Analysis())
        UseRecords(*mRecordsDialog->Analysis(), mRecordsDialog->RecordsPath());
}

void TFormFormulaFit::UseRecords(const TRecordsAnalysis &analysis, const QString &path)
{
    // The records' table holds intensities whatever the values chosen for a table file.
    const TPitTable table = analysis.pit;
    // The table is copied into the lambda, which ignores the requested kind of values, so the
    // station table is returned unchanged on every refit.
    if (!fit([table](TPitValues) { return table; }, path))
        return;
    // The kind-of-values choice has no effect on a station table, so it is disabled until a file
    // is opened again.
    ComboBox_Values->setEnabled(false);
    // With the settings the records were analysed with, whatever the records dialog shows now.
    mRecords = TCompilationRecords{.station = analysis.station,
                                   .source = QFileInfo(path).fileName().toStdString(),
                                   .sampling = analysis.settings.sampling,
                                   .frequency = analysis.settings.frequency,
                                   .samples = analysis.samples,
                                   .analysis = analysis.frequencies,
                                   .peakRatio = analysis.peakRatio,
                                   .frequencyCharts = {}};
    mMeasuredPeakRatio.reset();
    // The ratio is rounded to 3 decimals before it is checked and offered. For example, 0.3846 ×
    // 1000 = 384.6 rounds to 385, giving 0.385.
    if (analysis.peakRatio)
        mMeasuredPeakRatio = std::round(analysis.peakRatio->weightedR * 1000) / 1000;
    // A rounded ratio for which PeakRatioProblem reports a problem is not offered at all.
    if (mMeasuredPeakRatio && PeakRatioProblem(*mMeasuredPeakRatio))
        mMeasuredPeakRatio.reset();
    // The box is unchecked on each new set of records, so an earlier choice never carries over to
    // other records.
    CheckBox_MeasuredR->setChecked(false);
    CheckBox_MeasuredR->setVisible(mMeasuredPeakRatio.has_value());
    if (mMeasuredPeakRatio)
        CheckBox_MeasuredR->setText(
            tr("采用实测雨峰系数 r = %1").arg(FromUtf8(FormatFixed(*mMeasuredPeakRatio, 3, mDecimalSeparator))));
}

std::optional<double> TFormFormulaFit::ChosenPeakRatio() const
{
    // A value is returned only when a measured ratio exists and the box is checked.
    if (mMeasuredPeakRatio && CheckBox_MeasuredR->isChecked())
        return mMeasuredPeakRatio;
    return std::nullopt;
}

// Errors from either field are thrown as std::invalid_argument with the field's caption in front,
// and fit() reports them through its std::exception handler.
TFitRequest TFormFormulaFit::requestFromFields() const
{
    TFitRequest request;
    request.log = ComboBox_Log->currentIndex() == 1 ? TReturnPeriodLog::Ln : TReturnPeriodLog::Lg;
    const std::string range = Edit_PRange->text().trimmed().toStdString();
    try {
        if (range.empty()) {
            request.span = {.all = true};
        } else {
            const std::vector<double> bounds = ParseReturnPeriods(range, mDecimalSeparator);
            // The range needs exactly two numbers with 0 < A ≤ B, and the negated comparisons also
            // reject NaN. For example, "2, 2" is accepted, while "20, 2" and a single "5" are
            // refused.
            if (bounds.size() != 2 || !(bounds[0] > 0) || !(bounds[1] >= bounds[0]))
                throw std::invalid_argument(tr("重现期范围：'%1'不是两个重现期 A, B（0 < A ≤ B）")
                                                .arg(Edit_PRange->text())
                                                .toStdString());
            request.span = {bounds[0], bounds[1], false};
        }
    } catch (const ConversionError &e) {
        throw std::invalid_argument(tr("重现期范围：%1").arg(FromUtf8(MessageText(e.message(), mLanguage))).toStdString());
    }
    try {
        // Both the parse and the bounds check can raise THyetraError, and either one is reported
        // with the interval caption in front.
        request.intervalBounds = ParseReturnPeriods(Edit_Intervals->text().toStdString(), mDecimalSeparator);
        CheckIntervalBounds(request.intervalBounds);
    } catch (const THyetraError &e) {
        throw std::invalid_argument(tr("区间分界点：%1").arg(FromUtf8(MessageText(e.message(), mLanguage))).toStdString());
    }
    return request;
}

bool TFormFormulaFit::fit(const TTableSource &source, const QString &sourceName)
{
    try {
        // Everything is first built in locals. A throw from the request, the source or
        // CompileFormulas therefore leaves the stored source, table, compilation and request, and
        // the view, as they were.
        const TFitRequest request = requestFromFields();
        const TPitValues values = ComboBox_Values->currentIndex() == 1   ? TPitValues::Q
                                  : ComboBox_Values->currentIndex() == 2 ? TPitValues::Depth
                                                                         : TPitValues::Intensity;
        TPitTable table = source(values);
        TFormulaCompilation compilation = CompileFormulas(table, request);
        // All five members are committed together, after the last step that can fail, so mTable
        // and mCompilation always describe the same fit.
        mTableSource = source;
        mSourceName = sourceName;
        mTable = std::move(table);
        mCompilation = std::move(compilation);
        mRequest = request;
    } catch (const THyetraError &e) {
        showError(FromUtf8(MessageText(e.message(), mLanguage)));
        return false;
    } catch (const std::exception &e) {
        showError(FromUtf8(e.what()));
        return false;
    }
    // showResults runs outside the try block, so an exception it throws is not turned into a false
    // return.
    showResults();
    return true;
}

void TFormFormulaFit::showError(const QString &text) { mDesktop.error(this, text, tr("错误")); }

void TFormFormulaFit::showResults()
{
    Label_Table->setText(QFileInfo(mSourceName).fileName());
    // The report text's CR-LF line breaks are turned into plain LF for the text view.
    Memo_Formulas->setPlainText(FromUtf8(FitReportText(*mTable, mRequest, *mCompilation,
                                                       QFileInfo(mSourceName).fileName().toStdString(), mLanguage))
                                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // The forms side by side: X and U per P, then the means and the verdict.
    const std::vector<TFittedForm> &fitted = mCompilation->fitted;
    const QString names[] = {tr("总公式"), tr("单一重现期公式"), tr("重现期区间公式")};
    QStringList headers{tr("P (a)")};
    for (const TFittedForm &form : fitted) {
        // This indexes by the enum's value, so TFitForm's values must be 0, 1 and 2 in the order
        // of these names.
        const QString name = names[static_cast<int>(form.form)];
        headers << name + QStringLiteral("\nX (mm/min)") << name + QStringLiteral("\nU (%)");
    }
    // The grid has one row per return period, then a mean row and a verdict row; for example, 5
    // periods give 7 rows.
    const std::size_t periodRows = mTable->returnPeriodsYears.size();
    Grid_Errors->clear();
    Grid_Errors->setColumnCount(static_cast<int>(headers.size()));
    Grid_Errors->setRowCount(static_cast<int>(periodRows) + 2);
    Grid_Errors->setHorizontalHeaderLabels(headers);
    const auto cell = [this](std::size_t row, std::size_t column, const QString &text) {
        // QTableWidget takes ownership of each new item, and clear() above deletes the items of
        // the previous fit.
        Grid_Errors->setItem(static_cast<int>(row), static_cast<int>(column), new QTableWidgetItem(text));
    };
    for (std::size_t k = 0; k < periodRows; ++k)
        cell(k, 0, FromUtf8(FormatGeneral(mTable->returnPeriodsYears[k], mDecimalSeparator)));
    cell(periodRows, 0, tr("平均"));
    cell(periodRows + 1, 0, tr("结论"));
    for (std::size_t f = 0; f < fitted.size(); ++f) {
        const TFitAccuracy &accuracy = fitted[f].accuracy;
        // Form f fills two columns, X at 1 + 2f and U next to it. For example, the third form (f =
        // 2) uses columns 5 and 6.
        const std::size_t column = 1 + 2 * f;
        for (const TPeriodAccuracy &row : accuracy.periods) {
            // Each accuracy row is placed on the grid row whose return period equals it exactly.
            const auto at = std::find(mTable->returnPeriodsYears.begin(), mTable->returnPeriodsYears.end(),
                                      row.returnPeriodYears);
            const auto k = static_cast<std::size_t>(at - mTable->returnPeriodsYears.begin());
            cell(k, column, FromUtf8(FormatFixed(row.rmsErrorMmPerMin, 4, mDecimalSeparator)));
            cell(k, column + 1, FromUtf8(FormatFixed(row.relativeErrorPercent, 2, mDecimalSeparator)));
        }
        // A form whose mean covers no periods leaves its mean and verdict cells empty.
        if (accuracy.periodsInMean == 0)
            continue;
        cell(periodRows, column, FromUtf8(FormatFixed(accuracy.meanRmsErrorMmPerMin, 4, mDecimalSeparator)));
        cell(periodRows, column + 1, FromUtf8(FormatFixed(accuracy.meanRelativeErrorPercent, 2, mDecimalSeparator)));
        cell(periodRows + 1, column, accuracy.RmsErrorWithinLimit() ? tr("满足") : tr("不满足"));
        cell(periodRows + 1, column + 1, accuracy.RelativeErrorWithinLimit() ? tr("满足") : tr("不满足"));
    }
    Grid_Errors->resizeColumnsToContents();
    // Use Model becomes enabled only when the compilation includes a total formula; saving a
    // report needs only a successful fit.
    Button_UseModel->setEnabled(mCompilation->total.has_value());
    Button_SaveReport->setEnabled(true);
    drawChart();
}

void TFormFormulaFit::drawChart()
{
    // The axis choice is applied even with no data, so it is already in force when a first table
    // is drawn.
    Chart_Fit->setLogLog(CheckBox_LogAxes->isChecked());
    if (!mTable || !mCompilation) {
        Chart_Fit->clear();
        return;
    }
    // A form that was not fitted gets an empty TFormulaIntensity in place of a fitted curve.
    const TFitForm form = AllFitForms[ComboBox_CurveForm->currentIndex()];
    const bool fitted = std::any_of(mCompilation->fitted.begin(), mCompilation->fitted.end(),
                                    [form](const TFittedForm &f) { return f.form == form; });
    Chart_Fit->setFit(*mTable, fitted ? FittedFormIntensity(*mCompilation, form) : TFormulaIntensity(),
                      mDecimalSeparator);
}

void TFormFormulaFit::saveReport()
{
    if (!mTable || !mCompilation)
        return;
    TFileDialogSetup setup;
    setup.title = tr("保存编制报告");
    setup.filters = {{tr("Word文件(*.docx)"), QStringLiteral("*.docx")}};
    setup.fileName = QFileInfo(mSourceName).completeBaseName() + tr("编制报告") + QStringLiteral(".docx");
    setup.askBeforeOverwrite = true;
    QString path = mDesktop.saveFile(this, setup).path;
    if (path.isEmpty())
        return;
    // The extension is added only when it is missing, matched in any case. For example, "report"
    // becomes "report.docx" while "REPORT.DOCX" is kept.
    if (!path.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive))
        path += QStringLiteral(".docx");
    try {
        TTextOptions text;
        text.language = mLanguage;
        text.decimalSeparator = mDecimalSeparator;
        // The report's picture is of the form it reports, whatever the dialog's chart shows.
        TFitChart fit;
        fit.setFit(*mTable, FittedFormIntensity(*mCompilation, ReportedFitForm(*mCompilation)), mDecimalSeparator);
        TIntensityDurationChart curves;
        curves.setRows(ReportedIntensityRows(*mTable, *mCompilation), text);
        // Frequency pictures are added to a copy, so mRecords itself keeps no pictures between
        // saves.
        std::optional<TCompilationRecords> records = mRecords;
        if (records)
            records->frequencyCharts = FrequencyBookPictures(records->samples, records->analysis);
        TDocxDocument report = CreateNewDoc(CalcBookTemplateBytes(mLanguage));
        // The records pointer refers to the local copy, which stays alive for the whole call.
        BuildCompilationReport(report, {.table = *mTable,
                                        .request = mRequest,
                                        .compilation = *mCompilation,
                                        .source = QFileInfo(mSourceName).fileName().toStdString(),
                                        .text = text,
                                        .fitChart = FitBookPicture(fit),
                                        .intensityChart = IntensityDurationBookPicture(curves),
                                        .records = records ? &*records : nullptr});
        report.SaveAs(path.toStdString());
    } catch (const THyetraError &e) {
        showError(FromUtf8(MessageText(e.message(), mLanguage)));
    } catch (const std::exception &e) {
        showError(FromUtf8(e.what()));
    }
}

} // namespace hyetra
