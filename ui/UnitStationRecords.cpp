/*
 * Builds and runs a dialog that reads a rainfall record file or folder on a worker thread and
 * shows the analysis. The constructor lays out the option fields, result grids and frequency
 * chart, and connects the buttons. OpenRecords checks the fields through settingsFromFields, then
 * starts a QThread that runs AnalyseRecords and posts progress and the final outcome back to the
 * GUI thread. There finishReading deletes the worker and either reports a cancel or an error, or
 * stores the analysis and calls showAnalysis. IsReading tests only whether mWorker is non-null, so
 * setReading must follow each change to mWorker. mCancelRequested is the one flag both threads
 * share.
 */
#include "ui/UnitStationRecords.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "chart/FrequencyChart.h"
#include "core/DesignStorm.h"
#include "core/Numbers.h"
#include "ui/Seams.h"

namespace hyetra {

namespace {

// Reads the bytes as UTF-8, as QString::fromStdString does; every message and formatted number
// from the core code passes through here.
QString FromUtf8(const std::string &text) { return QString::fromStdString(text); }

// Thrown from the reader's progress report to stop a reading that was cancelled.
struct TReadingCancelled {};

// Starting contents of the durations field, in minutes. Its eleven values pass the at-least-three
// check in settingsFromFields.
constexpr const char *DefaultDurations = "5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180";

// Every grid cell is built here and right-aligned so numbers line up; the grid takes ownership
// once setItem is called.
QTableWidgetItem *Cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Replaces the whole grid: clear() drops the old items and header labels, the column count follows
// the headers and the row count follows the rows. A row with fewer strings than headers leaves its
// last cells without an item, and column widths are fitted only after filling.
void FillGrid(QTableWidget *grid, const QStringList &headers, const std::vector<QStringList> &rows)
{
    grid->clear();
    grid->setColumnCount(static_cast<int>(headers.size()));
    grid->setRowCount(static_cast<int>(rows.size()));
    grid->setHorizontalHeaderLabels(headers);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->setItem(static_cast<int>(r), c, Cell(rows[r][c]));
    grid->resizeColumnsToContents();
}

// Grids are read-only, have no row numbers and use a row height of the font height plus 6 pixels.
// The minimum height of Grid_PeakRatio in the constructor is computed from this row height, so it
// has to be set here first.
QTableWidget *NewGrid(const char *name, QWidget *parent)
{
    auto *grid = new QTableWidget(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

} // namespace

// What a reading ends with, handed from the worker to the GUI thread.
struct TFormStationRecords::TOutcome {
    // Set only when AnalyseRecords returned; it stays empty after a cancel or an error.
    std::optional<TRecordsAnalysis> analysis;
    // Message of a failed reading; it stays empty after a cancel, which finishReading recognises
    // by mCancelRequested instead.
    QString error;
};

// Every widget is created as a child of the dialog, so Qt deletes them with it. Button_Analyse,
// Button_Cancel and Button_UsePit start disabled because there is no record, reading or analysis
// yet; after that, setReading decides their state.
TFormStationRecords::TFormStationRecords(TDesktop &desktop, TLanguage language, char decimalSeparator, QWidget *parent)
    : QDialog(parent), mDesktop(desktop), mLanguage(language), mDecimalSeparator(decimalSeparator)
{
    setObjectName(QStringLiteral("FormStationRecords"));
    setWindowTitle(tr("站点记录"));
    resize(1180, 760);

    Button_OpenFile = new QPushButton(tr("打开记录文件..."), this);
    Button_OpenFile->setObjectName(QStringLiteral("Button_OpenFile"));
    Button_OpenFolder = new QPushButton(tr("打开逐年记录文件夹..."), this);
    Button_OpenFolder->setObjectName(QStringLiteral("Button_OpenFolder"));
    Label_Records = new QLabel(this);
    Label_Records->setObjectName(QStringLiteral("Label_Records"));
    Label_Records->setWordWrap(true);

    ComboBox_Step = new QComboBox(this);
    ComboBox_Step->setObjectName(QStringLiteral("ComboBox_Step"));
    // settingsFromFields reads this combo by index: index 1 means a 5-minute step and any other
    // index 1 minute, so the item order matters.
    ComboBox_Step->addItems({QStringLiteral("1 min"), QStringLiteral("5 min")});
    ComboBox_Units = new QComboBox(this);
    ComboBox_Units->setObjectName(QStringLiteral("ComboBox_Units"));
    // Read by index as well: index 1 means tenths of a millimetre, any other index millimetres.
    ComboBox_Units->addItems({QStringLiteral("mm"), QStringLiteral("0.1 mm")});
    Edit_MissingMax = new QLineEdit(QStringLiteral("5"), this);
    Edit_MissingMax->setObjectName(QStringLiteral("Edit_MissingMax"));
    Edit_MissingMax->setToolTip(tr("缺测超过此百分比的年份不参与统计"));
    Edit_Durations = new QLineEdit(QString::fromLatin1(DefaultDurations), this);
    Edit_Durations->setObjectName(QStringLiteral("Edit_Durations"));
    Edit_Durations->setToolTip(tr("逗号分隔的分钟数，时段的整数倍，最长1440"));
    ComboBox_Samples = new QComboBox(this);
    ComboBox_Samples->setObjectName(QStringLiteral("ComboBox_Samples"));
    // Index 1 selects the multiple-samples method and any other index annual maxima, in
    // settingsFromFields.
    ComboBox_Samples->addItems({tr("年最大值法"), tr("年多个样法")});
    SpinBox_PerYear = new QSpinBox(this);
    SpinBox_PerYear->setObjectName(QStringLiteral("SpinBox_PerYear"));
    SpinBox_PerYear->setRange(1, 20);
    // Starts at the default of a default-built TSamplingSettings, so the field and the core
    // settings agree until the user changes it.
    SpinBox_PerYear->setValue(TSamplingSettings{}.samplesPerYear);
    SpinBox_DryGap = new QSpinBox(this);
    SpinBox_DryGap->setObjectName(QStringLiteral("SpinBox_DryGap"));
    SpinBox_DryGap->setRange(1, 1440);
    SpinBox_DryGap->setValue(TSamplingSettings{}.dryGapMin);
    SpinBox_DryGap->setToolTip(tr("无雨超过此时长即分为两场降雨"));
    ComboBox_Distribution = new QComboBox(this);
    ComboBox_Distribution->setObjectName(QStringLiteral("ComboBox_Distribution"));
    // settingsFromFields maps indices 1 to 3 in this order to Pearson III, Gumbel and exponential;
    // index 0 leaves the distribution unset.
    ComboBox_Distribution->addItems({tr("最优（拟合误差最小）"), tr("皮尔逊III型"), tr("耿贝尔"), tr("指数")});
    Button_Analyse = new QPushButton(tr("重新读取"), this);
    Button_Analyse->setObjectName(QStringLiteral("Button_Analyse"));
    Button_Analyse->setEnabled(false);

    ProgressBar_Reading = new QProgressBar(this);
    ProgressBar_Reading->setObjectName(QStringLiteral("ProgressBar_Reading"));
    ProgressBar_Reading->setRange(0, 100);
    ProgressBar_Reading->setValue(0);
    Button_Cancel = new QPushButton(tr("取消"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    Button_Cancel->setEnabled(false);
    Label_Status = new QLabel(this);
    Label_Status->setObjectName(QStringLiteral("Label_Status"));

    Label_Summary = new QLabel(this);
    Label_Summary->setObjectName(QStringLiteral("Label_Summary"));
    Label_Summary->setWordWrap(true);
    Grid_Years = NewGrid("Grid_Years", this);
    Grid_PeakRatio = NewGrid("Grid_PeakRatio", this);
    // Room for the three durations, the weighted mean and the header without scrolling.
    Grid_PeakRatio->setMinimumHeight(6 * Grid_PeakRatio->verticalHeader()->defaultSectionSize() + 8);

    ComboBox_Duration = new QComboBox(this);
    ComboBox_Duration->setObjectName(QStringLiteral("ComboBox_Duration"));
    ComboBox_Duration->setMinimumContentsLength(8);
    Label_Curve = new QLabel(this);
    Label_Curve->setObjectName(QStringLiteral("Label_Curve"));
    Chart_Frequency = new TFrequencyChart(this);
    Chart_Frequency->setObjectName(QStringLiteral("Chart_Frequency"));
    Chart_Frequency->setMinimumSize(520, 340);
    Grid_Pit = NewGrid("Grid_Pit", this);

    Button_UsePit = new QPushButton(tr("用于公式编制"), this);
    Button_UsePit->setObjectName(QStringLiteral("Button_UsePit"));
    Button_UsePit->setEnabled(false);
    auto *close = new QPushButton(tr("关闭"), this);
    close->setObjectName(QStringLiteral("Button_Close"));

    auto *openRow = new QHBoxLayout;
    openRow->addWidget(Button_OpenFile);
    openRow->addWidget(Button_OpenFolder);
    openRow->addStretch(1);
    auto *options = new QFormLayout;
    options->addRow(tr("时段"), ComboBox_Step);
    options->addRow(tr("单位"), ComboBox_Units);
    options->addRow(tr("缺测上限 (%)"), Edit_MissingMax);
    options->addRow(tr("历时 (min)"), Edit_Durations);
    options->addRow(tr("取样方法"), ComboBox_Samples);
    options->addRow(tr("每年样本数 k"), SpinBox_PerYear);
    options->addRow(tr("场次间隔 (min)"), SpinBox_DryGap);
    options->addRow(tr("线型"), ComboBox_Distribution);
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(Button_Analyse);
    progressRow->addWidget(ProgressBar_Reading, 1);
    progressRow->addWidget(Button_Cancel);

    auto *leftPane = new QWidget(this);
    auto *left = new QVBoxLayout(leftPane);
    left->setContentsMargins(0, 0, 0, 0);
    left->addLayout(openRow);
    left->addWidget(Label_Records);
    left->addLayout(options);
    left->addLayout(progressRow);
    left->addWidget(Label_Status);
    left->addWidget(Label_Summary);
    left->addWidget(Grid_Years, 3);
    left->addWidget(new QLabel(tr("实测雨峰系数 r"), this));
    left->addWidget(Grid_PeakRatio, 2);

    auto *curveRow = new QHBoxLayout;
    curveRow->addWidget(new QLabel(tr("历时"), this));
    curveRow->addWidget(ComboBox_Duration);
    curveRow->addWidget(Label_Curve, 1);
    auto *rightPane = new QWidget(this);
    auto *right = new QVBoxLayout(rightPane);
    right->setContentsMargins(0, 0, 0, 0);
    right->addLayout(curveRow);
    right->addWidget(Chart_Frequency, 3);
    right->addWidget(new QLabel(tr("三联表 i (mm/min)"), this));
    right->addWidget(Grid_Pit, 2);

    // Extra width goes to the right pane when the dialog grows; the starting sizes 430 and 750 add
    // up to the dialog's width of 1180.
    auto *splitter = new QSplitter(this);
    splitter->addWidget(leftPane);
    splitter->addWidget(rightPane);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({430, 750});
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_UsePit);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(Button_OpenFile, &QPushButton::clicked, this, [this] { askForFile(); });
    connect(Button_OpenFolder, &QPushButton::clicked, this, [this] { askForFolder(); });
    // Re-reads mRecordsPath, the path of the analysis shown, so changed options can be applied
    // without choosing the file again. The path is empty until a reading has succeeded.
    connect(Button_Analyse, &QPushButton::clicked, this, [this] {
        if (!mRecordsPath.isEmpty())
            OpenRecords(mRecordsPath);
    });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { CancelReading(); });
    // Each change of the chosen duration redraws the chart; showAnalysis blocks this signal while
    // it refills the list.
    connect(ComboBox_Duration, &QComboBox::currentIndexChanged, this, [this] { showCurve(); });
    // Accepting hands the shown analysis to the caller through Analysis(). It is refused while a
    // reading runs, because finishReading could still replace mAnalysis.
    connect(Button_UsePit, &QPushButton::clicked, this, [this] {
        if (mAnalysis && !IsReading())
            accept();
    });
    // Goes to the overridden reject, which asks a running reading to stop first.
    connect(close, &QPushButton::clicked, this, &TFormStationRecords::reject);
}

// Stops a reading still under way before the members are destroyed. The flag makes the worker's
// next progress report throw, and wait() blocks until the thread has ended, so the thread is gone
// before mCancelRequested and the widgets are.
TFormStationRecords::~TFormStationRecords()
{
    if (mWorker) {
        mCancelRequested = true;
        mWorker->wait();
        delete mWorker;
    }
}

void TFormStationRecords::askForFile()
{
    TFileDialogSetup setup;
    setup.title = tr("打开站点降雨记录");
    setup.filters = {{tr("降雨记录(*.csv *.txt *.dat)"), QStringLiteral("*.csv *.txt *.dat")},
                     {tr("所有文件(*.*)"), QStringLiteral("*")}};
    const TFileDialogResult chosen = mDesktop.openFile(this, setup);
    // An empty path means the file dialog was dismissed, and then nothing is read.
    if (!chosen.path.isEmpty())
        OpenRecords(chosen.path);
}

void TFormStationRecords::askForFolder()
{
    TFileDialogSetup setup;
    setup.title = tr("打开逐年降雨记录所在的文件夹");
    const TFileDialogResult chosen = mDesktop.openFolder(this, setup);
    // As for a file: an empty result starts no reading.
    if (!chosen.path.isEmpty())
        OpenRecords(chosen.path);
}

// Reads every option field into a TRecordsSettings. At the first field it refuses, it throws
// std::invalid_argument with a message for the error box. OpenRecords catches this before any
// thread is started.
TRecordsSettings TFormStationRecords::settingsFromFields() const
{
    TRecordsSettings settings;
    settings.read.stepMin = ComboBox_Step->currentIndex() == 1 ? 5 : 1;
    settings.read.unit = ComboBox_Units->currentIndex() == 1 ? TRecordUnit::TenthMm : TRecordUnit::Mm;
    double missing = 0;
    // A parse failure is thrown again with the field's label in front and the core message in the
    // dialog's language.
    try {
        missing = ParseFloat(Edit_MissingMax->text().trimmed().toStdString(), mDecimalSeparator);
    } catch (const ConversionError &e) {
        throw std::invalid_argument(tr("缺测上限：%1").arg(FromUtf8(MessageText(e.message(), mLanguage))).toStdString());
    }
    // Written as a negation so that a NaN, which fails both comparisons, is refused as well.
    if (!(missing >= 0 && missing <= 100))
        throw std::invalid_argument(tr("缺测上限：'%1'不在0到100之间").arg(Edit_MissingMax->text()).toStdString());
    settings.sampling.missingLimitPercent = missing;
    std::vector<double> durations;
    try {
        // The durations field is split by the same parser as a list of return periods. It gives
        // doubles, which the loop below checks for whole minutes.
        durations = ParseReturnPeriods(Edit_Durations->text().toStdString(), mDecimalSeparator);
    } catch (const ConversionError &e) {
        throw std::invalid_argument(tr("历时：%1").arg(FromUtf8(MessageText(e.message(), mLanguage))).toStdString());
    }
    settings.sampling.durationsMin.clear();
    for (const double duration : durations) {
        const QString shown = FromUtf8(FormatGeneral(duration, mDecimalSeparator));
        // Each value must be a whole number of minutes from 1 to 1440: '7.5' fails the floor test
        // and '0' the lower bound. The message shows the value formatted with the dialog's decimal
        // separator.
        if (duration != std::floor(duration) || duration <= 0 || duration > 1440)
            throw std::invalid_argument(tr("历时：%1不是1到1440之间的整分钟数").arg(shown).toStdString());
        // Compared with the minutes kept so far, so with '5, 10, 5' the second 5 is refused.
        for (const int earlier : settings.sampling.durationsMin)
            if (earlier == duration)
                throw std::invalid_argument(tr("历时：%1min重复").arg(shown).toStdString());
        settings.sampling.durationsMin.push_back(static_cast<int>(duration));
    }
    // The P–i–t table needs at least three durations, so '5, 10' is refused here even though each
    // value is valid.
    if (settings.sampling.durationsMin.size() < 3)
        throw std::invalid_argument(tr("历时：三联表至少需要3个历时").toStdString());
    settings.sampling.method =
        ComboBox_Samples->currentIndex() == 1 ? TSamplingMethod::MultipleSamples : TSamplingMethod::AnnualMaxima;
    settings.sampling.samplesPerYear = SpinBox_PerYear->value();
    settings.sampling.dryGapMin = SpinBox_DryGap->value();
    const int distribution = ComboBox_Distribution->currentIndex();
    // Index 0 leaves the distribution as nullopt, the first combo entry, which is labelled as the
    // curve with the smallest fit error.
    settings.frequency.distribution = distribution == 1   ? std::optional(TDistribution::PearsonIII)
                                      : distribution == 2 ? std::optional(TDistribution::Gumbel)
                                      : distribution == 3 ? std::optional(TDistribution::Exponential)
                                                          : std::nullopt;
    // The core makes a last check of the assembled settings; its message is shown under the
    // durations label.
    if (const auto problem = RecordsSettingsProblem(settings))
        throw std::invalid_argument(tr("历时：%1").arg(FromUtf8(MessageText(*problem, mLanguage))).toStdString());
    return settings;
}

// Returns at once while a reading runs, because mWorker holds only one thread. A field error is
// shown and leaves the shown analysis and mRecordsPath unchanged.
void TFormStationRecords::OpenRecords(const QString &path)
{
    if (IsReading())
        return;
    TRecordsSettings settings;
    try {
        settings = settingsFromFields();
    } catch (const std::exception &e) {
        showError(FromUtf8(e.what()));
        return;
    }
    // Kept apart from mRecordsPath until the reading succeeds, so a failed or cancelled reading
    // leaves the shown path as it was.
    mReadingPath = path;
    // Cleared before the thread starts, so a cancel left over from an earlier reading cannot stop
    // this one.
    mCancelRequested = false;
    const std::string file = path.toStdString();
    // The worker captures the file name and settings by value and never reads the widgets from its
    // own thread. It uses this only for the atomic flag, mLanguage and posting calls back.
    mWorker = QThread::create([this, file, settings] {
        // Held in a shared_ptr so the queued call to finishReading can carry the outcome out of
        // the worker's scope.
        auto outcome = std::make_shared<TOutcome>();
        int lastPercent = -1;
        // Each progress report first checks the cancel flag and throws TReadingCancelled, which
        // unwinds AnalyseRecords to the catch below. A percentage is posted only when it changes:
        // done 250 of total 1000 gives 25, and a total of 0 counts as 100.
        const TReadProgress progress = [this, &lastPercent](std::uint64_t done, std::uint64_t total) {
            if (mCancelRequested)
                throw TReadingCancelled{};
            const int percent = total ? static_cast<int>(100 * done / total) : 100;
            if (percent != lastPercent) {
                lastPercent = percent;
                // The progress bar may only be touched on the GUI thread, so the value is sent as
                // a queued call to this dialog.
                QMetaObject::invokeMethod(this, [this, percent] { ProgressBar_Reading->setValue(percent); },
                                          Qt::QueuedConnection);
            }
        };
        // A cancel leaves both the analysis and the error empty. Core errors are turned into text
        // in the dialog's language; other exceptions keep their own text.
        try {
            outcome->analysis = AnalyseRecords(file, settings, progress);
        } catch (const TReadingCancelled &) {
        } catch (const THyetraError &e) {
            outcome->error = FromUtf8(MessageText(e.message(), mLanguage));
        } catch (const std::exception &e) {
            outcome->error = FromUtf8(e.what());
        }
        // Posted last, once the outcome is complete; finishReading then runs on the GUI thread and
        // waits for this thread to end.
        QMetaObject::invokeMethod(this, [this, outcome] { finishReading(outcome); }, Qt::QueuedConnection);
    });
    // Runs after mWorker is set, so IsReading is already true; the open buttons are disabled and
    // Cancel enabled before the thread can report anything.
    setReading(true);
    ProgressBar_Reading->setValue(0);
    Label_Status->setText(tr("正在读取 %1 ...").arg(QFileInfo(path).fileName()));
    mWorker->start();
}

// Only sets the flag: the worker stops at its next progress report, and finishReading then reports
// the cancel. With no reading under way it does nothing.
void TFormStationRecords::CancelReading()
{
    if (IsReading())
        mCancelRequested = true;
}

// Runs on the GUI thread from the worker's last queued call. wait() is needed because the thread
// may still be returning from its function; only after that may it be deleted. Clearing mWorker
// first makes IsReading false for setReading and for any slot of analysisEnded.
void TFormStationRecords::finishReading(const std::shared_ptr<TOutcome> &outcome)
{
    mWorker->wait();
    delete mWorker;
    mWorker = nullptr;
    setReading(false);
    // A cancel wins even over a reading that got to its end first.
    if (mCancelRequested) {
        Label_Status->setText(tr("已取消读取"));
    } else if (!outcome->analysis) {
        Label_Status->setText(tr("读取失败"));
        showError(outcome->error);
    } else {
        // Only a successful reading replaces the analysis and its path; errors and cancels leave
        // the earlier results on screen.
        mAnalysis = std::move(outcome->analysis);
        mRecordsPath = mReadingPath;
        Label_Status->clear();
        showAnalysis();
    }
    // Emitted in all three cases, once the dialog's state is final.
    emit analysisEnded();
}

// Re-reading needs a path from an earlier successful reading, use needs an analysis, and Cancel is
// enabled only during a reading.
void TFormStationRecords::setReading(bool reading)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{Button_OpenFile, Button_OpenFolder})
        widget->setEnabled(!reading);
    Button_Analyse->setEnabled(!reading && !mRecordsPath.isEmpty());
    Button_UsePit->setEnabled(!reading && mAnalysis.has_value());
    Button_Cancel->setEnabled(reading);
}

// Closing asks a running reading to stop; the destructor is where the thread is waited for.
void TFormStationRecords::reject()
{
    CancelReading();
    QDialog::reject();
}

void TFormStationRecords::showError(const QString &text) { mDesktop.error(this, text, tr("错误")); }

// Fills every view from mAnalysis, which must hold a value; only finishReading calls it, after a
// successful reading.
void TFormStationRecords::showAnalysis()
{
    const TRecordsAnalysis &analysis = *mAnalysis;
    const TRecordSamples &samples = analysis.samples;
    const auto number = [this](double value, int decimals) {
        return FromUtf8(FormatFixed(value, decimals, mDecimalSeparator));
    };
    Label_Records->setText(QDir::toNativeSeparators(mRecordsPath));

    QStringList leftOut;
    std::vector<QStringList> yearRows;
    // One row per year, with the missing share to two decimals; years not used are also collected
    // for the summary line.
    for (const TYearCoverage &year : samples.years) {
        yearRows.push_back({QString::number(year.year), QString::number(year.missingMinutes),
                            number(year.missingPercent, 2), year.used ? tr("是") : tr("否")});
        if (!year.used)
            leftOut << QString::number(year.year);
    }
    FillGrid(Grid_Years, {tr("年份"), tr("缺测 (min)"), tr("缺测 (%)"), tr("采用")}, yearRows);
    // Rows of years left out of the statistics get a light red background. The row index matches
    // samples.years because FillGrid made one row per year, in order.
    for (int row = 0; row < Grid_Years->rowCount(); ++row)
        if (!samples.years[static_cast<std::size_t>(row)].used)
            for (int column = 0; column < Grid_Years->columnCount(); ++column)
                Grid_Years->item(row, column)->setBackground(QColor(255, 224, 224));

    const QString method = samples.method == TSamplingMethod::AnnualMaxima ? tr("年最大值法") : tr("年多个样法");
    // The year span comes from the first and last entries of samples.years.
    QString summary = tr("站点 %1，%2–%3年，采用%4年；%5，线型：%6")
                          .arg(FromUtf8(analysis.station))
                          .arg(samples.years.front().year)
                          .arg(samples.years.back().year)
                          .arg(samples.yearsUsed)
                          .arg(method)
                          .arg(distributionName(analysis.frequencies.distribution));
    // The second line lists the years left out, joined by the translated list separator, or says
    // every year was used.
    summary += QStringLiteral("\n") + (leftOut.isEmpty() ? tr("各年缺测均未超过上限，全部采用")
                                                         : tr("缺测超过上限而未采用的年份：%1").arg(leftOut.join(tr("、"))));
    Label_Summary->setText(summary);

    std::vector<QStringList> ratioRows;
    // One row per duration plus a weighted row. If only a problem is known, a single row holds its
    // message; with neither, the grid stays empty below its headers.
    if (analysis.peakRatio) {
        for (const TDurationPeakRatio &d : analysis.peakRatio->durations)
            ratioRows.push_back({QString::number(d.durationMin), QString::number(d.storms), number(d.r, 3)});
        ratioRows.push_back({tr("历时加权"), QString(), number(analysis.peakRatio->weightedR, 3)});
    } else if (analysis.peakRatioProblem) {
        ratioRows.push_back({FromUtf8(MessageText(*analysis.peakRatioProblem, mLanguage)), QString(), QString()});
    }
    FillGrid(Grid_PeakRatio, {tr("历时 (min)"), tr("场次"), QStringLiteral("r")}, ratioRows);

    const TPitTable &pit = analysis.pit;
    // Header is the return period column followed by one column per duration; each row holds one
    // return period and its intensities.
    QStringList pitHeaders{tr("P (a)")};
    for (const double duration : pit.durationsMin)
        pitHeaders << FromUtf8(FormatGeneral(duration, mDecimalSeparator));
    std::vector<QStringList> pitRows;
    for (std::size_t k = 0; k < pit.returnPeriodsYears.size(); ++k) {
        QStringList row{FromUtf8(FormatGeneral(pit.returnPeriodsYears[k], mDecimalSeparator))};
        for (const double i : pit.intensityMmPerMin[k])
            row << FromUtf8(FormatGeneral(i, mDecimalSeparator));
        pitRows.push_back(row);
    }
    FillGrid(Grid_Pit, pitHeaders, pitRows);

    // Blocks the duration combo's signals while it is refilled, so clear() and addItem() do not
    // call showCurve with a half-built list; showCurve is called once at the end instead.
    const QSignalBlocker quiet(ComboBox_Duration);
    // Keeps the duration shown before if the new analysis still has it: with 60 min selected and
    // 60 among the new durations, that item is chosen again, otherwise the first. An empty combo
    // gives 0 here, which is not found, so index 0 is used.
    const int shownDuration = ComboBox_Duration->currentData().toInt();
    ComboBox_Duration->clear();
    for (const int duration : analysis.frequencies.durationsMin)
        ComboBox_Duration->addItem(QStringLiteral("%1 min").arg(duration), duration);
    const int again = ComboBox_Duration->findData(shownDuration);
    ComboBox_Duration->setCurrentIndex(again >= 0 ? again : 0);
    showCurve();
    // Called again because finishReading called setReading while mAnalysis and mRecordsPath still
    // held the previous state, which may have left Button_Analyse and Button_UsePit disabled.
    setReading(false);
}

// The combo index is also the position in the frequency results, because showAnalysis adds one
// item per entry of frequencies.durationsMin, in order. Returns early with no analysis, or with an
// empty combo, where the index is -1.
void TFormStationRecords::showCurve()
{
    const int index = ComboBox_Duration->currentIndex();
    if (!mAnalysis || index < 0)
        return;
    const auto d = static_cast<std::size_t>(index);
    Chart_Frequency->setDuration(mAnalysis->samples, mAnalysis->frequencies, d);
    Label_Curve->setText(curveText(ChosenCurve(mAnalysis->frequencies, d)));
}

// Gives an empty string for any value outside the three cases.
QString TFormStationRecords::distributionName(TDistribution distribution) const
{
    switch (distribution) {
    case TDistribution::PearsonIII: return tr("皮尔逊III型");
    case TDistribution::Gumbel: return tr("耿贝尔");
    case TDistribution::Exponential: return tr("指数");
    }
    return {};
}

// Pearson III curves are described by mean, Cv and Cs, the other distributions by location and
// scale; the root-mean-square error of the fit is added in every case.
QString TFormStationRecords::curveText(const TFrequencyCurve &curve) const
{
    const auto number = [this](double value, int decimals) {
        return FromUtf8(FormatFixed(value, decimals, mDecimalSeparator));
    };
    const QString shape = curve.distribution == TDistribution::PearsonIII
                              ? tr("均值 %1 mm，Cv = %2，Cs = %3").arg(number(curve.mean, 2), number(curve.cv, 3), number(curve.cs, 3))
                              : tr("位置 %1 mm，尺度 %2 mm").arg(number(curve.location, 2), number(curve.scale, 2));
    return tr("%1：%2；均方根误差 %3 mm").arg(distributionName(curve.distribution), shape, number(curve.rmsErrorMm, 2));
}

} // namespace hyetra
