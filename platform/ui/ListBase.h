#pragma once

#include "platform/ListRows.h"
#include "platform/PixelGraphics.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A list of rows of fixed height that its owner may draw itself, cell by cell, and whose
// mouse, focus and drag notifications a subclass may answer. It serves the sidebar source
// list and the plain lists of the windows (such as a documents list).
//
// The rows live in a ListRows store: the list's own by default, or one its window hands it
// (setRows) for many rows kept as plain structs. A list may show a heading row, columns of
// given widths, and sort its rows by one column.
//
// Notifications reach a subclass through the virtual Event_ handlers; their default
// implementations pass them on to the callback of the same name that the owning window
// connected (a notification without a callback does nothing and answers False). Rows are
// numbered from 0; row coordinates given to the handlers are relative to the cell.
class ListBase : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ListBase(QWidget* parent = nullptr);
    ~ListBase() override;

    // Runs the open notification once (it also runs by itself when the list is first shown).
    void open();
    bool isOpen() const { return m_open; }

    // Rows and cells.
    void AddRow(const QString& text);
    void InsertRow(int row, const QString& text);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const { return m_store->count(); }
    int LastIndex() const { return ListCount() - 1; }
    QString List(int row) const { return Cell(row, 0); }
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QVariant CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& tag);
    QVariant RowTag(int row) const;
    void setRowTag(int row, const QVariant& tag);
    int ColumnCount() const { return m_columnCount; }
    void setColumnCount(int count);

    // The store of the rows: `rows` (not owned; it must outlive the list or be taken back),
    // or the list's own rows again with nullptr. The selection is cleared.
    void setRows(ListRows* rows);
    ListRows& rows() { return *m_store; }
    // The store's rows were replaced from outside (filled, cleared): the selection is
    // cleared (with a Change notification when there was one) and the list is redrawn.
    void RowsReset();

    // Heading row: one text per column, shown above the rows while HasHeading is on.
    void setHasHeading(bool on);
    bool HasHeading() const { return m_hasHeading; }
    // The headings as one text with a tab after each heading (or between them).
    void setInitialValue(const QString& headings);
    void setHeading(int column, const QString& text);
    QString Heading(int column) const;
    int HeadingHeight() const;

    // Column widths in pixels as a comma-separated text ("0,0,200,9999"); a column of width
    // 0 is hidden, and the widths are cut at the list's right edge. Empty: equal widths.
    void setColumnWidths(const QString& widths);
    QString ColumnWidths() const { return m_columnWidthsText; }
    // The width in pixels a column has at the list's current width.
    int ColumnWidth(int column) const;
    void setColumnsResizable(bool on) { m_columnsResizable = on; }
    bool ColumnsResizable() const { return m_columnsResizable; }

    // Sorting: the sort column (-1 none) and an ascending sort of the rows by its text,
    // letter case ignored; rows of equal text keep their order. The selection follows.
    void setSortedColumn(int column) { m_sortedColumn = column; }
    int SortedColumn() const { return m_sortedColumn; }
    void Sort();

    // Selection: type 0 one row, 1 several rows. ListIndex is the first selected row, -1 none.
    int SelectionType() const { return m_selectionType; }
    void setSelectionType(int type) { m_selectionType = type; }
    int ListIndex() const;
    void setListIndex(int row);
    bool Selected(int row) const;
    void setSelected(int row, bool selected);
    int SelCount() const;

    // Appearance.
    int DefaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(int height);
    void setScrollBarVertical(bool on);
    void setAutoHideScrollbars(bool on);
    bool ScrollBarVertical() const { return m_scrollBarVertical; }
    bool AutoHideScrollbars() const { return m_autoHide; }
    void setBorder(bool on);
    bool Border() const { return m_border; }
    void setGridLinesHorizontal(int style) { m_gridLinesHorizontal = style; }
    // 0 none, 1 thin dotted, 2 thin solid.
    void setGridLinesVertical(int style) { m_gridLinesVertical = style; }
    int GridLinesHorizontal() const { return m_gridLinesHorizontal; }
    int GridLinesVertical() const { return m_gridLinesVertical; }
    void setTextFont(const QString& name) { m_fontName = name; }
    void setTextSize(int size) { m_textSize = size; }
    QString TextFont() const { return m_fontName; }
    int TextSize() const { return m_textSize; }
    // The list shows its active look even while its window is not the active window.
    void setKeepsActiveLook(bool on) { m_keepsActiveLook = on; }
    bool isActiveLook() const;

    // Dragging rows out (EnableDrag) and reordering them by dragging (EnableDragReorder).
    void setEnableDrag(bool on) { m_enableDrag = on; }
    void setEnableDragReorder(bool on) { m_enableDragReorder = on; }
    // Files dropped on the list reach DropObject.
    void setAcceptFileDrop(bool on);

    // Paints a striped row background: `even` on rows 0, 2, 4 ..., white on the others, and a
    // selected row in the selection colour over its stripe. For CellBackgroundPaint handlers
    // (answer true after it).
    void paintStripedBackground(PixelGraphics& g, int row, const QColor& even) const;

    // Asks for the repaint of one cell; a row of -1 repaints every row, a row beyond the last
    // row nothing.
    void InvalidateCell(int row, int column);
    void Refresh();

    // Whether the press being handled is a contextual click (secondary button, or the primary
    // button with the Control key of the Mac).
    bool IsContextualClick() const { return m_contextualPress; }
    // The row at a y position of the control, the scroll position included; may be beyond
    // the last row.
    int RowFromY(int y) const;
    // The rectangle of a cell in the control's coordinates.
    QRect cellRect(int row, int column) const;

    // Events to the owning window, one callback each.
    std::function<void(ListBase*)> Open;
    std::function<void(ListBase*)> Change;
    std::function<void(ListBase*)> DoubleClick;
    std::function<void(ListBase*)> GotFocus;
    std::function<void(ListBase*)> LostFocus;
    std::function<void(ListBase*)> MouseEnter;
    std::function<void(ListBase*)> MouseExit;
    std::function<void(ListBase*, int x, int y)> MouseMove;
    std::function<bool(ListBase*, int x, int y)> MouseDown;
    std::function<bool(ListBase*, int row, int column, int x, int y)> CellClick;
    std::function<bool(ListBase*, PixelGraphics& g, int row, int column)> CellBackgroundPaint;
    std::function<bool(ListBase*, PixelGraphics& g, int row, int column, int x, int y)> CellTextPaint;
    std::function<bool(ListBase*, int row)> DragRow;
    std::function<bool(ListBase*, int newPosition, int parentRow)> DragReorderRows;
    std::function<void(ListBase*, const QStringList& files)> DropObject;

