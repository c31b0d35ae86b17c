/*
 * A scrollable, multi-column list drawn by hand in its viewport. Row contents live in a `ListRows`
 * store: the built-in `TextRows`, or one supplied through `setRows`. The widget keeps its own
 * per-row selection flags in `m_selected`, aligned index for index with the store, plus an anchor
 * row for shift-range selection. Every row is `m_rowHeight` pixels tall and scrolled by pixel, so
 * a row's top is its index times the height minus the scroll value; column edges come from
 * `columnEdges`. Paint, click, mouse, drag and focus handling goes through `Event_` methods, whose
 * defaults call optional callbacks; the paint and click ones return true to replace the default
 * behaviour.
 */
#include "platform/ui/ListBase.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>

namespace platform {

namespace {

// The list's own rows: texts and tags per cell, a tag per row.
class TextRows : public ListRows {
public:
    int count() const override { return static_cast<int>(m_rows.size()); }
    // Rows may hold fewer cells than the column asked for; a missing cell reads as an empty
    // string.
    QString cell(int row, int column) const override {
        const Row& r = m_rows[row];
        return column < r.cells.size() ? r.cells[column] : QString();
    }
    // Writing past a row's last cell grows the row to reach the column.
    void setCell(int row, int column, const QString& text) override {
        Row& r = m_rows[row];
        if (column >= r.cells.size())
            r.cells.resize(column + 1);
        r.cells[column] = text;
    }
    QVariant cellTag(int row, int column) const override {
        const Row& r = m_rows[row];
        return column < static_cast<int>(r.cellTags.size()) ? r.cellTags[column] : QVariant();
    }
    void setCellTag(int row, int column, const QVariant& tag) override {
        Row& r = m_rows[row];
        if (column >= static_cast<int>(r.cellTags.size()))
            r.cellTags.resize(column + 1);
        r.cellTags[column] = tag;
    }
    QVariant rowTag(int row) const override { return m_rows[row].rowTag; }
    void setRowTag(int row, const QVariant& tag) override { m_rows[row].rowTag = tag; }
    // A new row gets `m_columnCount` empty cells with `text` in the first. `ListBase` always
    // passes a count of at least 1, so cell 0 exists.
    void insertRow(int row, const QString& text) override {
        Row r;
        r.cells.resize(m_columnCount);
        r.cells[0] = text;
        r.cellTags.resize(m_columnCount);
        m_rows.insert(m_rows.begin() + row, std::move(r));
    }
    void removeRow(int row) override { m_rows.erase(m_rows.begin() + row); }
    void clear() override { m_rows.clear(); }
    void setColumnCount(int count) override {
        m_columnCount = count;
        for (auto& row : m_rows) {
            row.cells.resize(count);
            row.cellTags.resize(count);
        }
    }
    // `order[i]` is the old index of the row that ends up at position i. Rows are moved out of
    // `m_rows`, so `order` must list each old index exactly once.
    void reorder(const std::vector<int>& order) override {
        std::vector<Row> rows;
        rows.reserve(order.size());
        for (int from : order)
            rows.push_back(std::move(m_rows[from]));
        m_rows = std::move(rows);
    }

private:
    struct Row {
        QStringList cells;
        std::vector<QVariant> cellTags;
        QVariant rowTag;
    };
    std::vector<Row> m_rows;
    int m_columnCount = 1;
};

} // namespace

// The heading row above the rows' viewport.
class ListBase::HeadingBar : public QWidget {
public:
    explicit HeadingBar(ListBase* list) : QWidget(list), m_list(list) {}

protected:
    // The bar spans the viewport's width, so it shares the rows' column edges and its columns line
    // up with the cells below.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF2, 0xF2, 0xF2));
        painter.setPen(QColor(0xC8, 0xC8, 0xC8));
        painter.drawLine(0, height() - 1, width(), height() - 1);
        const std::vector<int> edges = m_list->columnEdges();
        painter.setFont(pixelFont(m_list->m_fontName, m_list->m_textSize, true));
        for (int column = 0; column < m_list->m_columnCount; ++column) {
            const int left = edges[column];
            const int w = edges[column + 1] - left;
            // With explicit widths, columns past the viewport's width have zero width and are not
            // drawn.
            if (w <= 0)
                continue;
            painter.setPen(QColor(0xC8, 0xC8, 0xC8));
            painter.drawLine(left + w - 1, 2, left + w - 1, height() - 3);
            painter.setPen(Qt::black);
            painter.drawText(QRect(left + 4, 0, w - 8, height()), Qt::AlignVCenter | Qt::AlignLeft,
                             m_list->Heading(column));
        }
    }

private:
    ListBase* m_list;
};

