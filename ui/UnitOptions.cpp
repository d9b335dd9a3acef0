/*
 * Builds the options dialog with fixed pixel geometry sized for the Chinese captions; fitCaptions
 * then widens it where translated captions need more room. Every control's change signal reaches
 * CheckBox_ShowLabel_PClick, which calls ApplyOptions. ApplyOptions copies all controls into the
 * referenced TOptions and runs the main-window callback. FormCreate fills the controls from the
 * options while Bool_IsCreatingForm is set, so the signals that filling fires are ignored. For
 * this to work, every widget must exist before fitCaptions, and the connections must precede
 * FormCreate. OK and Cancel only accept or reject the dialog.
 */
#include "ui/UnitOptions.h"
#include "chart/InterfaceFont.h"
#include "chart/InterfaceLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <utility>

namespace hyetra {

namespace {

// The client size matches the fixed layout below. For example, 8 + 12 + 70 + 159 + 7 = 256 is the
// width the caption-list row needs at its default label width.
constexpr int ClientWidth = 256;
constexpr int ClientHeight = 341;
constexpr int CheckBoxLeft = 12;
constexpr int CheckBoxTop = 20;
// Check box rows step down by 21 pixels from a top of 20. Row 4 sits at 20 + 4·21 = 104 and ends
// at 121, inside the 128-pixel groups.
constexpr int CheckBoxPitch = 21;
constexpr int CheckBoxHeight = 17;
constexpr int CaptionGap = 6;

// Creates a check box inside a group at the given row. Its width is the group's width less a
// 12-pixel left margin and a 4-pixel right margin, for example 121 − 12 − 4 = 105.
QCheckBox *OptionCheckBox(QGroupBox *group, const char *name, const QString &caption, int row)
{
    auto *box = new QCheckBox(caption, group);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(CheckBoxLeft, CheckBoxTop + row * CheckBoxPitch, group->width() - CheckBoxLeft - 4,
                     CheckBoxHeight);
    return box;
}

} // namespace

// Only the title and close-button hints are given, together with the fixed-size hint. The dialog
// also keeps the options by reference, so every later change goes straight into the caller's
// object.
TFormOptions::TFormOptions(TOptions &options, std::function<void()> applyToMainWindow, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , Options_(options)
    , ApplyToMainWindow_(std::move(applyToMainWindow))
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(tr("设置"));
    setFont(SongFont(12));
    // Fixed size, so the widget geometry below never moves unless fitCaptions widens the dialog.
    setFixedSize(ClientWidth, ClientHeight);

    GroupBox_ShowLabel = new QGroupBox(tr("显示标签"), this);
    GroupBox_ShowLabel->setObjectName(QStringLiteral("GroupBox_ShowLabel"));
    GroupBox_ShowLabel->setGeometry(8, 8, 121, 128);
    CheckBox_ShowLabel_P = OptionCheckBox(GroupBox_ShowLabel, "CheckBox_ShowLabel_P", tr("重现期(P)"), 0);
    CheckBox_ShowLabel_T = OptionCheckBox(GroupBox_ShowLabel, "CheckBox_ShowLabel_T", tr("暴雨历时(T)"), 1);
    CheckBox_ShowLabel_R = OptionCheckBox(GroupBox_ShowLabel, "CheckBox_ShowLabel_R", tr("峰值比例(R)"), 2);
    CheckBox_ShowLabel_Overall_Rainfall = OptionCheckBox(GroupBox_ShowLabel, "CheckBox_ShowLabel_Overall_Rainfall",
                                                         tr("总降雨量(H)"), 3);
    CheckBox_ShowLabel_Average_Rainfall_Intensity = OptionCheckBox(
        GroupBox_ShowLabel, "CheckBox_ShowLabel_Average_Rainfall_Intensity", tr("平均雨强(i)"), 4);

    GroupBox_ShowAxis = new QGroupBox(tr("显示曲线"), this);
    GroupBox_ShowAxis->setObjectName(QStringLiteral("GroupBox_ShowAxis"));
    GroupBox_ShowAxis->setGeometry(135, 8, 114, 128);
    CheckBox_ShowAxis_Overall_Rainfall = OptionCheckBox(GroupBox_ShowAxis, "CheckBox_ShowAxis_Overall_Rainfall",
                                                        tr("降雨总量(H)"), 0);
    CheckBox_ShowAxis_Rainfall_Intensity = OptionCheckBox(GroupBox_ShowAxis, "CheckBox_ShowAxis_Rainfall_Intensity",
                                                          tr("降雨强度(I)"), 1);

    GroupBox_Precision = new QGroupBox(tr("精度"), this);
    GroupBox_Precision->setObjectName(QStringLiteral("GroupBox_Precision"));
    GroupBox_Precision->setGeometry(8, 139, 161, 67);
    Label_Precision = new QLabel(tr("显示小数位数："), GroupBox_Precision);
    Label_Precision->setObjectName(QStringLiteral("Label_Precision"));
    Label_Precision->setGeometry(CheckBoxLeft, 20, 86, 20);
    SpinEdit_Precision = new QSpinBox(GroupBox_Precision);
    SpinEdit_Precision->setObjectName(QStringLiteral("SpinEdit_Precision"));
    // The bounds are read back by ApplyOptions for clamping, so changing them here also changes
    // what is stored.
    SpinEdit_Precision->setRange(1, 99);
    SpinEdit_Precision->setGeometry(98, 19, 54, 21);
    // OptionCheckBox would put it at row 0, on top of the label and spin box, so it is moved down
    // to 44 below them.
    CheckBox_CalcByShow = OptionCheckBox(GroupBox_Precision, "CheckBox_CalcByShow", tr("按显示精度计算"), 0);
    CheckBox_CalcByShow->move(CheckBoxLeft, 44);
    CheckBox_CalcByShow->setToolTip(tr("按显示的数值计算，会降低计算精度"));

    Label_IntensityUnit = new QLabel(tr("强度单位："), this);
    Label_IntensityUnit->setObjectName(QStringLiteral("Label_IntensityUnit"));
    Label_IntensityUnit->setGeometry(8 + CheckBoxLeft, 213, 70, 22);
    ComboBox_IntensityUnit = new QComboBox(this);
    ComboBox_IntensityUnit->setObjectName(QStringLiteral("ComboBox_IntensityUnit"));
    // Each item carries its enum value as data. FormCreate and ApplyOptions look items up by that
    // data, not by position.
    for (const TIntensityUnit unit :
         {TIntensityUnit::MmPerMin, TIntensityUnit::MmPerHour, TIntensityUnit::LitresPerSecondHa}) {
        QString caption = QString::fromUtf8(IntensityUnitText(unit));
        // Only the L/(s·hm²) entry shows its conversion factor from the shown i.
        if (unit == TIntensityUnit::LitresPerSecondHa)
            caption += tr("（q = %1·i）").arg(QFactor);
        ComboBox_IntensityUnit->addItem(caption, static_cast<int>(unit));
    }
    ComboBox_IntensityUnit->setToolTip(tr("数据表、曲线和标签中降雨强度的单位；降雨总量总是 mm"));
    ComboBox_IntensityUnit->setGeometry(90, 213, 159, 22);

    Label_CsvEncoding = new QLabel(tr("CSV编码："), this);
    Label_CsvEncoding->setObjectName(QStringLiteral("Label_CsvEncoding"));
    Label_CsvEncoding->setGeometry(8 + CheckBoxLeft, 241, 70, 22);
    ComboBox_CsvEncoding = new QComboBox(this);
    ComboBox_CsvEncoding->setObjectName(QStringLiteral("ComboBox_CsvEncoding"));
    ComboBox_CsvEncoding->addItem(QStringLiteral("UTF-8"), static_cast<int>(TCsvEncoding::Utf8));
    ComboBox_CsvEncoding->addItem(tr("UTF-8（带BOM）"), static_cast<int>(TCsvEncoding::Utf8WithBom));
    ComboBox_CsvEncoding->addItem(QStringLiteral("GB18030"), static_cast<int>(TCsvEncoding::Gb18030));
    ComboBox_CsvEncoding->setToolTip(
        tr("EXCEL格式CSV文件的编码：中文Windows上的Excel把不带BOM的UTF-8读成乱码，可选带BOM的UTF-8或GB18030"));
    ComboBox_CsvEncoding->setGeometry(90, 241, 159, 22);

    Label_Language = new QLabel(tr("语言："), this);
    Label_Language->setObjectName(QStringLiteral("Label_Language"));
    Label_Language->setGeometry(8 + CheckBoxLeft, 269, 70, 22);
    ComboBox_Language = new QComboBox(this);
    ComboBox_Language->setObjectName(QStringLiteral("ComboBox_Language"));
    // The automatic entry carries an empty token, distinct from the two language tokens.
    // FormCreate selects it by index when no language is set.
    ComboBox_Language->addItem(tr("自动"), QString());
    ComboBox_Language->addItem(QStringLiteral("中文"), QString::fromLatin1(LanguageToken(TLanguage::Chinese)));
    ComboBox_Language->addItem(QStringLiteral("English"), QString::fromLatin1(LanguageToken(TLanguage::English)));
    ComboBox_Language->setToolTip(tr("界面、表格和计算书的语言；自动：按系统的区域设置"));
    ComboBox_Language->setGeometry(90, 269, 159, 22);
    Label_LanguageNote = new QLabel(tr("语言在下次启动时生效"), this);
    Label_LanguageNote->setObjectName(QStringLiteral("Label_LanguageNote"));
    Label_LanguageNote->setGeometry(8 + CheckBoxLeft, 320, ClientWidth - 16 - CheckBoxLeft, 18);
    // The note stays hidden until ApplyOptions finds that the chosen language differs from the one
    // in use.
    Label_LanguageNote->hide();

    // The storm's start, from which the rain files for ICM, MIKE and SWMM stamp their rows; unset,
    // they start on 2000-01-01 and the SWMM project is written as it always was.
    Label_StormStart = new QLabel(tr("降雨开始："), this);
    Label_StormStart->setObjectName(QStringLiteral("Label_StormStart"));
    Label_StormStart->setGeometry(8 + CheckBoxLeft, 297, 70, 22);
    CheckBox_StormStart = new QCheckBox(this);
    CheckBox_StormStart->setObjectName(QStringLiteral("CheckBox_StormStart"));
    CheckBox_StormStart->setGeometry(90, 299, 18, 18);
    DateTimeEdit_StormStart = new QDateTimeEdit(this);
    DateTimeEdit_StormStart->setObjectName(QStringLiteral("DateTimeEdit_StormStart"));
    DateTimeEdit_StormStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // With UTC as the time spec, the seconds since the epoch that FormCreate writes and
    // ApplyOptions reads round-trip without any local-time offset.
    DateTimeEdit_StormStart->setTimeSpec(Qt::UTC);
    DateTimeEdit_StormStart->setDateTimeRange(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC),
                                              QDateTime(QDate(9990, 12, 31), QTime(23, 59, 59), Qt::UTC));
    DateTimeEdit_StormStart->setGeometry(110, 297, 139, 22);
    for (QWidget *widget : {static_cast<QWidget *>(CheckBox_StormStart), static_cast<QWidget *>(DateTimeEdit_StormStart)})
        widget->setToolTip(tr("InfoWorks ICM、MIKE和SWMM降雨文件的开始日期和时间；不勾选时从2000-01-01 00:00开始，"
                              "SWMM模型文件照旧"));

