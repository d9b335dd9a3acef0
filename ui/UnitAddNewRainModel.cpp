#include "ui/UnitAddNewRainModel.h"
#include "ui/InterfaceFont.h"

#include "core/Numbers.h"
#include "ui/Seams.h"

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

constexpr int ClientWidth = 414;
constexpr int ClientHeight = 223;

// The formula strip inside the group box, and its rows: the big fraction's bar lies between
// the upper row and the lower row, and everything else on the line is centred on that bar.
constexpr int StripWidth = 369;
constexpr int StripHeight = 81;
constexpr int UpperRowHeight = 31;
constexpr int RuleHeight = 2;
constexpr int LowerRowHeight = 48;
constexpr int BarY = UpperRowHeight + RuleHeight / 2;
constexpr int SmallFractionWidth = 41;
constexpr int UnitWidth = 56;
constexpr int ExponentCellWidth = 78;
constexpr int ExponentEditWidth = 52;
constexpr int FormulaEditHeight = 22;
constexpr int ExponentEditHeight = 20;

const QString Caption = QStringLiteral("提示");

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

QToolButton *CaptionTile(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *tile = new QToolButton(parent);
    tile->setObjectName(QString::fromLatin1(name));
    tile->setText(text);
    tile->setAutoRaise(true);
    tile->setFocusPolicy(Qt::NoFocus);
    tile->setGeometry(x, y, 104, 22);
    return tile;
}

