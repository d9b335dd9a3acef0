// The data table view: fixed-height rows, the time column shaded as a fixed column, columns
// as wide as their numbers, and a red frame around the row of the point under the mouse in
// the chart.
#pragma once

#include <QTableView>

namespace hyetra {

class TDataGrid : public QTableView {
    Q_OBJECT

public:
    explicit TDataGrid(QWidget *parent = nullptr);

    // Frames `row` in red, 2 pixels; -1 removes the frame.
    void setHighlightedRow(int row);
    int highlightedRow() const { return mHighlightedRow; }

    // Sets the column to `minimum` pixels, or wider where a cell would cut one of `texts`.
    // Digits count as the font's widest, so a text with no more digits than one of these fits
    // too, whatever its digits.
    void fitColumn(int column, int minimum, const QStringList &texts);

    // The rows that hold a selected cell, in order; empty when nothing is selected.
    QList<int> selectedRows() const;

signals:
    // Copy (Ctrl+C) was pressed in the table; the window decides what goes on the clipboard.
    void copyRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int cellWidthFor(QString text) const;

    int mHighlightedRow = -1;
};

} // namespace hyetra
