/*
 * Edits a formula table as a grid of text cells. TFormulaTableModel holds the column names and one
 * string vector per row, each kept as wide as the column list. TFormulaTableEditor shows the model
 * in a QTableView with add and remove buttons, intercepts the view's Paste and Delete keys, and
 * reworks column widths whenever the model resets or the widget resizes. A layout change goes
 * through setColumns, which moves cells by column name. A pasted header line goes through setTable
 * and then layoutPasted.
 */
#include "ui/FormulaTableEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "core/FormulaFormSwitch.h"

namespace hyetra {

namespace {

QString Utf8(const std::string &text) { return QString::fromStdString(text); }

// Default column width in pixels. fitColumns also uses it as the threshold for choosing between
// stretching and scrolling.
constexpr int MinColumnWidth = 58;

} // namespace

// Rebuilds each row under the new names: a cell survives only when its column name is in both
// lists, and a new column starts empty. For example, old {A, b, n} and new {zone, A, b, n} turns
// each row into {"", A, b, n}. The row count is unchanged.
void TFormulaTableModel::setColumns(const std::vector<std::string> &columns)
{
    beginResetModel();
    std::vector<std::vector<std::string>> rows;
    for (const std::vector<std::string> &old : mRows) {
        std::vector<std::string> row(columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (const int from = columnOf(columns[c]); from >= 0)
                row[c] = old[static_cast<std::size_t>(from)];
        rows.push_back(std::move(row));
    }
    mColumns = columns;
    mRows = std::move(rows);
    endResetModel();
}

void TFormulaTableModel::setTable(const TFormulaTable &table)
{
    beginResetModel();
    mColumns = table.columns;
    mRows = table.rows;
    // Pads or cuts every row to the column count, so data() and setData can index any column of
    // any row.
    for (std::vector<std::string> &row : mRows)
        row.resize(mColumns.size());
    endResetModel();
}

TFormulaTable TFormulaTableModel::table() const
{
    TFormulaTable table{mColumns, mRows, {}, 0};
    for (std::size_t r = 0; r < mRows.size(); ++r)
        table.rowLines.push_back(r + 1);
    return table;
}

int TFormulaTableModel::columnOf(const std::string &name) const
{
    for (std::size_t c = 0; c < mColumns.size(); ++c)
        if (mColumns[c] == name)
            return static_cast<int>(c);
    return -1;
}

int TFormulaTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

int TFormulaTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mColumns.size());
}

QVariant TFormulaTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Display and edit roles both return the stored text unchanged, so an editor opens on exactly
    // what is shown.
    return Utf8(mRows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())]);
}

bool TFormulaTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    mRows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())] =
        value.toString().toStdString();
    emit dataChanged(index, index);
    return true;
}

QVariant TFormulaTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The file's column names, never translated: the same words as the CSV and the model file.
    if (orientation == Qt::Horizontal)
        return section < static_cast<int>(mColumns.size()) ? Utf8(mColumns[static_cast<std::size_t>(section)]) : QVariant();
    // The vertical header numbers rows from 1.
    return section + 1;
}

Qt::ItemFlags TFormulaTableModel::flags(const QModelIndex &index) const
{
    // Every cell is editable, the zone and duration columns included.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool TFormulaTableModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // row may equal rowCount, which appends. A negative row or a count of zero is refused.
    if (parent.isValid() || row < 0 || row > rowCount() || count <= 0)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    // New rows are already as wide as the column list, keeping the row-width rule of setTable.
    mRows.insert(mRows.begin() + row, static_cast<std::size_t>(count), std::vector<std::string>(mColumns.size()));
    endInsertRows();
    return true;
}

bool TFormulaTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // The whole range must exist: removing 2 rows from row 4 of a 5-row table is refused.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    mRows.erase(mRows.begin() + row, mRows.begin() + row + count);
    endRemoveRows();
    return true;
}

TFormulaTableEditor::TFormulaTableEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormulaTableEditor"));
    Model = new TFormulaTableModel(this);
    View = new QTableView(this);
    View->setObjectName(QStringLiteral("View_FormulaTable"));
    View->setModel(Model);
    View->horizontalHeader()->setDefaultSectionSize(MinColumnWidth);
    View->verticalHeader()->setDefaultSectionSize(20);
    View->setToolTip(tr("从电子表格复制的单元格可用Ctrl+V粘贴；含表头时替换整张表"));
    // The filter sees the view's key presses first, so Paste and Delete are handled here before
    // the view's own handling.
    View->installEventFilter(this);

    Button_AddRow = new QPushButton(tr("添加行"), this);
    Button_AddRow->setObjectName(QStringLiteral("Button_AddRow"));
    Button_RemoveRow = new QPushButton(tr("删除行"), this);
    Button_RemoveRow->setObjectName(QStringLiteral("Button_RemoveRow"));
    // Not auto-default, so pressing Enter in a dialog does not trigger these buttons.
    for (QPushButton *button : {Button_AddRow, Button_RemoveRow})
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(Button_AddRow);
    buttons->addWidget(Button_RemoveRow);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(View, 1);
    layout->addLayout(buttons);

    // A reset can change the column count, so the stretch-or-scroll choice is made again.
    connect(Model, &QAbstractItemModel::modelReset, this, &TFormulaTableEditor::fitColumns);
    connect(Button_AddRow, &QPushButton::clicked, this, [this] {
        // Below the current row, else at the end.
        const QModelIndex current = View->currentIndex();
        // With the current cell in row 2, the new row is row 3; with no current cell it is
        // appended. An invalid current index has column -1, so max picks column 0.
        const int row = current.isValid() ? current.row() + 1 : Model->rowCount();
        Model->insertRows(row, 1);
        View->setCurrentIndex(Model->index(row, std::max(0, current.column())));
        View->setFocus();
    });
    connect(Button_RemoveRow, &QPushButton::clicked, this, [this] {
        // Every row with a selected cell, else the current row.
        std::set<int> rows;
        for (const QModelIndex &index : View->selectionModel()->selectedIndexes())
            rows.insert(index.row());
        if (rows.empty() && View->currentIndex().isValid())
            rows.insert(View->currentIndex().row());
        // Rows are removed from the highest down, so an earlier removal never shifts a row still
        // waiting. For {1, 3}, row 3 goes first, then row 1.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            Model->removeRows(*row, 1);
    });
}

