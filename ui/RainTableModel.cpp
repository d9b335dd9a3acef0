#include "ui/RainTableModel.h"

#include <cmath>
#include <limits>
#include <optional>

namespace hyetra {

void TRainTableModel::publish(std::shared_ptr<const TRainfallPoints> points, const TTextOptions &text)
{
    beginResetModel();
    mPoints = std::move(points);
    mText = text;
    mEdits.clear();
    endResetModel();
}

int TRainTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !mPoints)
        return 0;
    return static_cast<int>(mPoints->size());
}

int TRainTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QString TRainTableModel::publishedText(std::size_t row, int column) const
{
    return QString::fromStdString(TableCellText((*mPoints)[row], column, mText));
}

QString TRainTableModel::cellText(int row, int column) const
{
    const auto edit = mEdits.constFind(key(row, column));
    if (edit != mEdits.constEnd())
        return *edit;
    return publishedText(static_cast<std::size_t>(row), column);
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
    for (std::size_t row = 0; row < points.size(); ++row) {
        const double value = valueOf(points[row]);
        if (std::isnan(value)) {
            nan = nan.value_or(row);
        } else if (value == Infinity) {
            positiveInfinity = positiveInfinity.value_or(row);
        } else if (value == -Infinity) {
            negativeInfinity = negativeInfinity.value_or(row);
        } else {
            if (!smallest || value < valueOf(points[*smallest]))
                smallest = row;
            if (!largest || value > valueOf(points[*largest]))
                largest = row;
        }
    }
    QStringList texts;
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
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole: return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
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
    static const char *const headers[] = {QT_TR_NOOP("时间"), QT_TR_NOOP("降雨强度"), QT_TR_NOOP("降雨总量")};
    if (section < 0 || section >= 3)
        return {};
    // The formula's own unit goes without saying, as it always did; another one is named.
    if (section == 1 && unit != TIntensityUnit::MmPerMin)
        return QString::fromStdString(TableHeaderText(1, unit, mText.language));
    return tr(headers[section]);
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
    if (role != Qt::EditRole || !index.isValid() || index.column() == 0)
        return false;
    mEdits.insert(key(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

} // namespace hyetra
