/*
 * A dialog for a storm-intensity formula of the form A1(1 + C lgP) / (t + b)^n, in mm/min (i) or
 * L/(s·hm²) (q), plus the design-storm settings. The formula is drawn as a typeset fraction of
 * labels and edits, or, when the formula type or the zone and part boxes call for it, replaced by
 * a formula table editor that enlarges the dialog and shifts everything below it. The constructor
 * builds the widgets, records the resting places of the widgets below the formula, then calls
 * FormCreate. Each non-spontaneous show reloads every field from RainModel_ and Settings_ via
 * ModelFormTexts. OK gathers the texts and passes them to ReadModelForm or ReadFormulaModelForm,
 * accepting on success or reporting the problem through Desktop_ and focusing the field or table
 * cell it names.
 */
#include "ui/UnitAddNewRainModel.h"
#include "chart/InterfaceFont.h"
#include "chart/InterfaceLanguage.h"

#include "core/FormulaFormSwitch.h"
#include "core/FormulaTable.h"
#include "core/ModelForm.h"
#include "ui/FormulaTableEditor.h"
#include "ui/Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace hyetra {

namespace {

// The size with the equation shown; placeFormulaTable adds TableExtraWidth and TableExtraHeight
// when the table replaces it.
constexpr int ClientWidth = 414;
constexpr int ClientHeight = 307;
constexpr int BevelHeight = 261;
constexpr int FormulaBoxHeight = 103;
// What the formula table adds to the dialog in place of the equation.
constexpr int TableExtraWidth = 300;
constexpr int TableExtraHeight = 150;

// The formula strip inside the group box, and its rows: the big fraction's bar lies between
// the upper row and the lower row, and everything else on the line is centred on that bar.
constexpr int StripWidth = 369;
constexpr int StripHeight = 81;
constexpr int UpperRowHeight = 31;
constexpr int RuleHeight = 2;
constexpr int LowerRowHeight = 48;
// The rule starts at y 31 and is 2 high, so its middle is 31 + 1 = 32; labels on the line take
// their top as 32 minus half a line height.
constexpr int BarY = UpperRowHeight + RuleHeight / 2;
constexpr int SmallFractionWidth = 41;
constexpr int UnitWidth = 56;
constexpr int ExponentCellWidth = 78;
constexpr int ExponentEditWidth = 52;
constexpr int FormulaEditHeight = 22;
constexpr int ExponentEditHeight = 20;

QLabel *FormulaText(QWidget *parent, const QString &text, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

int TextWidth(const QFont &font, const QString &text)
{
    // Every label width in the formula comes from here, so this padding also moves the centring of
    // each row.
    return QFontMetrics(font).horizontalAdvance(text) + 2;
}

QFrame *Rule(QWidget *parent, int x, int y, int width)
{
    auto *rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setLineWidth(1);
    rule->setGeometry(x, y, width, RuleHeight);
    return rule;
}

QLineEdit *ValueEdit(QWidget *parent, const char *name, const QString &hint, const QString &cue)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(hint);
    edit->setPlaceholderText(cue);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

// An auto-raised button without focus, used as a caption beside a field; tabbing skips it.
QToolButton *CaptionTile(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *tile = new QToolButton(parent);
    tile->setObjectName(QString::fromLatin1(name));
    tile->setText(text);
    tile->setAutoRaise(true);
    tile->setFocusPolicy(Qt::NoFocus);
    // 104 wide; a longer caption (English) grows to the left and still ends beside its field.
    const int width = std::max(104, tile->fontMetrics().horizontalAdvance(text) + 8);
    // Right-aligned to x + 104: a caption 130 px wide gives width 138 and a left edge at x − 34.
    tile->setGeometry(x + 104 - width, y, width, 22);
    return tile;
}

// Lays out widgets from left to right, centred as a group within [left, left + width);
// blank space at the group's right end (trailingBlank) does not count for the centring.
void PlaceCentredRow(const std::vector<std::pair<QWidget *, int>> &items, int left, int width,
                     const std::vector<int> &tops, const std::vector<int> &heights, int trailingBlank = 0)
{
    // Example: widths 30, 64, 10 and 78 with a trailing blank of 26 give a total of 156; in a
    // width of 300 starting at 60, the first widget starts at 60 + (300 − 156) / 2 = 132. tops and
    // heights need an entry for every item.
    int total = -trailingBlank;
    for (const auto &item : items)
        total += item.second;
    int x = left + (width - total) / 2;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].first->setGeometry(x, tops[i], items[i].second, heights[i]);
        x += items[i].second;
    }
}

} // namespace

