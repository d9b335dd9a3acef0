#include "ui/DataGrid.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace hyetra {

namespace {

// Qt sizes a header section in bold, for a section that is highlighted; this header highlights
// none, so it is sized in the font it shows. Measuring in bold opened a font face that the
// window's first frame never draws.
class TPlainHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ensurePolished();
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = logicalIndex;
        option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

} // namespace

TDataGrid::TDataGrid(QWidget *parent) : QTableView(parent)
{
    setObjectName("GridData");
    setHorizontalHeader(new TPlainHeader(Qt::Horizontal, this));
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

void TDataGrid::fitColumn(int column, int minimum, const QStringList &texts)
{
    int width = minimum;
    for (const QString &text : texts)
        width = qMax(width, cellWidthFor(text));
    setColumnWidth(column, width);
}

int TDataGrid::cellWidthFor(QString text) const
{
    // Fractional widths: digits that round to the same pixels can still differ.
    const QFontMetricsF metrics(font());
    QChar widest = u'0';
    for (QChar digit = u'1'; digit <= u'9'; digit = QChar(digit.unicode() + 1))
        if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest))
            widest = digit;
    for (QChar &c : text)
        if (c.isDigit())
            c = widest;
    // What the style needs to show the text unelided, plus the grid line the cell gives up.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = text;
    const QSize needed = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    return needed.width() + (showGrid() ? 1 : 0);
}

QList<int> TDataGrid::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TDataGrid::keyPressEvent(QKeyEvent *event)
{
    // The view's own Copy would take the current cell alone.
    if (event->matches(QKeySequence::Copy) && state() != EditingState) {
        emit copyRequested();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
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