    Button_OK = new QPushButton(tr("确定"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    // The buttons sit right of the precision group, whose right edge is 8 + 161 − 1 = 168, with a
    // 6-pixel gap.
    Button_OK->setGeometry(174, 149, 75, 25);
    Button_OK->setDefault(true);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);

    Button_Cancle = new QPushButton(tr("取消"), this);
    Button_Cancle->setObjectName(QStringLiteral("Button_Cancle"));
    Button_Cancle->setGeometry(174, 180, 75, 25);
    connect(Button_Cancle, &QPushButton::clicked, this, &QDialog::reject);

    // Must run after every widget exists, because it reads their size hints and moves them. It
    // runs before FormCreate, since only captions, not values, decide the sizes.
    fitCaptions();

    // Connected before FormCreate on purpose: toggled and valueChanged also fire for the
    // values FormCreate sets, and Bool_IsCreatingForm is what keeps those from being applied.
    for (QCheckBox *box : {CheckBox_ShowLabel_P, CheckBox_ShowLabel_T, CheckBox_ShowLabel_R,
                           CheckBox_ShowLabel_Overall_Rainfall, CheckBox_ShowLabel_Average_Rainfall_Intensity,
                           CheckBox_ShowAxis_Overall_Rainfall, CheckBox_ShowAxis_Rainfall_Intensity,
                           CheckBox_CalcByShow})
        connect(box, &QCheckBox::toggled, this, &TFormOptions::CheckBox_ShowLabel_PClick);
    // valueChanged fires on each keystroke that forms a valid number, so Precision is stored while
    // the user types.
    connect(SpinEdit_Precision, &QSpinBox::valueChanged, this, &TFormOptions::CheckBox_ShowLabel_PClick);
    connect(ComboBox_IntensityUnit, &QComboBox::currentIndexChanged, this, &TFormOptions::CheckBox_ShowLabel_PClick);
    connect(ComboBox_CsvEncoding, &QComboBox::currentIndexChanged, this, &TFormOptions::CheckBox_ShowLabel_PClick);
    connect(ComboBox_Language, &QComboBox::currentIndexChanged, this, &TFormOptions::CheckBox_ShowLabel_PClick);
    connect(CheckBox_StormStart, &QCheckBox::toggled, this, &TFormOptions::CheckBox_ShowLabel_PClick);
    connect(DateTimeEdit_StormStart, &QDateTimeEdit::dateTimeChanged, this, &TFormOptions::CheckBox_ShowLabel_PClick);

    FormCreate();
}

void TFormOptions::fitCaptions()
{
    // The Chinese captions fit the sizes above; longer ones (English) widen their group and
    // move what stands right of or below it.
    const auto needed = [](const QWidget *widget, int fixed) {
        return std::max(fixed, CheckBoxLeft + widget->sizeHint().width() + 4);
    };
    int labelsWidth = GroupBox_ShowLabel->width();
    for (QCheckBox *box : GroupBox_ShowLabel->findChildren<QCheckBox *>())
        labelsWidth = needed(box, labelsWidth);
    int axesWidth = GroupBox_ShowAxis->width();
    for (QCheckBox *box : GroupBox_ShowAxis->findChildren<QCheckBox *>())
        axesWidth = needed(box, axesWidth);
    // A Chinese caption ends in a full-width colon, which keeps its field apart; another gets
    // that gap after its text.
    const auto captionWidth = [](const QLabel *label) {
        // Example: a 60-pixel caption without the full-width colon needs 66, so the default 70
        // still holds.
        const int gap = label->text().endsWith(u'：') ? 0 : CaptionGap;
        return std::max(label->width(), label->sizeHint().width() + gap);
    };
    const int precisionLabel = captionWidth(Label_Precision);
    // At the default sizes 12 + 86 + 54 + 9 = 161, the group's own width, so the precision row
    // alone never triggers a resize.
    const int precisionWidth = std::max({GroupBox_Precision->width(), needed(CheckBox_CalcByShow, 0),
                                         CheckBoxLeft + precisionLabel + SpinEdit_Precision->width() + 9});
    const int listLabel =
        std::max({captionWidth(Label_IntensityUnit), captionWidth(Label_CsvEncoding), captionWidth(Label_Language),
                  captionWidth(Label_StormStart)});
    // When nothing needs more room than the sizes above, the hand-placed layout is kept unchanged.
    // Every label in the list starts 70 wide, so comparing against one of them suffices.
    if (labelsWidth == GroupBox_ShowLabel->width() && axesWidth == GroupBox_ShowAxis->width() &&
        precisionWidth == GroupBox_Precision->width() && listLabel == Label_IntensityUnit->width())
        return;

    GroupBox_ShowLabel->resize(labelsWidth, GroupBox_ShowLabel->height());
    // The axes group starts 7 pixels past the labels group's right edge: 8 + 121 − 1 + 7 = 135 at
    // the default sizes.
    GroupBox_ShowAxis->setGeometry(GroupBox_ShowLabel->geometry().right() + 7, GroupBox_ShowAxis->y(), axesWidth,
                                   GroupBox_ShowAxis->height());
    // The check boxes were sized to their groups' old widths and must follow the new ones.
    for (QGroupBox *group : {GroupBox_ShowLabel, GroupBox_ShowAxis})
        for (QCheckBox *box : group->findChildren<QCheckBox *>())
            box->resize(group->width() - CheckBoxLeft - 4, box->height());
    GroupBox_Precision->resize(precisionWidth, GroupBox_Precision->height());
    Label_Precision->resize(precisionLabel, Label_Precision->height());
    // The spin box follows the possibly wider label, so they do not overlap.
    SpinEdit_Precision->move(CheckBoxLeft + precisionLabel, SpinEdit_Precision->y());
    CheckBox_CalcByShow->resize(precisionWidth - CheckBoxLeft - 4, CheckBox_CalcByShow->height());
    const int buttonsLeft = GroupBox_Precision->geometry().right() + 6;
    // The dialog takes the widest of the three column needs. At the default sizes each gives 256:
    // 248 + 8, 174 + 75 + 7 and 8 + 12 + 70 + 159 + 7.
    const int width = std::max({GroupBox_ShowAxis->geometry().right() + 8, buttonsLeft + Button_OK->width() + 7,
                                8 + CheckBoxLeft + listLabel + 159 + 7});
    // Only the width grows; the rows of controls keep their vertical positions.
    setFixedSize(width, ClientHeight);
    // The buttons are kept 7 pixels from the new right edge.
    Button_OK->move(width - 7 - Button_OK->width(), Button_OK->y());
    Button_Cancle->move(width - 7 - Button_Cancle->width(), Button_Cancle->y());
    for (QLabel *label : {Label_IntensityUnit, Label_CsvEncoding, Label_Language, Label_StormStart})
        label->resize(listLabel, label->height());
    // The lists start right after the widest caption and stretch to 7 pixels from the right edge.
    for (QComboBox *list : {ComboBox_IntensityUnit, ComboBox_CsvEncoding, ComboBox_Language})
        list->setGeometry(8 + CheckBoxLeft + listLabel, list->y(), width - 7 - (8 + CheckBoxLeft + listLabel),
                          list->height());
    CheckBox_StormStart->move(8 + CheckBoxLeft + listLabel, CheckBox_StormStart->y());
    // The date edit starts 3 pixels past the check box and fills the rest of the row.
    DateTimeEdit_StormStart->setGeometry(CheckBox_StormStart->geometry().right() + 3, DateTimeEdit_StormStart->y(),
                                         width - 7 - (CheckBox_StormStart->geometry().right() + 3),
                                         DateTimeEdit_StormStart->height());
    Label_LanguageNote->resize(width - 16 - CheckBoxLeft, Label_LanguageNote->height());
}

void TFormOptions::FormCreate()
{
    // The guard's destructor clears the flag on every way out of this method, including an
    // exception from a setter.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{Bool_IsCreatingForm};
    Bool_IsCreatingForm = true;

    CheckBox_ShowLabel_P->setChecked(Options_.ShowLabel_P);
    CheckBox_ShowLabel_T->setChecked(Options_.ShowLabel_T);
    CheckBox_ShowLabel_R->setChecked(Options_.ShowLabel_R);
    CheckBox_ShowLabel_Overall_Rainfall->setChecked(Options_.ShowLabel__Overall_Rainfall);
    CheckBox_ShowLabel_Average_Rainfall_Intensity->setChecked(Options_.ShowLabel_Average);
    CheckBox_ShowAxis_Overall_Rainfall->setChecked(Options_.ShowAxis_Overall);
    CheckBox_ShowAxis_Rainfall_Intensity->setChecked(Options_.ShowAxis_Intensity);
    CheckBox_CalcByShow->setChecked(Options_.CalcByShow);
    SpinEdit_Precision->setValue(Options_.Precision); // clamps into 1..99
    // Items are found by their stored enum value, which keeps the choice right whatever order the
    // items were added in.
    ComboBox_IntensityUnit->setCurrentIndex(ComboBox_IntensityUnit->findData(static_cast<int>(Options_.IntensityUnit)));
    ComboBox_CsvEncoding->setCurrentIndex(ComboBox_CsvEncoding->findData(static_cast<int>(Options_.CsvEncoding)));
    ComboBox_Language->setCurrentIndex(
        Options_.Language ? ComboBox_Language->findData(QString::fromLatin1(LanguageToken(*Options_.Language))) : 0);
    // With no start set, the default is still shown, but disabled, so checking the box begins from
    // it.
    const TStormStart start = Options_.StormStart.value_or(DefaultStormStart());
    CheckBox_StormStart->setChecked(Options_.StormStart.has_value());
    // The stored time is read as whole seconds since the epoch, in UTC, to match the edit's time
    // spec.
    DateTimeEdit_StormStart->setDateTime(QDateTime::fromSecsSinceEpoch(start.time.time_since_epoch().count(), Qt::UTC));
    DateTimeEdit_StormStart->setEnabled(Options_.StormStart.has_value());
}

void TFormOptions::ApplyOptions()
{
    // Skips the signals fired while FormCreate fills the controls, so the options are not
    // rewritten from half-filled controls.
    if (Bool_IsCreatingForm)
        return;
    Options_.ShowLabel_P = CheckBox_ShowLabel_P->isChecked();
    Options_.ShowLabel_T = CheckBox_ShowLabel_T->isChecked();
    Options_.ShowLabel_R = CheckBox_ShowLabel_R->isChecked();
    Options_.ShowLabel__Overall_Rainfall = CheckBox_ShowLabel_Overall_Rainfall->isChecked();
    Options_.ShowLabel_Average = CheckBox_ShowLabel_Average_Rainfall_Intensity->isChecked();
    Options_.ShowAxis_Overall = CheckBox_ShowAxis_Overall_Rainfall->isChecked();
    Options_.ShowAxis_Intensity = CheckBox_ShowAxis_Rainfall_Intensity->isChecked();
    Options_.CalcByShow = CheckBox_CalcByShow->isChecked();
    // The text being typed may be no number yet (emptied to type another); that counts as 1.
    bool whole = false;
    // The cleaned text is read instead of value(), so that text still being typed is what gets
    // stored.
    const int typed = SpinEdit_Precision->cleanText().trimmed().toInt(&whole);
    Options_.Precision = whole ? std::clamp(typed, SpinEdit_Precision->minimum(), SpinEdit_Precision->maximum())
                               : SpinEdit_Precision->minimum();
    Options_.IntensityUnit = static_cast<TIntensityUnit>(ComboBox_IntensityUnit->currentData().toInt());
    Options_.CsvEncoding = static_cast<TCsvEncoding>(ComboBox_CsvEncoding->currentData().toInt());
    Options_.Language = LanguageFromToken(ComboBox_Language->currentData().toString().toStdString());
    // The date edit is usable only while a start is set.
    DateTimeEdit_StormStart->setEnabled(CheckBox_StormStart->isChecked());
    // Cleared first, so unchecking the box removes the start from the options.
    Options_.StormStart.reset();
    if (CheckBox_StormStart->isChecked())
        Options_.StormStart = TStormStart{std::chrono::sys_seconds(
            std::chrono::seconds(DateTimeEdit_StormStart->dateTime().toSecsSinceEpoch()))};
    // The window keeps the language it was made in.
    Label_LanguageNote->setVisible(ChosenInterfaceLanguage(Options_) != InterfaceLanguage());
    // An empty callback is allowed and is then skipped.
    if (ApplyToMainWindow_)
        ApplyToMainWindow_();
}

// A single slot for every signal: it ignores their bool, int or date arguments and re-reads all
// controls through ApplyOptions.
void TFormOptions::CheckBox_ShowLabel_PClick()
{
    ApplyOptions();
}

} // namespace hyetra
