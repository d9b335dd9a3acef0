// The data table view: fixed-height rows, the time column shaded as a fixed column, and a
// red frame around the row of the point under the mouse in the chart.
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int mHighlightedRow = -1;
};

} // namespace hyetra