// Until `setRows` is called, `m_store` points at the list's own `TextRows`.
ListBase::ListBase(QWidget* parent)
    : QAbstractScrollArea(parent), m_ownRows(std::make_unique<TextRows>()), m_store(m_ownRows.get()) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, false);
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    applyScrollBarPolicy();
}

ListBase::~ListBase() = default;

// Guarded by `m_open`, so `Event_Open` fires once, on the first show, however many times the list
// is shown again.
void ListBase::open() {
    if (m_open) {
        return;
    }
    m_open = true;
    Event_Open();
}

void ListBase::showEvent(QShowEvent* event) {
    open();
    QAbstractScrollArea::showEvent(event);
}

// ---- rows -------------------------------------------------------------------------------

void ListBase::syncSelection() const {
    // An outside store can change its row count without telling the list. When the sizes differ,
    // every selection flag is reset to unselected and no Change event fires.
    if (m_selected.size() != static_cast<size_t>(ListCount())) {
        m_selected.assign(static_cast<size_t>(ListCount()), 0);
    }
}

void ListBase::setRows(ListRows* rows) {
    // Passing null returns to the list's own rows. Selection and anchor are cleared without a
    // Change event.
    m_store = rows ? rows : m_ownRows.get();
    m_store->setColumnCount(m_columnCount);
    m_selected.assign(static_cast<size_t>(ListCount()), 0);
    m_anchorRow = -1;
    updateScrollBars();
    viewport()->update();
}

void ListBase::RowsReset() {
    // Fires Change only when some row was selected before the reset, since the reset always leaves
    // nothing selected.
    const bool hadSelection = std::find(m_selected.begin(), m_selected.end(), 1) != m_selected.end();
    m_selected.assign(static_cast<size_t>(ListCount()), 0);
    m_anchorRow = -1;
    updateScrollBars();
    viewport()->update();
    if (hadSelection) {
        Event_Change();
    }
}

void ListBase::AddRow(const QString& text) {
    InsertRow(ListCount(), text);
}

void ListBase::InsertRow(int row, const QString& text) {
    syncSelection();
    // Out-of-range positions are clamped: inserting at 10 into a 3-row list appends at 3. The
    // anchor shifts down when the insert is at or above it, so it stays on the same row.
    row = std::clamp(row, 0, ListCount());
    m_store->insertRow(row, text);
    m_selected.insert(m_selected.begin() + row, 0);
    if (m_anchorRow >= row) {
        ++m_anchorRow;
    }
    updateScrollBars();
    viewport()->update();
}

void ListBase::RemoveRow(int row) {
    if (!validRow(row)) {
        return;
    }
    syncSelection();
    // Read before the erase, so Change fires only if the removed row was selected.
    const bool wasSelected = m_selected[row] != 0;
    m_store->removeRow(row);
    m_selected.erase(m_selected.begin() + row);
    if (m_anchorRow == row) {
        m_anchorRow = -1;
    } else if (m_anchorRow > row) {
        --m_anchorRow;
    }
    updateScrollBars();
    viewport()->update();
    if (wasSelected) {
        Event_Change();
    }
}

void ListBase::DeleteAllRows() {
    const bool hadSelection = SelCount() > 0;
    m_store->clear();
    m_selected.clear();
    m_anchorRow = -1;
    updateScrollBars();
    viewport()->update();
    if (hadSelection) {
        Event_Change();
    }
}

QString ListBase::Cell(int row, int column) const {
    if (!validRow(row) || column < 0 || column >= m_columnCount) {
        return {};
    }
    return m_store->cell(row, column);
}