// Without settings from the caller, the dialog reads and writes its own OwnSettings_.
TFormAddNewRainModel::TFormAddNewRainModel(TExpressionObject &RainModel, TDesktop &desktop,
                                           char decimalSeparator, QWidget *parent)
    : TFormAddNewRainModel(RainModel, OwnSettings_, desktop, decimalSeparator, parent)
{
}

TFormAddNewRainModel::TFormAddNewRainModel(TExpressionObject &RainModel, TDesignStormSettings &settings,
                                           TDesktop &desktop, char decimalSeparator, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , RainModel_(RainModel)
    , Settings_(settings)
    , Desktop_(desktop)
    , DecimalSeparator_(decimalSeparator)
{
    setObjectName(QStringLiteral("FormAddNewRainModel"));
    setWindowTitle(tr("添加新曲线"));
    setFont(SongFont(12));
    setFixedSize(ClientWidth, ClientHeight);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 398, BevelHeight);

    GroupBox_Formula = new QGroupBox(tr("暴雨强度公式"), Bevel1);
    GroupBox_Formula->setObjectName(QStringLiteral("GroupBox_Formula"));
    GroupBox_Formula->setGeometry(8, 8, 383, FormulaBoxHeight);

    auto *strip = new QWidget(GroupBox_Formula);
    strip->setObjectName(QStringLiteral("Panel_Formula"));
    strip->setGeometry(7, 16, StripWidth, StripHeight);
    FormulaStrip_ = strip;

    const QFont formulaFont = SongFont(14);
    const int lineHeight = QFontMetrics(formulaFont).height();
    // The top that centres one line of the formula font on the bar at y 32.
    const int onBarTop = BarY - lineHeight / 2;

    // i = q / 166.7 = ... ; the texts on the line are centred on the big fraction's bar.
    const QString iEquals = QStringLiteral("i = ");
    const QString equals = QStringLiteral(" = ");
    const int iEqualsWidth = TextWidth(formulaFont, iEquals);
    const int equalsWidth = TextWidth(formulaFont, equals);
    // The i-form prefix "i = q / 166.7 = " is a panel of fixed width; placeFormula starts the big
    // fraction at that width.
    PrefixIForm_ = new QWidget(strip);
    PrefixIForm_->setGeometry(0, 0, iEqualsWidth + SmallFractionWidth + equalsWidth, StripHeight);
    int x = 0;
    FormulaText(PrefixIForm_, iEquals, formulaFont)->setGeometry(x, onBarTop, iEqualsWidth, lineHeight);
    x += iEqualsWidth;

    // The q ends at the small rule's top edge and 166.7 starts at its bottom edge, so the small
    // bar lines up with the big one.
    FormulaText(PrefixIForm_, QStringLiteral("q"), formulaFont)
        ->setGeometry(x, BarY - RuleHeight / 2 - lineHeight, SmallFractionWidth, lineHeight);
    Rule(PrefixIForm_, x + 2, BarY - RuleHeight / 2, SmallFractionWidth - 4);
    FormulaText(PrefixIForm_, QStringLiteral("166.7"), formulaFont)
        ->setGeometry(x, BarY + RuleHeight / 2, SmallFractionWidth, lineHeight);
    x += SmallFractionWidth;

    FormulaText(PrefixIForm_, equals, formulaFont)->setGeometry(x, onBarTop, equalsWidth, lineHeight);

    // q = ... : the q form's first parameter is Aq.
    const QString qEquals = QStringLiteral("q = ");
    PrefixQForm_ = new QWidget(strip);
    // The q-form prefix is only "q = ", so in the q form the fraction starts further left and
    // gains width.
    PrefixQForm_->setGeometry(0, 0, TextWidth(formulaFont, qEquals), StripHeight);
    FormulaText(PrefixQForm_, qEquals, formulaFont)->setGeometry(0, onBarTop, PrefixQForm_->width(), lineHeight);

    FormulaUnit_ = FormulaText(strip, QString(), formulaFont);

    // Numerator: A1 (1 + C lgP)
    Edit_a1 = ValueEdit(strip, "Edit_a1", tr("参数A1"), QStringLiteral("A1"));
    Edit_a1->setFont(formulaFont);
    OpenOne_ = FormulaText(strip, QStringLiteral("(1+"), formulaFont);
    Edit_c = ValueEdit(strip, "Edit_c", tr("参数c"), QStringLiteral("C"));
    Edit_c->setFont(formulaFont);
    ComboBox_LgLn = new QComboBox(strip);
    ComboBox_LgLn->setObjectName(QStringLiteral("ComboBox_LgLn"));
    ComboBox_LgLn->addItems({QStringLiteral("lgP"), QStringLiteral("lnP")});
    CloseUpper_ = FormulaText(strip, QStringLiteral(")"), formulaFont);
    // Created with no width; placeFormula gives it the fraction's width.
    FractionRule_ = Rule(strip, 0, UpperRowHeight, 0);

    // Denominator: (t + b)^n, n in the top of its own cell so that it stands raised.
    OpenT_ = FormulaText(strip, QStringLiteral("(t+"), formulaFont);
    Edit_b = ValueEdit(strip, "Edit_b", tr("参数b"), QStringLiteral("b"));
    Edit_b->setFont(formulaFont);
    CloseLower_ = FormulaText(strip, QStringLiteral(")"), formulaFont);
    // The exponent cell spans the whole lower row and holds n at y 3, so n stands above the (t +
    // b) texts, which sit near the row's bottom.
    ExponentCell_ = new QWidget(strip);
    ExponentCell_->setObjectName(QStringLiteral("Panel_Exponent"));
    Edit_n = ValueEdit(ExponentCell_, "Edit_n", tr("参数n"), QStringLiteral("n"));
    Edit_n->setGeometry(0, 3, ExponentEditWidth, ExponentEditHeight);
    // Lays out the i form for a start; FormShow then selects the model's form, which lays it out
    // again if it differs.
    placeFormula(false);

    // The storm settings.
    SpeedButton_RepeatYear = CaptionTile(Bevel1, "SpeedButton_RepeatYear", tr("设计重现期(年)："), 14, 118);
    EditRepeatYear = ValueEdit(Bevel1, "EditRepeatYear", tr("设计重现期，单位（年）"), tr("重现期P"));
    EditRepeatYear->setGeometry(122, 119, 68, 20);
    SpeedButton_StormTime = CaptionTile(Bevel1, "SpeedButton_StormTime", tr("降雨历时(分钟)："), 210, 118);
    EditStormTime = ValueEdit(Bevel1, "EditStormTime", tr("降雨历时，单位（分钟）"), tr("暴雨历时T"));
    EditStormTime->setGeometry(319, 119, 68, 20);
    SpeedButton_StormPercent = CaptionTile(Bevel1, "SpeedButton_StormPercent", tr("峰值比例(0-1)："), 14, 146);
    EditStormPercent = ValueEdit(Bevel1, "EditStormPercent", tr("峰值比例，取值0~1之间"), tr("雨峰位置r"));
    EditStormPercent->setGeometry(122, 147, 68, 20);

    // The design-storm settings.
    SpeedButton_Step = CaptionTile(Bevel1, "SpeedButton_Step", tr("时段(分钟)："), 210, 146);
    EditStep = ValueEdit(Bevel1, "EditStep", tr("计算时段，单位（分钟），大于0且不超过降雨历时"),
                         tr("时段Δt"));
    EditStep->setGeometry(319, 147, 68, 20);
    SpeedButton_Method = CaptionTile(Bevel1, "SpeedButton_Method", tr("计算方法："), 14, 174);
    ComboBox_Method = new QComboBox(Bevel1);
    ComboBox_Method->setObjectName(QStringLiteral("ComboBox_Method"));
    // Each item carries its method, so the list's order is free.
    ComboBox_Method->addItem(tr("瞬时强度"), static_cast<int>(TStormMethod::Point));
    ComboBox_Method->addItem(tr("时段平均"), static_cast<int>(TStormMethod::Block));
    ComboBox_Method->addItem(tr("时段末强度"), static_cast<int>(TStormMethod::End));
    ComboBox_Method->setItemData(0, tr("每个时段起点的瞬时强度，雨量 = i·Δt"), Qt::ToolTipRole);
    ComboBox_Method->setItemData(1, tr("每个时段由累计雨量曲线得出的平均强度"), Qt::ToolTipRole);
    ComboBox_Method->setItemData(2, tr("每个时段终点（t = Δt … T）的瞬时强度，雨量 = i·Δt，与逐分钟列出的芝加哥雨型表一致"),
                                 Qt::ToolTipRole);
    // At least 80 wide, or wider when a translated item needs it.
    ComboBox_Method->setGeometry(122, 174, std::max(80, ComboBox_Method->sizeHint().width()), 22);
    SpeedButton_FormulaForm = CaptionTile(Bevel1, "SpeedButton_FormulaForm", tr("公式形式："), 14, 202);
    ComboBox_FormulaForm = new QComboBox(Bevel1);
    ComboBox_FormulaForm->setObjectName(QStringLiteral("ComboBox_FormulaForm"));
    ComboBox_FormulaForm->addItems({QStringLiteral("i (mm/min)"), QStringLiteral("q (L/(s·hm²))")});
    ComboBox_FormulaForm->setGeometry(122, 202, 120, 22);
    Label_QFactor = new QLabel(tr("q = 167·i，A1 = Aq/167"), Bevel1);
    Label_QFactor->setObjectName(QStringLiteral("Label_QFactor"));
    Label_QFactor->setGeometry(250, 202, 140, 22);
    // currentIndexChanged fires only when the index really changes, so setting the form it already
    // has leaves Edit_a1 as it is.
    connect(ComboBox_FormulaForm, &QComboBox::currentIndexChanged, this, [this](int index) {
        placeFormula(index == 1);
        // The typed number keeps meaning the same formula: Aq = 167·A1.
        Edit_a1->setText(QString::fromStdString(
            SwitchedFirstParameterText(Edit_a1->text().toStdString(), index == 1, DecimalSeparator_)));
        Edit_a1->setCursorPosition(0); // a long number shows its leading digits
        // So does the table's: A and A1, and both of A's coefficients p1 + p2·ln(P − p3).
        FormulaTable->switchUnit({"A1", "A", "A_p1", "A_p2"}, index == 1, DecimalSeparator_);
    });

    // The form the formula is published in, and its table.
    SpeedButton_FormulaType = CaptionTile(Bevel1, "SpeedButton_FormulaType", tr("公式类型："), 14, 230);
    ComboBox_FormulaType = new QComboBox(Bevel1);
    ComboBox_FormulaType->setObjectName(QStringLiteral("ComboBox_FormulaType"));
    ComboBox_FormulaType->addItem(tr("总公式"), static_cast<int>(TFormulaForm::Total));
    ComboBox_FormulaType->addItem(tr("单一重现期公式"), static_cast<int>(TFormulaForm::Lines));
    ComboBox_FormulaType->addItem(tr("重现期区间公式"), static_cast<int>(TFormulaForm::Intervals));
    ComboBox_FormulaType->setItemData(1, tr("每个重现期一行：A、b、n"), Qt::ToolTipRole);
    ComboBox_FormulaType->setItemData(2, tr("重现期区间内A、b、n各为p1 + p2·ln(P − p3)"), Qt::ToolTipRole);
    ComboBox_FormulaType->setGeometry(122, 230, std::max(120, ComboBox_FormulaType->sizeHint().width()), 22);
    CheckBox_Zones = new QCheckBox(tr("分区"), Bevel1);
    CheckBox_Zones->setObjectName(QStringLiteral("CheckBox_Zones"));
    CheckBox_Zones->setToolTip(tr("公式表加分区列（zone）：一个文件中多个分区的公式"));
    CheckBox_Parts = new QCheckBox(tr("分段"), Bevel1);
    CheckBox_Parts->setObjectName(QStringLiteral("CheckBox_Parts"));
    CheckBox_Parts->setToolTip(tr("公式表加历时分段列（t_from、t_to，分钟）：不同历时范围用不同公式"));
    {
        // The combo's width depends on its translated items, so the boxes are placed after it
        // rather than at fixed positions.
        const int left = ComboBox_FormulaType->geometry().right() + 8;
        CheckBox_Zones->setGeometry(left, 230, CheckBox_Zones->sizeHint().width(), 22);
        CheckBox_Parts->setGeometry(CheckBox_Zones->geometry().right() + 6, 230, CheckBox_Parts->sizeHint().width(), 22);
    }
    FormulaTable = new TFormulaTableEditor(GroupBox_Formula);
    FormulaTable->hide();
    // activated comes only from the user's choice, not from setCurrentIndex; choosing a type by
    // hand clears TotalAsTable_, so choosing Total with no box ticked brings back the equation.
    connect(ComboBox_FormulaType, &QComboBox::activated, this, [this] {
        TotalAsTable_ = false;
        placeFormulaTable();
    });
    for (QCheckBox *box : {CheckBox_Zones, CheckBox_Parts})
        connect(box, &QCheckBox::clicked, this, [this] { placeFormulaTable(); });
    connect(FormulaTable, &TFormulaTableEditor::layoutPasted, this, [this](const TFormulaLayout &layout) {
        // These setters do not emit activated, so TotalAsTable_ is set here to keep a pasted Total
        // layout shown as a table.
        ComboBox_FormulaType->setCurrentIndex(ComboBox_FormulaType->findData(static_cast<int>(layout.form)));
        CheckBox_Zones->setChecked(layout.hasZones);
        CheckBox_Parts->setChecked(layout.hasDurations);
        TotalAsTable_ = layout.form == TFormulaForm::Total;
        placeFormulaTable();
    });

    // Typed keys go through the key filter; the validators stop the same characters from
    // arriving by pasting or dropping, which the key filter never sees. A text set by
    // FormShow is not validated, so a value such as "1E-6" still shows and stays editable.
    const QString separator = QRegularExpression::escape(QString(QChar::fromLatin1(DecimalSeparator_)));
    const QString listSeparators = QRegularExpression::escape(ReturnPeriodSeparators());
    for (QLineEdit *edit : {EditRepeatYear, EditStormTime, EditStormPercent, EditStep}) {
        // Storm time accepts digits only; the return periods also accept the decimal separator and
        // the list separators, so several periods fit in one field; the other two accept digits
        // and the decimal separator.
        const QString allowed = edit == EditStormTime    ? QStringLiteral("[0-9]*")
                                : edit == EditRepeatYear ? QStringLiteral("[0-9%1%2]*").arg(separator, listSeparators)
                                                         : QStringLiteral("[0-9%1]*").arg(separator);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), edit));
        // Each edit also goes through eventFilter, which checks typed keys with
        // EditStormPercentKeyPress.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->installEventFilter(this);
    }

    ButtonOK = new QPushButton(tr("确定"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(109, ClientHeight - 31, 75, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormAddNewRainModel::ButtonOKClick);

    ButtonCancle = new QPushButton(tr("取消"), this);
    ButtonCancle->setObjectName(QStringLiteral("ButtonCancle"));
    ButtonCancle->setGeometry(229, ClientHeight - 31, 75, 25);
    connect(ButtonCancle, &QPushButton::clicked, this, &TFormAddNewRainModel::ButtonCancleClick);

    Button_ImportFormula = new QPushButton(tr("导入公式..."), this);
    Button_ImportFormula->setObjectName(QStringLiteral("Button_ImportFormula"));
    Button_ImportFormula->setToolTip(tr("从CSV公式表导入（与hyetra-cli --formula读取的文件相同）"));
    Button_ImportFormula->setAutoDefault(false);
    // At most 96 wide, so a long translated caption cannot push into the OK button.
    Button_ImportFormula->setGeometry(8, ClientHeight - 31, std::min(96, Button_ImportFormula->sizeHint().width()), 25);
    connect(Button_ImportFormula, &QPushButton::clicked, this, [this] {
        TFileDialogSetup setup;
        setup.title = tr("导入公式表");
        setup.filters = {{tr("公式表(*.csv)"), QStringLiteral("*.csv")}, {tr("所有文件(*.*)"), QStringLiteral("*")}};
        const TFileDialogResult chosen = Desktop_.openFile(this, setup);
        // An empty or blank path means the dialog was cancelled, and nothing changes.
        if (!chosen.path.trimmed().isEmpty())
            ImportFormulaFile(chosen.path);
    });

    // The geometries recorded here are the resting places that placeFormulaTable shifts from, so
    // this must run after every widget of Bevel1 exists; a widget added to Bevel1 later would not
    // move with the table. FormulaTable belongs to GroupBox_Formula and is left out.
    for (QObject *child : Bevel1->children())
        if (auto *widget = qobject_cast<QWidget *>(child); widget && widget != GroupBox_Formula)
            BelowFormula_.emplace_back(widget, widget->geometry());
    for (QWidget *widget : {static_cast<QWidget *>(ButtonOK), static_cast<QWidget *>(ButtonCancle),
                            static_cast<QWidget *>(Button_ImportFormula)})
        BelowFormula_.emplace_back(widget, widget->geometry());

    // FormCreate calls WriteStartUpModel on RainModel_ once, before any show reads it.
    FormCreate();
}

bool TFormAddNewRainModel::IsFormulaTableShown() const
{
    // A Total formula without zones or parts is shown as the equation unless TotalAsTable_ is set,
    // which happens when one was loaded from the settings, a CSV file or a paste.
    return ComboBox_FormulaType->currentData().toInt() != static_cast<int>(TFormulaForm::Total) ||
           CheckBox_Zones->isChecked() || CheckBox_Parts->isChecked() || TotalAsTable_;
}

void TFormAddNewRainModel::placeFormulaTable()
{
    const bool table = IsFormulaTableShown();
    // The layout is only passed to the table when it is shown, so hiding it keeps whatever layout
    // it had.
    if (table)
        FormulaTable->setFormulaLayout({static_cast<TFormulaForm>(ComboBox_FormulaType->currentData().toInt()),
                                        CheckBox_Zones->isChecked(), CheckBox_Parts->isChecked()});
    const int wider = table ? TableExtraWidth : 0;
    const int taller = table ? TableExtraHeight : 0;
    FormulaStrip_->setVisible(!table);
    FormulaTable->setVisible(table);
    setFixedSize(ClientWidth + wider, ClientHeight + taller);
    Bevel1->setGeometry(8, 8, 398 + wider, BevelHeight + taller);
    GroupBox_Formula->setGeometry(8, 8, 383 + wider, FormulaBoxHeight + taller);
    // Inside the group box the table leaves 18 px at the top for the title and 6 px at the bottom.
    FormulaTable->setGeometry(7, 18, 369 + wider, FormulaBoxHeight + taller - 24);
    // The OK and Cancel buttons stay centred; the rest keeps its place below the formula.
    for (const auto &[widget, place] : BelowFormula_) {
        const bool centred = widget == ButtonOK || widget == ButtonCancle;
        // Example: with the table, OK and Cancel move 150 right and 150 down, keeping them centred
        // in a dialog 300 wider; the other widgets move only 150 down.
        widget->setGeometry(place.translated(centred ? wider / 2 : 0, taller));
    }
}

void TFormAddNewRainModel::ImportFormulaFile(const QString &path)
{
    const bool qForm = ComboBox_FormulaForm->currentIndex() == 1;
    TStormFormula formula;
    try {
        // The dialog's selected formula form is passed to OpenFormulaCsv along with the path.
        formula = OpenFormulaCsv(path.toStdString(), qForm);
    } catch (const THyetraError &e) {
        // A THyetraError shows its message in the interface language, any other std::exception
        // shows its what() text; either way the dialog keeps what it showed.
        Desktop_.error(this, QString::fromStdString(MessageText(e.message(), InterfaceLanguage())), tr("错误"));
        return;
    } catch (const std::exception &e) {
        Desktop_.error(this, QString::fromStdString(e.what()), tr("错误"));
        return;
    }
    ComboBox_FormulaType->setCurrentIndex(ComboBox_FormulaType->findData(static_cast<int>(formula.form)));
    CheckBox_Zones->setChecked(formula.hasZones);
    CheckBox_Parts->setChecked(formula.hasDurations);
    // Set after the controls, so a Total formula from the file still shows as a table, with its
    // values filled in from the file.
    TotalAsTable_ = formula.form == TFormulaForm::Total;
    FormulaTable->setTable(FormulaTableOf(formula, DecimalSeparator_));
    placeFormulaTable();
}

void TFormAddNewRainModel::placeFormula(bool qForm)
{
    const QFont formulaFont = SongFont(14);
    const int lineHeight = QFontMetrics(formulaFont).height();
    const int onBarTop = BarY - lineHeight / 2;
    PrefixIForm_->setVisible(!qForm);
    PrefixQForm_->setVisible(qForm);
    // The fraction starts where the visible prefix ends.
    const int fractionLeft = (qForm ? PrefixQForm_ : PrefixIForm_)->width();

    // The unit is 56 wide in 宋体; a fallback font with wider Latin letters takes what it needs.
    const QString unit = qForm ? QStringLiteral("(L/(s·hm²))") : QStringLiteral("(mm/min)");
    // Example: a unit text measuring 70 px gives 72 + 4 = 76, more than 56, so the unit takes 76
    // and the fraction loses 20.
    const int unitWidth = std::max(UnitWidth, TextWidth(formulaFont, unit) + 4);
    const int fractionWidth = StripWidth - unitWidth - fractionLeft;
    FormulaUnit_->setText(unit);
    FormulaUnit_->setGeometry(StripWidth - unitWidth, onBarTop, unitWidth, lineHeight);

    Edit_a1->setToolTip(qForm ? tr("参数Aq（A1 = Aq/167）") : tr("参数A1"));
    Edit_a1->setPlaceholderText(qForm ? QStringLiteral("Aq") : QStringLiteral("A1"));
    {
        // editTop is 31 − 22 − 3 = 6, so the upper edits end 3 px above the rule; the texts are
        // centred on the edits.
        const int editTop = UpperRowHeight - FormulaEditHeight - 3;
        const int textTop = editTop + (FormulaEditHeight - lineHeight) / 2;
        // Aq has about three more digits than A1.
        PlaceCentredRow({{Edit_a1, qForm ? 84 : 64},
                         {OpenOne_, TextWidth(formulaFont, OpenOne_->text())},
                         {Edit_c, 58},
                         {ComboBox_LgLn, 54},
                         {CloseUpper_, TextWidth(formulaFont, CloseUpper_->text())}},
                        fractionLeft, fractionWidth, {editTop, textTop, editTop, editTop, textTop},
                        {FormulaEditHeight, lineHeight, FormulaEditHeight, FormulaEditHeight, lineHeight});
    }
    FractionRule_->setGeometry(fractionLeft + 2, UpperRowHeight, fractionWidth - 4, RuleHeight);
    {
        const int lowerTop = UpperRowHeight + RuleHeight;
        // lowerTop is 31 + 2 = 33 and editTop is 33 + 48 − 22 − 8 = 51, so the lower row sits near
        // the bottom, below the raised n.
        const int editTop = lowerTop + LowerRowHeight - FormulaEditHeight - 8;
        const int textTop = editTop + (FormulaEditHeight - lineHeight) / 2;
        // The trailing blank is 78 − 52 = 26, the part of the exponent cell to the right of n, so
        // (t + b)^n is centred on what shows.
        PlaceCentredRow({{OpenT_, TextWidth(formulaFont, OpenT_->text())},
                         {Edit_b, 64},
                         {CloseLower_, TextWidth(formulaFont, CloseLower_->text())},
                         {ExponentCell_, ExponentCellWidth}},
                        fractionLeft, fractionWidth, {textTop, editTop, textTop, lowerTop},
                        {lineHeight, FormulaEditHeight, lineHeight, LowerRowHeight},
                        ExponentCellWidth - ExponentEditWidth);
    }
}

QString TFormAddNewRainModel::ReturnPeriodSeparators() const
{
    // ',' is the decimal separator in some locales; ';' then separates the periods.
    return (DecimalSeparator_ == ',' ? QStringLiteral(";") : QStringLiteral(",;")) + QStringLiteral(" ，；");
}

void TFormAddNewRainModel::FormCreate()
{
    WriteStartUpModel(RainModel_);
}

void TFormAddNewRainModel::FormShow()
{
    // ModelFormTexts turns the model and settings into the texts the fields show, using the
    // dialog's decimal separator.
    const TModelFormTexts texts = ModelFormTexts(RainModel_, Settings_, DecimalSeparator_);
    const auto text = [](const std::string &value) { return QString::fromStdString(value); };
    // The form first: switching it converts what Edit_a1 holds, and the model's own text follows.
    ComboBox_FormulaForm->setCurrentIndex(texts.qForm ? 1 : 0);
    Edit_a1->setText(text(texts.a1));
    Edit_c->setText(text(texts.c));
    Edit_b->setText(text(texts.b));
    Edit_n->setText(text(texts.n));
    ComboBox_LgLn->setCurrentIndex(texts.lnP ? 1 : 0);
    EditRepeatYear->setText(text(texts.returnPeriods));
    EditStormTime->setText(text(texts.stormTime));
    EditStormPercent->setText(text(texts.peakRatio));
    EditStep->setText(text(texts.step));
    ComboBox_Method->setCurrentIndex(ComboBox_Method->findData(static_cast<int>(texts.method)));
    // A formula of the model's own shows in its own form, so that OK keeps it as it is.
    const TStormFormula *formula = Settings_.formula ? &*Settings_.formula : nullptr;
    ComboBox_FormulaType->setCurrentIndex(
        ComboBox_FormulaType->findData(static_cast<int>(formula ? formula->form : TFormulaForm::Total)));
    CheckBox_Zones->setChecked(formula && formula->hasZones);
    CheckBox_Parts->setChecked(formula && formula->hasDurations);
    TotalAsTable_ = formula && formula->form == TFormulaForm::Total;
    FormulaTable->setTable(formula ? FormulaTableOf(*formula, DecimalSeparator_) : TFormulaTable{});
    // Called last, so the dialog's size and the table's visibility match the type and boxes just
    // set.
    placeFormulaTable();
}

void TFormAddNewRainModel::showEvent(QShowEvent *event)
{
    // A spontaneous show is the window coming back from being minimised; what was typed stays.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// Returns true only when every character of the typed text is allowed in this edit; a single
// disallowed character, such as a letter, makes the whole key be refused.
bool TFormAddNewRainModel::EditStormPercentKeyPress(QLineEdit *edit, const QString &typed) const
{
    // Control characters (backspace, Enter, Escape) go on to the edit and the dialog.
    for (const QChar ch : typed) {
        if (ch.category() == QChar::Other_Control)
            continue;
        if (ch >= u'0' && ch <= u'9')
            continue;
        // The decimal separator is accepted everywhere but in the storm time, which holds whole
        // minutes.
        if (ch == QChar::fromLatin1(DecimalSeparator_) && edit != EditStormTime)
            continue;
        if (edit == EditRepeatYear && ReturnPeriodSeparators().contains(ch))
            continue;
        return false;
    }
    return true;
}

bool TFormAddNewRainModel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl and Meta combinations are shortcuts (copy, paste, select all), not typed text.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        // Returning true swallows the key, so the edit never sees it.
        if (edit && !shortcut && !key->text().isEmpty() && !EditStormPercentKeyPress(edit, key->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAddNewRainModel::ButtonOKClick()
{
    const auto text = [](const QLineEdit *edit) { return edit->text().toStdString(); };
    // The texts are taken as typed; ReadModelForm and ReadFormulaModelForm judge them and write
    // into RainModel_ and Settings_.
    const TModelFormTexts texts{
        .a1 = text(Edit_a1), .c = text(Edit_c), .b = text(Edit_b), .n = text(Edit_n),
        .lnP = ComboBox_LgLn->currentIndex() == 1,
        .returnPeriods = text(EditRepeatYear), .stormTime = text(EditStormTime),
        .peakRatio = text(EditStormPercent), .step = text(EditStep),
        .method = static_cast<TStormMethod>(ComboBox_Method->currentData().toInt()),
        .qForm = ComboBox_FormulaForm->currentIndex() == 1,
    };
    const std::optional<TModelFormProblem> problem =
        IsFormulaTableShown() ? ReadFormulaModelForm(texts, FormulaTable->table(), Settings_.zone, DecimalSeparator_,
                                                     RainModel_, Settings_, InterfaceLanguage())
                              : ReadModelForm(texts, DecimalSeparator_, RainModel_, Settings_, InterfaceLanguage());
    if (!problem) {
        accept();
        return;
    }
    Desktop_.information(this, QString::fromStdString(problem->message), tr("提示"));
    if (problem->cell)
        FormulaTable->showCell(problem->cell->row.value_or(0), problem->cell->column);
    if (problem->focus) {
        // The index is the number of *problem->focus, so this order decides which edit each focus
        // value selects.
        const std::array<QLineEdit *, 8> edits{Edit_a1, Edit_c, Edit_b, Edit_n, EditRepeatYear,
                                               EditStormTime, EditStormPercent, EditStep};
        edits[static_cast<std::size_t>(*problem->focus)]->setFocus();
    }
}

void TFormAddNewRainModel::ButtonCancleClick()
{
    // Closes the dialog as rejected.
    reject();
}

} // namespace hyetra
