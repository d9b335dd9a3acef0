#include "ui/DataGrid.h"

#include <QHeaderView>
#include <QPainter>

namespace hyetra {

TDataGrid::TDataGrid(QWidget *parent) : QTableView(parent)
{
    setObjectName("GridData");
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);
}

void TDataGrid::setHighlightedRow(int row)
{
    if (row == mHighlightedRow)
        return;
    mHighlightedRow = row;
    viewport()->update();
}

void TDataGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (mHighlightedRow < 0 || !model() || mHighlightedRow >= model()->rowCount())
        return;
    const QRect first = visualRect(model()->index(mHighlightedRow, 0));
    const QRect last = visualRect(model()->index(mHighlightedRow, model()->columnCount() - 1));
    if (!first.isValid() && !last.isValid())
        return;
    QRect frame = first.united(last);
    frame.setRight(qMin(frame.right(), viewport()->width() - 1));
    QPainter painter(viewport());
    painter.setPen(QPen(Qt::red, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
}

} // namespace hyetra