void ListBase::setCell(int row, int column, const QString& text) {
    if (validRow(row) && column >= 0 && column < m_columnCount) {
        m_store->setCell(row, column, text);
        InvalidateCell(row, column);
    }
}

QVariant ListBase::CellTag(int row, int column) const {
    if (!validRow(row) || column < 0 || column >= m_columnCount) {
        return {};
    }
    return m_store->cellTag(row, column);
}

void ListBase::setCellTag(int row, int column, const QVariant& tag) {
    if (validRow(row) && column >= 0 && column < m_columnCount) {
        m_store->setCellTag(row, column, tag);
    }
}

QVariant ListBase::RowTag(int row) const {
    return validRow(row) ? m_store->rowTag(row) : QVariant();
}

void ListBase::setRowTag(int row, const QVariant& tag) {
    if (validRow(row)) {
        m_store->setRowTag(row, tag);
    }
}

void ListBase::setColumnCount(int count) {
    // At least one column, so `columnEdges` never divides by zero and `cellRect` always has a
    // column to clamp to.
    m_columnCount = std::max(1, count);
    m_store->setColumnCount(m_columnCount);
    viewport()->update();
    if (m_headingBar) {
        m_headingBar->update();
    }
}

void ListBase::Sort() {
    // Sort keys are read through the store and compared case-insensitively in ascending order;
    // `stable_sort` keeps rows with equal keys in their current order.
    if (m_sortedColumn < 0 || m_sortedColumn >= m_columnCount || ListCount() < 2) {
        return;
    }
    syncSelection();
    const int n = ListCount();
    std::vector<QString> keys;
    keys.reserve(static_cast<size_t>(n));
    for (int row = 0; row < n; ++row) {
        keys.push_back(m_store->cell(row, m_sortedColumn));
    }
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        order[static_cast<size_t>(i)] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)], Qt::CaseInsensitive) < 0;
    });
    m_store->reorder(order);
    // Each selection flag follows its row: new flag i is old flag `order[i]`. For keys "b", "A",
    // "c" the order is 1, 0, 2, so the selection of old row 1 moves to row 0. The anchor is reset,
    // and no Change event fires here.
    std::vector<char> selected(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        selected[static_cast<size_t>(i)] = m_selected[static_cast<size_t>(order[static_cast<size_t>(i)])];
    }
    m_selected = std::move(selected);
    m_anchorRow = -1;
    viewport()->update();
}

// ---- headings and columns ----------------------------------------------------------------

int ListBase::HeadingHeight() const {
    // The heading is exactly one row tall.
    return m_hasHeading ? m_rowHeight : 0;
}

void ListBase::setHasHeading(bool on) {
    m_hasHeading = on;
    if (on && !m_headingBar) {
        m_headingBar = new HeadingBar(this);
    }
    if (m_headingBar) {
        m_headingBar->setVisible(on);
    }
    placeHeading();
}

void ListBase::placeHeading() {
    // The top viewport margin leaves a strip of the heading's height above the viewport, and the
    // bar is placed in it.
    setViewportMargins(0, HeadingHeight(), 0, 0);
    if (m_headingBar && m_hasHeading) {
        const QRect vp = viewport()->geometry();
        m_headingBar->setGeometry(vp.left(), vp.top() - HeadingHeight(), vp.width(), HeadingHeight());
        m_headingBar->update();
    }
    updateScrollBars();
}

void ListBase::setInitialValue(const QString& headings) {
    // Headings are tab-separated, and one trailing tab is dropped: "Name\tSize\t" gives "Name" and
    // "Size". A lone empty string stays as one empty heading.
    QStringList parts = headings.split(QLatin1Char('\t'));
    if (parts.size() > 1 && parts.last().isEmpty()) {
        parts.removeLast();
    }
    m_headings = parts;
    if (m_headingBar) {
        m_headingBar->update();
    }
}

void ListBase::setHeading(int column, const QString& text) {
    if (column < 0) {
        return;
    }
    while (m_headings.size() <= column) {
        m_headings.append(QString());
    }
    m_headings[column] = text;
    if (m_headingBar) {
        m_headingBar->update();
    }
}

