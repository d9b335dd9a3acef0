/*
 * Serves the rain table from a shared, read-only point list plus a hash of texts the user typed.
 * publish swaps both in under a model reset. Every cell query goes through cellText, which prefers
 * an edit and otherwise formats the point on demand with the current text options. Edits come only
 * through setData on the two value columns. The same cellText feeds the display, the clipboard
 * text and the TTableSource export interface, so all of them see the same edited texts.
 */
#include "ui/RainTableModel.h"

#include <QColor>

#include <cmath>
#include <limits>
#include <optional>

namespace hyetra {

namespace {

const QColor EditedCellColour(255, 236, 153); // light amber

} // namespace

void TRainTableModel::publish(std::shared_ptr<const TRainfallPoints> points, const TTextOptions &text,
                              TTableEdits edits)
{
    beginResetModel();
    mPoints = std::move(points);
    mText = text;
    mEdits = std::move(edits);
    endResetModel();
    // Emitted after every publish, since the edit set can be replaced wholesale.
    emit editsChanged();
}

int TRainTableModel::rowCount(const QModelIndex &parent) const
{
    // Before anything is published the table has no rows.
    if (parent.isValid() || !mPoints)
        return 0;
    return static_cast<int>(mPoints->size());
}

// Always three columns: time, intensity and total.
int TRainTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QString TRainTableModel::publishedText(std::size_t row, int column) const
{
    return QString::fromStdString(TableCellText((*mPoints)[row], column, mText));
}

QString TRainTableModel::cellText(int row, int column) const
{
    // The key packs the column into the low two bits and the row above them: row 5, column 1 gives
    // 5·4 + 1 = 21.
    const auto edit = mEdits.constFind(key(row, column));
    if (edit != mEdits.constEnd())
        return *edit;
    return publishedText(static_cast<std::size_t>(row), column);
}

QString TRainTableModel::tabSeparatedText(const QList<int> &rows) const
{
    QStringList lines;
    QStringList header;
    for (int column = 0; column < columnCount(); ++column)
        header << QString::fromStdString(TableHeaderText(column, mText.intensityUnit, mText.language));
    lines << header.join('\t');
    const auto addRow = [&](int row) {
        QStringList cells;
        for (int column = 0; column < columnCount(); ++column)
            cells << cellText(row, column);
        lines << cells.join('\t');
    };
    // An empty list means every row. Otherwise out-of-range rows are skipped, and a row listed
    // twice is written twice.
    if (rows.isEmpty())
        for (int row = 0; row < rowCount(); ++row)
            addRow(row);
    for (const int row : rows)
        if (row >= 0 && row < rowCount())
            addRow(row);
    // The text ends with a newline after its last line.
    return lines.join('\n') + '\n';
}

QStringList TRainTableModel::longestTexts(int column) const
{
    if (!mPoints || column < 0 || column >= columnCount())
        return {};
    const auto valueOf = [column](const TRainfallPoint &point) {
        return column == 0 ? point.Time : column == 1 ? point.Rainfall_Intensity : point.Overall_Rainfall;
    };
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    const TRainfallPoints &points = *mPoints;
    // Non-finite values have texts of their own: one row of each kind stands for all.
    std::optional<std::size_t> smallest, largest, nan, positiveInfinity, negativeInfinity;
    // Scans the raw values without formatting them, keeping the first row of each non-finite kind
    // and the rows of the smallest and largest finite values.
    for (std::size_t row = 0; row < points.size(); ++row) {
        const double value = valueOf(points[row]);
        if (std::isnan(value)) {
            nan = nan.value_or(row);
        } else if (value == Infinity) {
            positiveInfinity = positiveInfinity.value_or(row);
        } else if (value == -Infinity) {
            negativeInfinity = negativeInfinity.value_or(row);
        } else {
            // On a tie the earlier row is kept.
            if (!smallest || value < valueOf(points[*smallest]))
                smallest = row;
            if (!largest || value > valueOf(points[*largest]))
                largest = row;
        }
    }
    QStringList texts;
    // The order is smallest, largest, NaN, +INF, -INF, giving at most five texts. For values 0.5,
    // 12.25 and NaN, this yields the texts of those three rows.
    for (const std::optional<std::size_t> &row : {smallest, largest, nan, positiveInfinity, negativeInfinity})
        if (row)
            texts << publishedText(*row, column);
    return texts;
}

std::string TRainTableModel::CellText(int dataRow, int column) const
{
    return cellText(dataRow, column).toStdString();
}

QVariant TRainTableModel::data(const QModelIndex &index, int role) const
{
    // The row check also covers the case where nothing is published, since rowCount is then 0.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole: return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // An edited cell stands out from the computed ones and says what was computed.
    case Qt::BackgroundRole:
        return mEdits.contains(key(index.row(), index.column())) ? QVariant(EditedCellColour) : QVariant();
    case Qt::ToolTipRole:
        if (!mEdits.contains(key(index.row(), index.column())))
            return {};
        return tr("手工修改；计算值为 %1").arg(publishedText(static_cast<std::size_t>(index.row()), index.column()));
    default: return {};
    }
}

QVariant TRainTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const TIntensityUnit unit = mText.intensityUnit;
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section == 1 &&
        unit == TIntensityUnit::LitresPerSecondHa)
        return tr("q = %1·i，i 以 mm/min 计").arg(QFactor);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // QT_TR_NOOP only marks the words; tr at the return translates them.
    static const char *const headers[] = {QT_TR_NOOP("时间"), QT_TR_NOOP("降雨强度"), QT_TR_NOOP("降雨总量")};
    if (section < 0 || section >= 3)
        return {};
    // The unit on a line of its own keeps the columns as narrow as their numbers.
    const QString units[] = {QStringLiteral("min"), QString::fromUtf8(IntensityUnitText(unit)), QStringLiteral("mm")};
    return tr(headers[section]) + QStringLiteral("\n(") + units[section] + ')';
}

Qt::ItemFlags TRainTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The time column is the table's fixed column; the values can be overtyped.
    if (index.isValid() && index.column() > 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TRainTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The time column refuses edits here as well, matching flags.
    if (role != Qt::EditRole || !index.isValid() || index.column() == 0)
        return false;
    const QString text = value.toString();
    // Typing the computed text back undoes the edit.
    if (text == publishedText(static_cast<std::size_t>(index.row()), index.column()))
        mEdits.remove(key(index.row(), index.column()));
    else
        mEdits.insert(key(index.row(), index.column()), text);
    // Background and tooltip change with a cell's edited state, so they are listed with the text
    // roles.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole, Qt::ToolTipRole});
    // Every accepted setData emits this, even when an existing edit only had its text replaced.
    emit editsChanged();
    return true;
}

} // namespace hyetra
