#pragma once

#include <QTableWidget>
#include <functional>

// A table of text cells whose owner paints each cell's background before the table draws
// the cell, for the visible rows below the last row too (numbered on from the row count),
// so stripes run down the whole list. Optionally it draws thin vertical grid lines only.
class CellPaintTable : public QTableWidget {
public:
    explicit CellPaintTable(QWidget* parent);

    // Paints a cell's background; returns true when the table must draw nothing more of it.
    std::function<bool(QPainter& g, int row, int column, const QRect& cell)> CellBackgroundPaint;

    // Thin vertical lines between the columns and none between the rows.
    void setVerticalGridLinesOnly(bool on);
    bool verticalGridLinesOnly() const { return m_verticalLinesOnly; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_verticalLinesOnly = false;
};