QString ListBase::Heading(int column) const {
    return column >= 0 && column < m_headings.size() ? m_headings[column] : QString();
}

void ListBase::setColumnWidths(const QString& widths) {
    m_columnWidthsText = widths;
    m_columnWidths.clear();
    if (!widths.trimmed().isEmpty()) {
        for (const QString& part : widths.split(QLatin1Char(','))) {
            // Widths are comma-separated. Text that is not a number reads as 0, and negatives are
            // raised to 0. Blank text means equal columns.
            m_columnWidths.push_back(std::max(0, part.trimmed().toInt()));
        }
    }
    viewport()->update();
    if (m_headingBar) {
        m_headingBar->update();
    }
}

std::vector<int> ListBase::columnEdges() const {
    const int width = viewport()->width();
    std::vector<int> edges(static_cast<size_t>(m_columnCount) + 1);
    if (m_columnWidths.empty()) {
        for (int column = 0; column <= m_columnCount; ++column) {
            // Equal split: a 300-pixel viewport with 3 columns gives edges 0, 100, 200, 300.
            edges[static_cast<size_t>(column)] = width * column / m_columnCount;
        }
        return edges;
    }
    int left = 0;
    for (int column = 0; column < m_columnCount; ++column) {
        edges[static_cast<size_t>(column)] = left;
        const int w = column < static_cast<int>(m_columnWidths.size())
                          ? m_columnWidths[static_cast<size_t>(column)]
                          : 0;
        // Edges are capped at the viewport width, and columns without a given width are 0 wide.
        // With widths "100,50", 3 columns and a 120-pixel viewport, the edges are 0, 100, 120,
        // 120. With explicit widths, the last column does not stretch to fill the rest.
        left = std::min(width, left + w);
    }
    edges[static_cast<size_t>(m_columnCount)] = left;
    return edges;
}

int ListBase::ColumnWidth(int column) const {
    if (column < 0 || column >= m_columnCount) {
        return 0;
    }
    const std::vector<int> edges = columnEdges();
    return edges[static_cast<size_t>(column) + 1] - edges[static_cast<size_t>(column)];
}

// ---- selection --------------------------------------------------------------------------

int ListBase::ListIndex() const {
    syncSelection();
    const auto it = std::find(m_selected.begin(), m_selected.end(), 1);
    // The first selected row, or -1 when none is selected.
    return it == m_selected.end() ? -1 : static_cast<int>(it - m_selected.begin());
}

void ListBase::setListIndex(int row) {
    if (validRow(row)) {
        // Selecting one row also makes it the anchor for later shift-clicks. An invalid row clears
        // the selection and leaves the anchor as it was.
        setSelectionTo({row});
        m_anchorRow = row;
    } else {
        setSelectionTo({});
    }
}

bool ListBase::Selected(int row) const {
    syncSelection();
    return validRow(row) && m_selected[static_cast<size_t>(row)] != 0;
}

void ListBase::setSelected(int row, bool selected) {
    // Returns without firing Change when the row already has the requested state.
    if (!validRow(row) || Selected(row) == selected) {
        return;
    }
    const auto before = selectionState();
    // Selection type 0 allows a single row, so every other row is cleared before this one is set.
    if (selected && m_selectionType == 0) {
        std::fill(m_selected.begin(), m_selected.end(), 0);
    }
    m_selected[static_cast<size_t>(row)] = selected ? 1 : 0;
    selectionChanged(before);
}

int ListBase::SelCount() const {
    syncSelection();
    return static_cast<int>(std::count(m_selected.begin(), m_selected.end(), 1));
}

std::vector<bool> ListBase::selectionState() const {
    syncSelection();
    return std::vector<bool>(m_selected.begin(), m_selected.end());
}

void ListBase::setSelectionTo(const std::vector<int>& rows) {
    const auto before = selectionState();
    std::fill(m_selected.begin(), m_selected.end(), 0);
    for (int row : rows) {
        if (validRow(row)) {
            m_selected[static_cast<size_t>(row)] = 1;
        }
    }
    selectionChanged(before);
}