void TFormulaTableEditor::setFormulaLayout(const TFormulaLayout &layout)
{
    // setColumns keeps cells with the same column name, so texts typed under names both forms
    // share stay put.
    Model->setColumns(FormulaColumns(layout.form, layout.hasZones, layout.hasDurations));
    if (Model->rowCount() == 0)
        Model->insertRows(0, 1);
}

void TFormulaTableEditor::setTable(const TFormulaTable &table)
{
    Model->setTable(table);
    if (Model->rowCount() == 0)
        Model->insertRows(0, 1);
}

bool TFormulaTableEditor::pasteText(const QString &text)
{
    const std::string utf8 = text.toStdString();
    // A single tab anywhere makes the whole text tab-separated; otherwise commas are used.
    const char delimiter = utf8.find('\t') != std::string::npos ? '\t' : ',';
    std::vector<std::vector<std::string>> cells;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString own = line;
        if (own.endsWith(QLatin1Char('\r')))
            own.chop(1);
        // Blank lines, including the empty piece after a trailing newline, add no rows.
        if (own.trimmed().isEmpty())
            continue;
        cells.push_back(SplitCsvLine(own.toStdString(), delimiter));
    }
    if (cells.empty())
        return false;
    // When the first line is recognised as a header, the table is rebuilt under that layout's
    // columns with the remaining lines as rows. setTable pads or cuts those rows to the column
    // count.
    if (const std::optional<TFormulaLayout> layout = FormulaLayoutOf(cells.front())) {
        TFormulaTable table;
        table.columns = FormulaColumns(layout->form, layout->hasZones, layout->hasDurations);
        table.rows.assign(cells.begin() + 1, cells.end());
        setTable(table);
        View->setCurrentIndex(Model->index(0, 0));
        emit layoutPasted(*layout);
        return true;
    }
    const QModelIndex current = View->currentIndex();
    const int top = current.isValid() ? current.row() : 0;
    const int left = current.isValid() ? current.column() : 0;
    // With the current row at 3 in a 4-row table, pasting 3 lines gives 3 + 3 - 4 = 2 rows
    // appended.
    const int missing = top + static_cast<int>(cells.size()) - Model->rowCount();
    if (missing > 0)
        Model->insertRows(Model->rowCount(), missing);
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            const int column = left + static_cast<int>(c);
            // Cells beyond the last column are dropped; pasting never adds columns.
            if (column < Model->columnCount())
                Model->setData(Model->index(top + static_cast<int>(r), column), Utf8(cells[r][c]), Qt::EditRole);
        }
    return true;
}

void TFormulaTableEditor::showCell(std::size_t row, const std::string &column)
{
    // A missing or empty column name gives columnOf -1, which is clamped to the first column.
    const QModelIndex index = Model->index(static_cast<int>(row), std::max(0, Model->columnOf(column)));
    View->setCurrentIndex(index);
    View->scrollTo(index);
    View->setFocus();
}

void TFormulaTableEditor::switchUnit(const std::vector<std::string> &columns, bool toQForm, char decimalSeparator)
{
    for (const std::string &name : columns) {
        const int column = Model->columnOf(name);
        // Names absent from the current layout are skipped. Every cell of the other columns is
        // rewritten in place through setData.
        if (column < 0)
            continue;
        for (int row = 0; row < Model->rowCount(); ++row) {
            const QModelIndex index = Model->index(row, column);
            const std::string typed = index.data(Qt::EditRole).toString().toStdString();
            Model->setData(index, Utf8(SwitchedFirstParameterText(typed, toQForm, decimalSeparator)), Qt::EditRole);
        }
    }
}

void TFormulaTableEditor::fitColumns()
{
    // With 6 columns, 6 × 58 = 348 pixels: a 400-pixel viewport stretches them, while a 300-pixel
    // one keeps 58-pixel columns and scrolls.
    const bool fits = Model->columnCount() * MinColumnWidth <= View->viewport()->width();
    View->horizontalHeader()->setSectionResizeMode(fits ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void TFormulaTableEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The choice depends on the viewport width, so it is made again on every resize.
    fitColumns();
}

bool TFormulaTableEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == View && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            pasteText(QApplication::clipboard()->text());
            // Returning true consumes the key, so the view does not handle it as well.
            return true;
        }
        if (key->matches(QKeySequence::Delete)) {
            // Delete clears the texts of the selected cells but keeps their rows.
            for (const QModelIndex &index : View->selectionModel()->selectedIndexes())
                Model->setData(index, QString(), Qt::EditRole);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace hyetra
