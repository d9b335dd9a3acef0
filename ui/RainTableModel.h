// The data table's model: formats the published points' cells when they are shown and keeps
// only the user's edits, so publishing a hyetograph of any length costs O(1).
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <memory>

#include "core/Hyetograph.h"
#include "core/TableTexts.h"

namespace hyetra {

// The user's edits of one table: cell text by key(row, column).
using TTableEdits = QHash<quint64, QString>;

class TRainTableModel : public QAbstractTableModel, public TTableSource {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows these points as `text` writes them, with `edits` (the user's edits of these points
    // kept from before) in place of the computed texts.
    void publish(std::shared_ptr<const TRainfallPoints> points, const TTextOptions &text, TTableEdits edits = {});
    const TTableEdits &edits() const { return mEdits; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The texts as shown, edits included: what the exports copy.
    QString cellText(int row, int column) const;
    // The rows (all when `rows` is empty) as tab-separated lines under the table's header line
    // with units, as shown, edits included: what Copy puts on the clipboard.
    QString tabSeparatedText(const QList<int> &rows) const;
    // The published texts of the column's smallest and largest finite values and of its
    // non-finite ones (NAN, INF, -INF). A column writes all its numbers with the same
    // decimals, so no text of it has more digits or signs than one of these; found without
    // formatting every cell.
    QStringList longestTexts(int column) const;
    int DataRowCount() const override { return rowCount(); }
    std::string CellText(int dataRow, int column) const override;
    TIntensityUnit IntensityUnit() const override { return mText.intensityUnit; }
    TLanguage Language() const override { return mText.language; }

private:
    static quint64 key(int row, int column)
    {
        return (static_cast<quint64>(row) << 2) | static_cast<quint64>(column);
    }
    QString publishedText(std::size_t row, int column) const;

    std::shared_ptr<const TRainfallPoints> mPoints;
    TTextOptions mText;
    TTableEdits mEdits;

signals:
    // The set of edited cells changed (an edit, or a publish).
    void editsChanged();
};

} // namespace hyetra