void ListBase::selectionChanged(const std::vector<bool>& before) {
    // Comparing against the snapshot fires Change once per call, and only when the set of selected
    // rows really changed.
    if (before != selectionState()) {
        viewport()->update();
        Event_Change();
    }
}

void ListBase::selectByClick(int row, Qt::KeyboardModifiers modifiers) {
    // In multi-selection (type 1), Ctrl toggles the clicked row and makes it the anchor. Shift
    // selects the inclusive range between anchor and row, leaving the anchor alone: anchor 2 with
    // a shift-click on 5 selects 2 to 5. Any other click selects just the row.
    if (m_selectionType == 1 && (modifiers & Qt::ControlModifier) && validRow(row)) {
        setSelected(row, !Selected(row));
        m_anchorRow = row;
    } else if (m_selectionType == 1 && (modifiers & Qt::ShiftModifier) && validRow(m_anchorRow) &&
               validRow(row)) {
        std::vector<int> rows;
        for (int i = std::min(row, m_anchorRow); i <= std::max(row, m_anchorRow); ++i) {
            rows.push_back(i);
        }
        setSelectionTo(rows);
    } else {
        setListIndex(row);
    }
}

// ---- appearance -------------------------------------------------------------------------

void ListBase::setDefaultRowHeight(int height) {
    // At least 1 pixel, because `RowFromY` divides by the row height.
    m_rowHeight = std::max(1, height);
    updateScrollBars();
    viewport()->update();
}

void ListBase::setScrollBarVertical(bool on) {
    m_scrollBarVertical = on;
    applyScrollBarPolicy();
}

void ListBase::setAutoHideScrollbars(bool on) {
    m_autoHide = on;
    applyScrollBarPolicy();
}

void ListBase::applyScrollBarPolicy() {
    // Horizontal scrolling is never offered. The vertical bar is hidden when turned off, shown
    // only as needed with auto-hide, and otherwise always shown.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(!m_scrollBarVertical ? Qt::ScrollBarAlwaysOff
                               : m_autoHide         ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOn);
}

void ListBase::setBorder(bool on) {
    m_border = on;
    setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
}

void ListBase::setAcceptFileDrop(bool on) {
    m_acceptFileDrop = on;
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
}

bool ListBase::isActiveLook() const {
    return m_keepsActiveLook || isActiveWindow();
}

void ListBase::updateScrollBars() {
    const int content = ListCount() * m_rowHeight;
    // The range is in pixels. Ten 20-pixel rows in a 150-pixel viewport give a range of 0 to 50,
    // one step being one row and one page one viewport height.
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(m_rowHeight);
}

void ListBase::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    placeHeading();
}

void ListBase::InvalidateCell(int row, int column) {
    // Row -1 repaints the whole viewport, and a negative column repaints the whole row, from the
    // first column's cell to the last.
    if (row == -1) {
        viewport()->update();
        return;
    }
    if (!validRow(row)) {
        return;
    }
    const QRect rect =
        column < 0 ? cellRect(row, 0).united(cellRect(row, m_columnCount - 1)) : cellRect(row, column);
    viewport()->update(rect);
}

void ListBase::Refresh() {
    viewport()->update();
}

int ListBase::RowFromY(int y) const {
    const int absolute = y + verticalScrollBar()->value();
    // This can return rows past the last one, so callers check `validRow`. At scroll value 20 with
    // 20-pixel rows, y 45 lies at 65 and gives row 3.
    return absolute < 0 ? -1 : absolute / m_rowHeight;
}

int ListBase::columnAt(int x) const {
    const std::vector<int> edges = columnEdges();
    for (int column = 0; column < m_columnCount; ++column) {
        if (x < edges[static_cast<size_t>(column) + 1]) {
            return column;
        }
    }
    // An x beyond the last edge counts as the last column.
    return m_columnCount - 1;
}

QRect ListBase::cellRect(int row, int column) const {
    const std::vector<int> edges = columnEdges();
    // The column is clamped but the row is not, so rows past the end get rectangles too, which the
    // painting of empty rows relies on.
    column = std::clamp(column, 0, m_columnCount - 1);
    const int left = edges[static_cast<size_t>(column)];
    const int right = edges[static_cast<size_t>(column) + 1];
    return {left, row * m_rowHeight - verticalScrollBar()->value(), right - left, m_rowHeight};
}