protected:
    // Selects as a click on `row` with `modifiers` does.
    void selectByClick(int row, Qt::KeyboardModifiers modifiers);
    virtual void Event_Open();
    // True: the handler painted the cell; the list paints nothing of its own.
    virtual bool Event_CellBackgroundPaint(PixelGraphics& g, int row, int column);
    virtual bool Event_CellTextPaint(PixelGraphics& g, int row, int column, int x, int y);
    // True: the click is handled and the list must not select the row.
    virtual bool Event_CellClick(int row, int column, int x, int y);
    // True: the press is handled; the list does nothing else with it.
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_MouseMove(int x, int y);
    virtual void Event_MouseEnter();
    virtual void Event_MouseExit();
    virtual void Event_DoubleClick();
    // True: the drag of the row may start.
    virtual bool Event_DragRow(int row);
    // True: refused, the list must not reorder; False: go ahead.
    virtual bool Event_DragReorderRows(int newPosition, int parentRow);
    virtual void Event_GotFocus();
    virtual void Event_LostFocus();
    virtual void Event_Change();
    virtual void Event_DropObject(const QStringList& files);
    // Moves a row after a reorder that Event_DragReorderRows let through.
    virtual void moveRowForReorder(int from, int to);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class HeadingBar;
    bool validRow(int row) const { return row >= 0 && row < ListCount(); }
    void handlePress(QMouseEvent* event);
    void setSelectionTo(const std::vector<int>& rows);
    void selectionChanged(const std::vector<bool>& before);
    std::vector<bool> selectionState() const;
    void updateScrollBars();
    void applyScrollBarPolicy();
    void paintDefaultBackground(PixelGraphics& g, int row);
    void paintDefaultText(PixelGraphics& g, int row, int column, int x, int y);
    int columnAt(int x) const;
    // The left edge of each column and the right edge of the last, at the current width.
    std::vector<int> columnEdges() const;
    void syncSelection() const;
    void placeHeading();

    std::unique_ptr<ListRows> m_ownRows;
    ListRows* m_store = nullptr;
    mutable std::vector<char> m_selected;
    HeadingBar* m_headingBar = nullptr;
    bool m_hasHeading = false;
    QStringList m_headings;
    QString m_columnWidthsText;
    std::vector<int> m_columnWidths;
    bool m_columnsResizable = false;
    int m_sortedColumn = -1;
    int m_gridLinesVertical = 0;
    bool m_open = false;
    int m_columnCount = 1;
    int m_selectionType = 0;
    int m_rowHeight = 18;
    bool m_scrollBarVertical = true;
    bool m_autoHide = true;
    bool m_border = true;
    int m_gridLinesHorizontal = 0;
    QString m_fontName{QStringLiteral("System")};
    int m_textSize = 0;
    bool m_keepsActiveLook = false;
    bool m_enableDrag = false;
    bool m_enableDragReorder = false;
    bool m_acceptFileDrop = false;
    bool m_contextualPress = false;
    bool m_pressSwallowed = false;
    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_dragStarted = false;
    bool m_reordering = false;
    int m_anchorRow = -1;
};

} // namespace platform
