#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace platform {

// The rows a list shows: plain data the list reads cell by cell while it paints, sorts or
// answers a caller. A list keeps its own rows by default; a window with many rows hands it
// a store of its own (one plain struct per row, values kept in their natural form) so that
// no text is made until a cell is read.
class ListRows {
public:
    virtual ~ListRows() = default;

    virtual int count() const = 0;
    virtual QString cell(int row, int column) const = 0;
    virtual void setCell(int row, int column, const QString& text) = 0;
    virtual QVariant cellTag(int row, int column) const = 0;
    virtual void setCellTag(int row, int column, const QVariant& tag) = 0;
    virtual QVariant rowTag(int row) const = 0;
    virtual void setRowTag(int row, const QVariant& tag) = 0;

    // A new row whose column 0 is `text` (its other cells empty) before `row`.
    virtual void insertRow(int row, const QString& text) = 0;
    virtual void removeRow(int row) = 0;
    virtual void clear() = 0;
    virtual void setColumnCount(int count) = 0;
    // Puts the rows in a new order: new row i is the old row order[i].
    virtual void reorder(const std::vector<int>& order) = 0;
};

} // namespace platform
