// The formula table of the new-model dialog: per-P lines, interval formulas or a total formula
// in zones or duration parts, one row per line as a standard prints it (FormulaTable.h), edited
// cell by cell. Rows can be added and removed, and a block copied from a spreadsheet (tabs,
// several rows) pastes at the current cell; a block that starts with a formula table's header
// replaces the whole table, its layout included. The cells are texts; core's ReadFormulaTable
// checks them when the dialog's OK is pressed.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "core/FormulaTable.h"
#include "core/StormFormula.h"

class QPushButton;
class QTableView;

namespace hyetra {

// The cells as texts under the layout's column names (zone, t_from, t_to, then the form's).
class TFormulaTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the columns, keeping the cells of every column of the same name.
    void setColumns(const std::vector<std::string> &columns);
    // Replaces columns and cells.
    void setTable(const TFormulaTable &table);
    // The table as ReadFormulaTable takes it, rows numbered from 1 under the header.
    TFormulaTable table() const;
    const std::vector<std::string> &columns() const { return mColumns; }
    int columnOf(const std::string &name) const; // -1 when the layout has no such column

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

private:
    std::vector<std::string> mColumns;
    std::vector<std::vector<std::string>> mRows;
};

class TFormulaTableEditor : public QWidget {
    Q_OBJECT

public:
    explicit TFormulaTableEditor(QWidget *parent = nullptr);

    // The layout's columns; cells of the columns it keeps stay. A table without rows gets one.
    void setFormulaLayout(const TFormulaLayout &layout);
    void setTable(const TFormulaTable &table);
    TFormulaTable table() const { return Model->table(); }
    // Pastes tab- or comma-separated text at the current cell (the first cell when none), adding
    // rows as needed; text whose first line is a formula table's header replaces the table and
    // says so through layoutPasted. False when the text holds no cells.
    bool pasteText(const QString &text);
    // Puts the cursor in a cell named by its row and column: the row's first cell when the
    // column is empty or not in the layout.
    void showCell(std::size_t row, const std::string &column);
    // Multiplies or divides every cell of these columns by the q factor (Aq = 167·A), leaving a
    // cell that is no number as it is.
    void switchUnit(const std::vector<std::string> &columns, bool toQForm, char decimalSeparator);

    TFormulaTableModel *Model;
    QTableView *View;
    QPushButton *Button_AddRow;
    QPushButton *Button_RemoveRow;

signals:
    void layoutPasted(const hyetra::TFormulaLayout &layout);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Columns share the table's width when they fit in it, else keep their width and scroll.
    void fitColumns();
};

} // namespace hyetra
