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

ListBase::ListBase(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, false);
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    applyScrollBarPolicy();
}

ListBase::~ListBase() = default;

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

void ListBase::AddRow(const QString& text) {
    InsertRow(ListCount(), text);
}

void ListBase::InsertRow(int row, const QString& text) {
    row = std::clamp(row, 0, ListCount());
    Row r;
    r.cells.resize(m_columnCount);
    r.cells[0] = text;
    r.cellTags.resize(m_columnCount);
    m_rows.insert(m_rows.begin() + row, std::move(r));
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
    const auto before = selectionState();
    m_rows.erase(m_rows.begin() + row);
    if (m_anchorRow == row) {
        m_anchorRow = -1;
    } else if (m_anchorRow > row) {
        --m_anchorRow;
    }
    updateScrollBars();
    viewport()->update();
    if (before[row]) {
        Event_Change();
    }
}

void ListBase::DeleteAllRows() {
    const bool hadSelection = SelCount() > 0;
    m_rows.clear();
    m_anchorRow = -1;
    updateScrollBars();
    viewport()->update();
    if (hadSelection) {
        Event_Change();
    }
}

QString ListBase::Cell(int row, int column) const {
    if (!validRow(row) || column < 0 || column >= m_rows[row].cells.size()) {
        return {};
    }
    return m_rows[row].cells[column];
}

void ListBase::setCell(int row, int column, const QString& text) {
    if (validRow(row) && column >= 0 && column < m_columnCount) {
        m_rows[row].cells[column] = text;
        InvalidateCell(row, column);
    }
}

QVariant ListBase::CellTag(int row, int column) const {
    if (!validRow(row) || column < 0 || column >= static_cast<int>(m_rows[row].cellTags.size())) {
        return {};
    }
    return m_rows[row].cellTags[column];
}

void ListBase::setCellTag(int row, int column, const QVariant& tag) {
    if (validRow(row) && column >= 0 && column < m_columnCount) {
        m_rows[row].cellTags[column] = tag;
    }
}

QVariant ListBase::RowTag(int row) const {
    return validRow(row) ? m_rows[row].rowTag : QVariant();
}

void ListBase::setRowTag(int row, const QVariant& tag) {
    if (validRow(row)) {
        m_rows[row].rowTag = tag;
    }
}

void ListBase::setColumnCount(int count) {
    m_columnCount = std::max(1, count);
    for (auto& row : m_rows) {
        row.cells.resize(m_columnCount);
        row.cellTags.resize(m_columnCount);
    }
    viewport()->update();
}

// ---- selection --------------------------------------------------------------------------

int ListBase::ListIndex() const {
    for (int i = 0; i < ListCount(); ++i) {
        if (m_rows[i].selected) {
            return i;
        }
    }
    return -1;
}

void ListBase::setListIndex(int row) {
    if (validRow(row)) {
        setSelectionTo({row});
        m_anchorRow = row;
    } else {
        setSelectionTo({});
    }
}

bool ListBase::Selected(int row) const {
    return validRow(row) && m_rows[row].selected;
}

void ListBase::setSelected(int row, bool selected) {
    if (!validRow(row) || m_rows[row].selected == selected) {
        return;
    }
    const auto before = selectionState();
    if (selected && m_selectionType == 0) {
        for (auto& r : m_rows) {
            r.selected = false;
        }
    }
    m_rows[row].selected = selected;
    selectionChanged(before);
}

int ListBase::SelCount() const {
    return static_cast<int>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.selected; }));
}

std::vector<bool> ListBase::selectionState() const {
    std::vector<bool> state;
    state.reserve(m_rows.size());
    for (const auto& r : m_rows) {
        state.push_back(r.selected);
    }
    return state;
}

void ListBase::setSelectionTo(const std::vector<int>& rows) {
    const auto before = selectionState();
    for (auto& r : m_rows) {
        r.selected = false;
    }
    for (int row : rows) {
        if (validRow(row)) {
            m_rows[row].selected = true;
        }
    }
    selectionChanged(before);
}

void ListBase::selectionChanged(const std::vector<bool>& before) {
    if (before != selectionState()) {
        viewport()->update();
        Event_Change();
    }
}

void ListBase::selectByClick(int row, Qt::KeyboardModifiers modifiers) {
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
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(m_rowHeight);
}

