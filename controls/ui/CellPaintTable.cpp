/*
 * Lets the table's owner paint cell backgrounds. A delegate installed at construction calls
 * CellBackgroundPaint before the standard cell drawing, and the handler's result decides whether
 * that drawing follows. paintEvent extends the same handler to the empty area below the last row
 * as further cells, numbered on from the row count. With vertical grid lines only, the delegate
 * draws a line at each cell's right edge in place of the table's own grid.
 */
#include "controls/ui/CellPaintTable.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints each cell's background through the table's handler before the cell itself.
class CellPaintDelegate : public QStyledItemDelegate {
public:
    explicit CellPaintDelegate(CellPaintTable* table) : QStyledItemDelegate(table), m_table(table) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (m_table->CellBackgroundPaint) {
            // save and restore keep the handler's pen, brush or clip changes from leaking into the
            // standard drawing that may follow.
            painter->save();
            const bool done =
                m_table->CellBackgroundPaint(*painter, index.row(), index.column(), option.rect);
            painter->restore();
            if (done)
                return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        if (m_table->verticalGridLinesOnly()) {
            painter->save();
            painter->setPen(m_table->palette().color(QPalette::Mid));
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
            painter->restore();
        }
    }

private:
    CellPaintTable* m_table;
};

} // namespace

CellPaintTable::CellPaintTable(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new CellPaintDelegate(this));
}

void CellPaintTable::setVerticalGridLinesOnly(bool on) {
    m_verticalLinesOnly = on;
    // The built-in grid would also draw lines between rows. Passing false does not turn it back
    // on.
    if (on)
        setShowGrid(false);
    viewport()->update();
}

void CellPaintTable::paintEvent(QPaintEvent* event) {
    // The empty part below the last row is painted as further rows, numbered on.
    if (CellBackgroundPaint && columnCount() > 0) {
        const int rows = rowCount();
        const int height = verticalHeader()->defaultSectionSize();
        // Filler rows start at the last row's bottom edge in viewport coordinates, or at the top
        // when there are no rows. For example, if row 9 is at 180 and 20 high, filler row 10
        // starts at 200.
        int y = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
        QPainter painter(viewport());
        // The height > 0 test stops the loop from running forever when the default section size is
        // zero.
        for (int row = rows; y < viewport()->height() && height > 0; ++row, y += height) {
            for (int column = 0; column < columnCount(); ++column) {
                const QRect cell(columnViewportPosition(column), y, columnWidth(column), height);
                // Only cells touching the exposed area reach the handler.
                if (!cell.intersects(event->rect()))
                    continue;
                painter.save();
                painter.setClipRect(cell);
                CellBackgroundPaint(painter, row, column, cell);
                painter.restore();
            }
        }
    }
    // The filler painter ends with the if block, before the base class paints the real rows over
    // the viewport.
    QTableWidget::paintEvent(event);
}
