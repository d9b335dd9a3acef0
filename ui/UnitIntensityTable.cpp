/*
 * Builds the intensity table dialog in its constructor: a durations combo box with two presets, a
 * return-periods field, an axis check box, the chart, and the book, export and close controls.
 * Editing either field, picking a preset or exporting goes through refresh. Refresh parses both
 * fields, reports the first bad one, and rebuilds the rows and chart only when the parsed lists
 * differ from the last accepted ones. mChoice holds the last accepted lists and the axis choice,
 * and mRows holds the rows computed from them. bookChoice hands mChoice out only while rows exist.
 */
#include "ui/UnitIntensityTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart/IntensityDurationChart.h"
#include "core/DesignStorm.h"
#include "core/FormulaLimits.h"
#include "core/Messages.h"
#include "ui/Seams.h"

namespace hyetra {

TFormIntensityTable::TFormIntensityTable(TFormulaIntensity formula, const std::vector<double> &returnPeriods,
                                         const TTextOptions &text, TDesktop &desktop,
                                         std::function<void(const std::string &)> saveCsv,
                                         const std::optional<TIntensityTableChoice> &inBook, QWidget *parent)
    : QDialog(parent), mFormula(std::move(formula)), mText(text), mDesktop(desktop), mSaveCsv(std::move(saveCsv))
{
    setObjectName(QStringLiteral("FormIntensityTable"));
    setWindowTitle(tr("暴雨强度查算表"));

    ComboBox_Durations = new QComboBox(this);
    ComboBox_Durations->setObjectName(QStringLiteral("ComboBox_Durations"));
    ComboBox_Durations->setEditable(true);
    ComboBox_Durations->addItems({QString::fromLatin1(DefaultTableDurations), QString::fromLatin1(StandardTableDurations)});
    ComboBox_Durations->setToolTip(tr("逗号分隔的分钟数（如5,10,15），或 起:止:步长（如1:180:1）"));
    ComboBox_Durations->setMinimumContentsLength(28);
    Edit_ReturnPeriods = new QLineEdit(this);
    Edit_ReturnPeriods->setObjectName(QStringLiteral("Edit_ReturnPeriods"));
    // The caller's return periods are the default, written with the user's decimal separator so
    // that ParseReturnPeriods can read them back.
    Edit_ReturnPeriods->setText(QString::fromStdString(ReturnPeriodsText(returnPeriods, text.decimalSeparator)));
    CheckBox_LogLog = new QCheckBox(tr("对数坐标"), this);
    CheckBox_LogLog->setObjectName(QStringLiteral("CheckBox_LogLog"));
    // A choice already in the book overrides both defaults and the axis box, so the dialog reopens
    // as it was when it was added.
    if (inBook) {
        ComboBox_Durations->setEditText(QString::fromStdString(ReturnPeriodsText(inBook->durations, text.decimalSeparator)));
        Edit_ReturnPeriods->setText(QString::fromStdString(ReturnPeriodsText(inBook->returnPeriods, text.decimalSeparator)));
        CheckBox_LogLog->setChecked(inBook->logLog);
    }

    Chart = new TIntensityDurationChart(this);
    Chart->setMinimumSize(560, 360);

    CheckBox_InBook = new QCheckBox(tr("加入计算书"), this);
    CheckBox_InBook->setObjectName(QStringLiteral("CheckBox_InBook"));
    CheckBox_InBook->setToolTip(tr("输出结果时，计算书末尾加上这张查算表和强度–历时曲线"));
    // The box starts checked exactly when the book already carries a choice, so closing without
    // touching it keeps the table in the book.
    CheckBox_InBook->setChecked(inBook.has_value());
    Button_Export = new QPushButton(tr("导出CSV..."), this);
    Button_Export->setObjectName(QStringLiteral("Button_Export"));
    Button_Close = new QPushButton(tr("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("历时(min)："), this), 0, 0);
    fields->addWidget(ComboBox_Durations, 0, 1);
    fields->addWidget(new QLabel(tr("重现期(年)："), this), 1, 0);
    fields->addWidget(Edit_ReturnPeriods, 1, 1);
    fields->addWidget(CheckBox_LogLog, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox_InBook);
    buttons->addStretch();
    buttons->addWidget(Button_Export);
    buttons->addWidget(Button_Close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Chart, 1);
    layout->addLayout(buttons);

    // Typing in the editable combo triggers refresh on editingFinished, and picking a preset
    // triggers it on activated. When both fire for the same text, refresh's equality check makes
    // the second call return early.
    connect(ComboBox_Durations->lineEdit(), &QLineEdit::editingFinished, this, [this] { refresh(); });
    connect(ComboBox_Durations, &QComboBox::activated, this, [this] { refresh(); });
    connect(Edit_ReturnPeriods, &QLineEdit::editingFinished, this, [this] { refresh(); });
    // Changing the axes only redraws the chart and never recomputes rows. This is why refresh
    // leaves logLog out of its comparison.
    connect(CheckBox_LogLog, &QCheckBox::toggled, this, [this](bool logLog) {
        mChoice.logLog = logLog;
        Chart->setLogLog(logLog);
    });
    // Export first refreshes, so the CSV matches the text now in the fields. A bad field shows its
    // error and nothing is saved.
    connect(Button_Export, &QPushButton::clicked, this, [this] {
        if (refresh())
            mSaveCsv(IntensityTableCsvText(mRows, mText));
    });
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::accept);
    // setChecked above ran before the toggled connection existed, so the chart and mChoice.logLog
    // are set here by hand.
    Chart->setLogLog(CheckBox_LogLog->isChecked());
    mChoice.logLog = CheckBox_LogLog->isChecked();
    refresh();
}

bool TFormIntensityTable::refresh()
{
    // Reports a parse or compute error, prefixed with the field's caption and written in the
    // chosen language. It then puts focus back on the offending widget and returns false, so
    // callers stop.
    const auto refuse = [this](const QString &field, const THyetraError &e, QWidget *focus) {
        mDesktop.error(this, field + QString::fromStdString(MessageText(e.message(), mText.language)), tr("错误"));
        focus->setFocus();
        return false;
    };
    // Starting from a copy of mChoice carries logLog over, because the fields hold only the two
    // lists.
    TIntensityTableChoice read = mChoice;
    try {
        read.durations = ParseDurations(ComboBox_Durations->currentText().toStdString(), mText.decimalSeparator);
    } catch (const THyetraError &e) {
        return refuse(tr("历时："), e, ComboBox_Durations);
    }
    try {
        read.returnPeriods = ParseReturnPeriods(Edit_ReturnPeriods->text().toStdString(), mText.decimalSeparator);
        // A list that parses but is unusable is turned into the same exception, so that it is
        // reported under the return-period caption.
        if (const auto problem = ReturnPeriodsProblem(read.returnPeriods))
            throw THyetraError(*problem);
    } catch (const THyetraError &e) {
        return refuse(tr("重现期："), e, Edit_ReturnPeriods);
    }
    // The rows are recomputed only when the parsed lists changed. An empty mRows forces the first
    // computation even if the lists equal the default-constructed ones.
    if (read.durations == mChoice.durations && read.returnPeriods == mChoice.returnPeriods && !mRows.empty())
        return true;
    try {
        mRows = IntensityTableRows(mFormula, read.returnPeriods, read.durations);
    } catch (const THyetraError &e) {
        // A failure while computing the table has no single field to blame, so no caption is shown
        // and focus goes to the return periods.
        return refuse(QString(), e, Edit_ReturnPeriods);
    }
    // mChoice is updated only after the rows are built. On any error the previous lists, rows and
    // chart stay together unchanged.
    mChoice = read;
    Chart->setRows(mRows, mText);
    return true;
}

// Book content comes from the last accepted choice, not from the field text. With no rows ever
// computed, nothing is offered even when the box is checked.
std::optional<TIntensityTableChoice> TFormIntensityTable::bookChoice() const
{
    if (!CheckBox_InBook->isChecked() || mRows.empty())
        return std::nullopt;
    return mChoice;
}

} // namespace hyetra