void ListBase::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ListBase::InvalidateCell(int row, int column) {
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
    return absolute < 0 ? -1 : absolute / m_rowHeight;
}

int ListBase::columnAt(int x) const {
    const int width = viewport()->width();
    if (width <= 0) {
        return 0;
    }
    return std::clamp(x * m_columnCount / width, 0, m_columnCount - 1);
}

QRect ListBase::cellRect(int row, int column) const {
    const int width = viewport()->width();
    const int left = width * column / m_columnCount;
    const int right = width * (column + 1) / m_columnCount;
    return {left, row * m_rowHeight - verticalScrollBar()->value(), right - left, m_rowHeight};
}

// ---- painting ---------------------------------------------------------------------------

void ListBase::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int first = std::max(0, RowFromY(dirty.top()));
    // Rows below the last one are painted as empty rows, as far as the list reaches.
    const int last = RowFromY(dirty.bottom());
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < m_columnCount; ++column) {
            const QRect rect = cellRect(row, column);
            if (!rect.intersects(dirty)) {
                continue;
            }
            painter.save();
            painter.setClipRect(rect);
            painter.translate(rect.topLeft());
            {
                PixelGraphics g(painter, rect.width(), rect.height());
                g.setTextFont(m_fontName);
                g.setTextSize(m_textSize);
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
                const int y = (rect.height() + metrics.ascent() - metrics.descent()) / 2;
                if (!Event_CellTextPaint(g, row, column, x, y)) {
                    paintDefaultText(g, row, column, x, y);
                }
            }
            painter.restore();
        }
    }
}

void ListBase::paintDefaultBackground(PixelGraphics& g, int row) {
    if (Selected(row)) {
        g.setForeColor(isActiveLook() && hasFocus() ? palette().color(QPalette::Active, QPalette::Highlight)
                                                    : QColor(0xD4, 0xD4, 0xD4));
    } else {
        g.setForeColor(QColor(Qt::white));
    }
    g.FillRect(0, 0, g.Width(), g.Height());
    if (m_gridLinesHorizontal > 0 && validRow(row)) {
        g.setForeColor(0xD3D3D3u);
        g.DrawLine(0, g.Height() - 1, g.Width() - 1, g.Height() - 1);
    }
}

void ListBase::paintDefaultText(PixelGraphics& g, int row, int column, int x, int y) {
    const bool highlighted = Selected(row) && isActiveLook() && hasFocus();
    g.setForeColor(highlighted ? palette().color(QPalette::Active, QPalette::HighlightedText)
                               : QColor(Qt::black));
    g.DrawString(Cell(row, column), x, y, g.Width() - x - 2, true);
}

void ListBase::changeEvent(QEvent* event) {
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
    m_contextualPress = event->button() == Qt::RightButton ||
                        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier));
    m_pressRow = -1;
    m_dragStarted = false;
    m_reordering = false;
    m_pressSwallowed = Event_MouseDown(pos.x(), pos.y());
    if (m_pressSwallowed) {
        m_contextualPress = false;
        return;
    }
    const int row = RowFromY(pos.y());
    if (validRow(row)) {
        const int column = columnAt(pos.x());
        const QRect rect = cellRect(row, column);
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
    Row row = std::move(m_rows[from]);
    m_rows.erase(m_rows.begin() + from);
    to = std::min(to, ListCount());
    m_rows.insert(m_rows.begin() + to, std::move(row));
    viewport()->update();
}

void ListBase::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && ListCount() > 0) {
        const int current = ListIndex();
        int next = event->key() == Qt::Key_Up ? current - 1 : current + 1;
        if (current < 0) {
            next = event->key() == Qt::Key_Up ? LastIndex() : 0;
        }
        next = std::clamp(next, 0, LastIndex());
        setListIndex(next);
        const QRect rect = cellRect(next, 0);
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
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        viewport()->update();
        return;
    }
    Event_LostFocus();
}

// ---- file drops -------------------------------------------------------------------------

void ListBase::dragEnterEvent(QDragEnterEvent* event) {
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
    return DragRow ? DragRow(this, row) : true;
}

bool ListBase::Event_DragReorderRows(int newPosition, int parentRow) {
    return DragReorderRows ? DragReorderRows(this, newPosition, parentRow) : false;
}

void ListBase::Event_GotFocus() {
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