// ---- painting ---------------------------------------------------------------------------

void ListBase::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    // Only rows touching the dirty rectangle are painted.
    const int first = std::max(0, RowFromY(dirty.top()));
    // Rows below the last one are painted as empty rows, as far as the list reaches.
    const int last = RowFromY(dirty.bottom());
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < m_columnCount; ++column) {
            const QRect rect = cellRect(row, column);
            if (rect.width() <= 0 || !rect.intersects(dirty)) {
                continue;
            }
            painter.save();
            // Clipping and translating to the cell lets the hooks and defaults draw in cell
            // coordinates, from (0,0) to the cell's width and height.
            painter.setClipRect(rect);
            painter.translate(rect.topLeft());
            {
                PixelGraphics g(painter, rect.width(), rect.height());
                g.setTextFont(m_fontName);
                g.setTextSize(m_textSize);
                // The background hook returning true replaces the default background entirely.
                if (!Event_CellBackgroundPaint(g, row, column)) {
                    paintDefaultBackground(g, row);
                }
            }
            if (validRow(row)) {
                PixelGraphics g(painter, rect.width(), rect.height());
                g.setTextFont(m_fontName);
                g.setTextSize(m_textSize);
                const QFontMetrics metrics(g.font());
                const int x = 3;
                // The baseline centres the text vertically: in a 20-pixel cell with ascent 12 and
                // descent 3, y is (20 + 12 − 3) / 2 = 14.
                const int y = (rect.height() + metrics.ascent() - metrics.descent()) / 2;
                if (!Event_CellTextPaint(g, row, column, x, y)) {
                    paintDefaultText(g, row, column, x, y);
                }
            }
            if (m_gridLinesVertical > 0) {
                QPen pen(QColor(0xD3, 0xD3, 0xD3));
                // A value of 1 draws dotted vertical grid lines, and any higher value solid ones.
                pen.setStyle(m_gridLinesVertical == 1 ? Qt::DotLine : Qt::SolidLine);
                painter.setPen(pen);
                painter.drawLine(rect.width() - 1, 0, rect.width() - 1, rect.height() - 1);
            }
            painter.restore();
        }
    }
}

void ListBase::paintDefaultBackground(PixelGraphics& g, int row) {
    // White is passed for even rows too, so default rows are plain white. The horizontal grid line
    // is drawn only under real rows, not under the empty rows below.
    paintStripedBackground(g, row, QColor(Qt::white));
    if (m_gridLinesHorizontal > 0 && validRow(row)) {
        g.setForeColor(0xD3D3D3u);
        g.DrawLine(0, g.Height() - 1, g.Width() - 1, g.Height() - 1);
    }
}

void ListBase::paintStripedBackground(PixelGraphics& g, int row, const QColor& even) const {
    g.setForeColor(row % 2 == 0 ? even : QColor(Qt::white));
    g.FillRect(0, 0, g.Width(), g.Height());
    if (Selected(row)) {
        // Selected rows use the palette highlight only when the list looks active and has focus;
        // otherwise they get a light grey fill.
        g.setForeColor(isActiveLook() && hasFocus() ? palette().color(QPalette::Active, QPalette::Highlight)
                                                    : QColor(0xD4, 0xD4, 0xD4));
        g.FillRect(0, 0, g.Width(), g.Height());
    }
}

void ListBase::paintDefaultText(PixelGraphics& g, int row, int column, int x, int y) {
    // Uses the same condition as the background, so highlighted text appears only on the highlight
    // colour.
    const bool highlighted = Selected(row) && isActiveLook() && hasFocus();
    g.setForeColor(highlighted ? palette().color(QPalette::Active, QPalette::HighlightedText)
                               : QColor(Qt::black));
    g.DrawString(Cell(row, column), x, y, g.Width() - x - 2, true);
}