// Lays out widgets from left to right, centred as a group within [left, left + width);
// blank space at the group's right end (trailingBlank) does not count for the centring.
void PlaceCentredRow(const std::vector<std::pair<QWidget *, int>> &items, int left, int width,
                     const std::vector<int> &tops, const std::vector<int> &heights, int trailingBlank = 0)
{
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

TFormAddNewRainModel::TFormAddNewRainModel(TExpressionObject &RainModel, TDesktop &desktop,
                                           char decimalSeparator, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , RainModel_(RainModel)
    , Desktop_(desktop)
    , DecimalSeparator_(decimalSeparator)
{
    setObjectName(QStringLiteral("FormAddNewRainModel"));
    setWindowTitle(QStringLiteral("添加新曲线"));
    setFont(SongFont(12));
    setFixedSize(ClientWidth, ClientHeight);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 398, 177);

    GroupBox_Formula = new QGroupBox(QStringLiteral("暴雨强度公式"), Bevel1);
    GroupBox_Formula->setObjectName(QStringLiteral("GroupBox_Formula"));
    GroupBox_Formula->setGeometry(8, 8, 383, 103);

    auto *strip = new QWidget(GroupBox_Formula);
    strip->setObjectName(QStringLiteral("Panel_Formula"));
    strip->setGeometry(7, 16, StripWidth, StripHeight);

    const QFont formulaFont = SongFont(14);
    const int lineHeight = QFontMetrics(formulaFont).height();
    const int onBarTop = BarY - lineHeight / 2;

    // i = q / 166.7 = ... ; the texts on the line are centred on the big fraction's bar.
    const QString iEquals = QStringLiteral("i = ");
    const QString equals = QStringLiteral(" = ");
    const int iEqualsWidth = TextWidth(formulaFont, iEquals);
    const int equalsWidth = TextWidth(formulaFont, equals);
    int x = 0;
    FormulaText(strip, iEquals, formulaFont)->setGeometry(x, onBarTop, iEqualsWidth, lineHeight);
    x += iEqualsWidth;

    FormulaText(strip, QStringLiteral("q"), formulaFont)
        ->setGeometry(x, BarY - RuleHeight / 2 - lineHeight, SmallFractionWidth, lineHeight);
    Rule(strip, x + 2, BarY - RuleHeight / 2, SmallFractionWidth - 4);
    FormulaText(strip, QStringLiteral("166.7"), formulaFont)
        ->setGeometry(x, BarY + RuleHeight / 2, SmallFractionWidth, lineHeight);
    x += SmallFractionWidth;

    FormulaText(strip, equals, formulaFont)->setGeometry(x, onBarTop, equalsWidth, lineHeight);
    x += equalsWidth;

    // The unit is 56 wide in 宋体; a fallback font with wider Latin letters takes what it needs.
    const QString unit = QStringLiteral("(mm/min)");
    const int unitWidth = std::max(UnitWidth, TextWidth(formulaFont, unit) + 4);
    const int fractionLeft = x;
    const int fractionWidth = StripWidth - unitWidth - fractionLeft;
    FormulaText(strip, unit, formulaFont)->setGeometry(StripWidth - unitWidth, onBarTop, unitWidth, lineHeight);

    // Numerator: A1 (1 + C lgP)
    Edit_a1 = ValueEdit(strip, "Edit_a1", QStringLiteral("参数A1"), QStringLiteral("A1"));
    Edit_a1->setFont(formulaFont);
    auto *openOne = FormulaText(strip, QStringLiteral("(1+"), formulaFont);
    Edit_c = ValueEdit(strip, "Edit_c", QStringLiteral("参数c"), QStringLiteral("C"));
    Edit_c->setFont(formulaFont);
    ComboBox_LgLn = new QComboBox(strip);
    ComboBox_LgLn->setObjectName(QStringLiteral("ComboBox_LgLn"));
    ComboBox_LgLn->addItems({QStringLiteral("lgP"), QStringLiteral("lnP")});
    auto *closeUpper = FormulaText(strip, QStringLiteral(")"), formulaFont);
    {
        const int editTop = UpperRowHeight - FormulaEditHeight - 3;
        const int textTop = editTop + (FormulaEditHeight - lineHeight) / 2;
        PlaceCentredRow({{Edit_a1, 64},
                         {openOne, TextWidth(formulaFont, openOne->text())},
                         {Edit_c, 58},
                         {ComboBox_LgLn, 54},
                         {closeUpper, TextWidth(formulaFont, closeUpper->text())}},
                        fractionLeft, fractionWidth, {editTop, textTop, editTop, editTop, textTop},
                        {FormulaEditHeight, lineHeight, FormulaEditHeight, FormulaEditHeight, lineHeight});
    }

    Rule(strip, fractionLeft + 2, UpperRowHeight, fractionWidth - 4);

    // Denominator: (t + b)^n, n in the top of its own cell so that it stands raised.
    const int lowerTop = UpperRowHeight + RuleHeight;
    auto *openT = FormulaText(strip, QStringLiteral("(t+"), formulaFont);
    Edit_b = ValueEdit(strip, "Edit_b", QStringLiteral("参数b"), QStringLiteral("b"));
    Edit_b->setFont(formulaFont);
    auto *closeLower = FormulaText(strip, QStringLiteral(")"), formulaFont);
    auto *exponentCell = new QWidget(strip);
    exponentCell->setObjectName(QStringLiteral("Panel_Exponent"));
    {
        const int editTop = lowerTop + LowerRowHeight - FormulaEditHeight - 8;
        const int textTop = editTop + (FormulaEditHeight - lineHeight) / 2;
        PlaceCentredRow({{openT, TextWidth(formulaFont, openT->text())},
                         {Edit_b, 64},
                         {closeLower, TextWidth(formulaFont, closeLower->text())},
                         {exponentCell, ExponentCellWidth}},
                        fractionLeft, fractionWidth, {textTop, editTop, textTop, lowerTop},
                        {lineHeight, FormulaEditHeight, lineHeight, LowerRowHeight},
                        ExponentCellWidth - ExponentEditWidth);
    }
    Edit_n = ValueEdit(exponentCell, "Edit_n", QStringLiteral("参数n"), QStringLiteral("n"));
    Edit_n->setGeometry(0, 3, ExponentEditWidth, ExponentEditHeight);

    // The storm settings.
    SpeedButton_RepeatYear = CaptionTile(Bevel1, "SpeedButton_RepeatYear", QStringLiteral("设计重现期(年)："), 14, 118);
    EditRepeatYear = ValueEdit(Bevel1, "EditRepeatYear", QStringLiteral("设计重现期，单位（年）"), QStringLiteral("重现期P"));
    EditRepeatYear->setGeometry(122, 119, 68, 20);
    SpeedButton_StormTime = CaptionTile(Bevel1, "SpeedButton_StormTime", QStringLiteral("降雨历时(分钟)："), 210, 118);
    EditStormTime = ValueEdit(Bevel1, "EditStormTime", QStringLiteral("降雨历时，单位（分钟）"), QStringLiteral("暴雨历时T"));
    EditStormTime->setGeometry(319, 119, 68, 20);
    SpeedButton_StormPercent = CaptionTile(Bevel1, "SpeedButton_StormPercent", QStringLiteral("峰值比例(0-1)："), 14, 146);
    EditStormPercent = ValueEdit(Bevel1, "EditStormPercent", QStringLiteral("峰值比例，取值0~1之间"), QStringLiteral("雨峰位置r"));
    EditStormPercent->setGeometry(122, 147, 68, 20);

    // Typed keys go through the key filter; the validators stop the same characters from
    // arriving by pasting or dropping, which the key filter never sees. A text set by
    // FormShow is not validated, so a value such as "1E-6" still shows and stays editable.
    const QString separator = QRegularExpression::escape(QString(QChar::fromLatin1(DecimalSeparator_)));
    for (QLineEdit *edit : {EditRepeatYear, EditStormTime, EditStormPercent}) {
        const QString allowed = edit == EditStormTime ? QStringLiteral("[0-9]*")
                                                      : QStringLiteral("[0-9%1]*").arg(separator);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), edit));
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->installEventFilter(this);
    }

    ButtonOK = new QPushButton(QStringLiteral("确定"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(109, 192, 75, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormAddNewRainModel::ButtonOKClick);

    ButtonCancle = new QPushButton(QStringLiteral("取消"), this);
    ButtonCancle->setObjectName(QStringLiteral("ButtonCancle"));
    ButtonCancle->setGeometry(229, 192, 75, 25);
    connect(ButtonCancle, &QPushButton::clicked, this, &TFormAddNewRainModel::ButtonCancleClick);

    FormCreate();
}

void TFormAddNewRainModel::FormCreate()
{
    WriteStartUpModel(RainModel_);
}

void TFormAddNewRainModel::FormShow()
{
    const auto text = [this](double value) {
        return QString::fromStdString(FormatGeneral(value, DecimalSeparator_));
    };
    Edit_a1->setText(text(RainModel_.a1));
    Edit_c->setText(text(RainModel_.c));
    Edit_b->setText(text(RainModel_.b));
    Edit_n->setText(text(RainModel_.n));
    ComboBox_LgLn->setCurrentIndex(RainModel_.LG_LN == 1 ? 1 : 0);
    EditRepeatYear->setText(text(RainModel_.Storm_RepeatYear));
    EditStormTime->setText(text(RainModel_.Storm_Time));
    EditStormPercent->setText(text(RainModel_.Storm_Percent));
}

void TFormAddNewRainModel::showEvent(QShowEvent *event)
{
    // A spontaneous show is the window coming back from being minimised; what was typed stays.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

bool TFormAddNewRainModel::EditStormPercentKeyPress(QLineEdit *edit, const QString &typed) const
{
    // Control characters (backspace, Enter, Escape) go on to the edit and the dialog.
    for (const QChar ch : typed) {
        if (ch.category() == QChar::Other_Control)
            continue;
        if (ch >= u'0' && ch <= u'9')
            continue;
        if (ch == QChar::fromLatin1(DecimalSeparator_) && edit != EditStormTime)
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
        if (edit && !shortcut && !key->text().isEmpty() && !EditStormPercentKeyPress(edit, key->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAddNewRainModel::ButtonOKClick()
{
    struct Field {
        QLineEdit *edit;
        const char16_t *emptyMessage;
    };
    const std::array<Field, 7> fields{{
        {Edit_a1, u"[A1]不能为空！"},
        {Edit_c, u"[c]不能为空！"},
        {Edit_b, u"[b]不能为空！"},
        {Edit_n, u"[n]不能为空！"},
        {EditRepeatYear, u"重现期不能为空！"},
        {EditStormTime, u"降雨历时不能为空！"},
        {EditStormPercent, u"峰值比例不能为空！"},
    }};
    for (const Field &field : fields) {
        if (field.edit->text().trimmed().isEmpty()) {
            Desktop_.information(this, QString::fromUtf16(field.emptyMessage), Caption);
            field.edit->setFocus();
            return;
        }
    }

    const auto convert = [this](const QLineEdit *edit) -> std::optional<double> {
        try {
            return ParseFloat(edit->text().toStdString(), DecimalSeparator_);
        } catch (const ConversionError &) {
            return std::nullopt;
        }
    };
    const QString notANumber = QStringLiteral("输入的数据有错误，只能输入数字，请重新检查");

    // A peak ratio that is not a number at all is a wrong input like any other, not a range error.
    const std::optional<double> r = convert(EditStormPercent);
    if (!r) {
        Desktop_.information(this, notANumber, Caption);
        return;
    }
    if (const auto problem = PeakRatioProblem(*r)) {
        Desktop_.information(this, QString::fromStdString(*problem), Caption);
        EditStormPercent->setFocus();
        return;
    }

    const std::optional<double> a1 = convert(Edit_a1);
    const std::optional<double> c = convert(Edit_c);
    const std::optional<double> b = convert(Edit_b);
    const std::optional<double> n = convert(Edit_n);
    const std::optional<double> repeatYear = convert(EditRepeatYear);
    const std::optional<double> stormTime = convert(EditStormTime);
    if (!a1 || !c || !b || !n || !repeatYear || !stormTime) {
        Desktop_.information(this, notANumber, Caption);
        return;
    }

    RainModel_.a1 = *a1;
    RainModel_.c = *c;
    RainModel_.b = *b;
    RainModel_.n = *n;
    RainModel_.LG_LN = static_cast<std::uint8_t>(ComboBox_LgLn->currentIndex() == 1 ? 1 : 0);
    RainModel_.Storm_RepeatYear = *repeatYear;
    RainModel_.Storm_Time = *stormTime;
    RainModel_.Storm_Percent = *r;
    accept();
}

void TFormAddNewRainModel::ButtonCancleClick()
{
    reject();
}

} // namespace hyetra