void ListBase::changeEvent(QEvent* event) {
    // Selection colours depend on `isActiveLook`, which follows window activation, so these
    // changes repaint the rows.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange) {
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

// ---- mouse and keys ---------------------------------------------------------------------

bool ListBase::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        Event_MouseEnter();
        break;
    case QEvent::Leave:
        Event_MouseExit();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ListBase::handlePress(QMouseEvent* event) {
    if (focusPolicy() & Qt::ClickFocus) {
        setFocus(Qt::MouseFocusReason);
    }
    const QPoint pos = event->position().toPoint();
    // This is true only while this press is being handled (a right click, or Meta with a left
    // click) and is cleared again on every path out.
    m_contextualPress = event->button() == Qt::RightButton ||
                        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier));
    m_pressRow = -1;
    m_dragStarted = false;
    m_reordering = false;
    // A MouseDown hook returning true swallows the press: no selection change and no drag
    // tracking. A double click then also skips `Event_DoubleClick`.
    m_pressSwallowed = Event_MouseDown(pos.x(), pos.y());
    if (m_pressSwallowed) {
        m_contextualPress = false;
        return;
    }
    const int row = RowFromY(pos.y());
    if (validRow(row)) {
        const int column = columnAt(pos.x());
        const QRect rect = cellRect(row, column);
        // The cell-click hook gets coordinates relative to the cell. Returning true keeps the
        // selection as it was, but the press row is still recorded for dragging.
        if (!Event_CellClick(row, column, pos.x() - rect.left(), pos.y() - rect.top())) {
            selectByClick(row, event->modifiers());
        }
        m_pressRow = row;
        m_pressPos = pos;
    } else if (m_selectionType == 0 || !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        setListIndex(-1);
    }
    m_contextualPress = false;
}

void ListBase::mousePressEvent(QMouseEvent* event) {
    handlePress(event);
}

void ListBase::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click goes through the full press handling before the
    // double-click notification.
    handlePress(event);
    if (!m_pressSwallowed) {
        Event_DoubleClick();
    }
}

void ListBase::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->buttons() == Qt::NoButton) {
        Event_MouseMove(pos.x(), pos.y());
        return;
    }
    // A drag starts once, when the pointer has moved the platform's start-drag distance (in
    // Manhattan length) from the press point on a row. It becomes a reorder only if `DragRow`
    // agrees, which it does by default, and reordering is enabled.
    if (m_pressRow >= 0 && !m_dragStarted && (m_enableDrag || m_enableDragReorder) &&
        (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragStarted = true;
        m_reordering = Event_DragRow(m_pressRow) && m_enableDragReorder;
    }
}

void ListBase::mouseReleaseEvent(QMouseEvent* event) {
    if (m_reordering) {
        m_reordering = false;
        const int from = m_pressRow;
        // The target is the row under the release point, capped at the row count. The hook
        // receives -1 as the parent row, and only a false return lets the default move run.
        const int target = std::min(RowFromY(event->position().toPoint().y()), ListCount());
        if (!Event_DragReorderRows(target, -1)) {
            moveRowForReorder(from, target);
        }
    }
    m_pressRow = -1;
    m_dragStarted = false;
}

void ListBase::moveRowForReorder(int from, int to) {
    if (!validRow(from) || to < 0 || to == from) {
        return;
    }
    syncSelection();
    // Example with 4 rows, from 0 to 2: the order without 0 is 1, 2, 3; inserting 0 at 2 gives 1,
    // 2, 0, 3. Targets past the end become the last index. Selection flags follow their rows.
    to = std::min(to, ListCount() - 1);
    std::vector<int> order;
    order.reserve(static_cast<size_t>(ListCount()));
    for (int i = 0; i < ListCount(); ++i) {
        if (i != from) {
            order.push_back(i);
        }
    }
    order.insert(order.begin() + to, from);
    m_store->reorder(order);
    std::vector<char> selected;
    selected.reserve(order.size());
    for (int i : order) {
        selected.push_back(m_selected[static_cast<size_t>(i)]);
    }
    m_selected = std::move(selected);
    viewport()->update();
}

void ListBase::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && ListCount() > 0) {
        const int current = ListIndex();
        int next = event->key() == Qt::Key_Up ? current - 1 : current + 1;
        // With nothing selected, Up goes to the last row and Down to the first. Otherwise the move
        // is clamped at both ends.
        if (current < 0) {
            next = event->key() == Qt::Key_Up ? LastIndex() : 0;
        }
        next = std::clamp(next, 0, LastIndex());
        setListIndex(next);
        const QRect rect = cellRect(next, 0);
        // The new row is scrolled into view: above the viewport it is aligned to the top, and
        // below it the row's bottom is aligned to the viewport's bottom. Row 9 of 20-pixel rows in
        // a 100-pixel viewport scrolls to 100.
        if (rect.top() < 0) {
            verticalScrollBar()->setValue(next * m_rowHeight);
        } else if (rect.bottom() >= viewport()->height()) {
            verticalScrollBar()->setValue((next + 1) * m_rowHeight - viewport()->height());
        }
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ListBase::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Switching windows is the window's activation, not a focus change of the list.
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        viewport()->update();
        return;
    }
    Event_GotFocus();
}

void ListBase::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // As on focus-in, a window switch only repaints, for the selection colours, without a focus
    // notification.
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        viewport()->update();
        return;
    }
    Event_LostFocus();
}

// ---- file drops -------------------------------------------------------------------------

void ListBase::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying URLs are accepted, and only while file drops are on.
    if (m_acceptFileDrop && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ListBase::dragMoveEvent(QDragMoveEvent* event) {
    if (m_acceptFileDrop && event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ListBase::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            files << url.toLocalFile();
        }
    }
    // Only local files are passed on. A drop with none of them is ignored, as is any drop while
    // file drops are off.
    if (!m_acceptFileDrop || files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Event_DropObject(files);
}

// ---- default notifications: passed on to the window's callbacks -------------------------

void ListBase::Event_Open() {
    if (Open) {
        Open(this);
    }
}

bool ListBase::Event_CellBackgroundPaint(PixelGraphics& g, int row, int column) {
    // Without a callback, the paint, click and mouse-down notifications return false, so the
    // default handling runs.
    return CellBackgroundPaint ? CellBackgroundPaint(this, g, row, column) : false;
}

bool ListBase::Event_CellTextPaint(PixelGraphics& g, int row, int column, int x, int y) {
    return CellTextPaint ? CellTextPaint(this, g, row, column, x, y) : false;
}

bool ListBase::Event_CellClick(int row, int column, int x, int y) {
    return CellClick ? CellClick(this, row, column, x, y) : false;
}

bool ListBase::Event_MouseDown(int x, int y) {
    return MouseDown ? MouseDown(this, x, y) : false;
}

void ListBase::Event_MouseMove(int x, int y) {
    if (MouseMove) {
        MouseMove(this, x, y);
    }
}

void ListBase::Event_MouseEnter() {
    if (MouseEnter) {
        MouseEnter(this);
    }
}

void ListBase::Event_MouseExit() {
    if (MouseExit) {
        MouseExit(this);
    }
}

void ListBase::Event_DoubleClick() {
    if (DoubleClick) {
        DoubleClick(this);
    }
}

bool ListBase::Event_DragRow(int row) {
    // Without a callback a drag is allowed, so reordering depends only on `m_enableDragReorder`.
    return DragRow ? DragRow(this, row) : true;
}

bool ListBase::Event_DragReorderRows(int newPosition, int parentRow) {
    return DragReorderRows ? DragReorderRows(this, newPosition, parentRow) : false;
}

void ListBase::Event_GotFocus() {
    // Focus changes the selection colours, so the rows are repainted before the callback runs; the
    // same holds on losing focus.
    viewport()->update();
    if (GotFocus) {
        GotFocus(this);
    }
}

void ListBase::Event_LostFocus() {
    viewport()->update();
    if (LostFocus) {
        LostFocus(this);
    }
}

void ListBase::Event_Change() {
    if (Change) {
        Change(this);
    }
}

void ListBase::Event_DropObject(const QStringList& files) {
    if (DropObject) {
        DropObject(this, files);
    }
}

} // namespace platform
