/*
 * Runs the thumbnail grid: it lays items out in square cells, keeps the list of on-screen indices,
 * handles selection and scrolling, and paints into an off-screen picture. The base class turns Qt
 * input into the Event_ hooks here and calls Event_Paint whenever its surface needs painting.
 * Event_Paint recomputes the layout and scroll range, refreshes the on-screen items and then draws
 * them. Every removal goes through RemoveItems, which renumbers the selection, the band
 * candidates, the hover index and the on-screen list together.
 */
#include "viewer/ui/NvThumbnailCanvas.h"

#include "viewer/ThumbnailGeometry.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

using thumbnails::fThumbnailRow;

NvThumbnailCanvas::NvThumbnailCanvas(QWidget* parent) : NvThumbnailCanvasSuper(parent) {}

// ---- Layout and rows

void NvThumbnailCanvas::CalculateRowsAndColumns() {
    // Columns come from the width and rows from the height, each through the same helper with that
    // axis's own padding limits.
    const auto columns = thumbnails::fLayoutAxis(width(), mCellSize, MinColumnPadding, MaxColumnPadding);
    mColumns = columns.Count;
    mColumnPadding = columns.Padding;
    mLeftInset = columns.Inset;
    const auto rows = thumbnails::fLayoutAxis(height(), mCellSize, MinRowPadding, MaxRowPadding);
    mRows = rows.Count;
    mRowPadding = rows.Padding;
    mTopInset = rows.Inset;
}

void NvThumbnailCanvas::CalculateMaxScrollValue() {
    mMaxScrollValue = thumbnails::fMaxScrollValue(ThumbnailCount(), mRows, mColumns);
    if (MaxScrollValueChanged) {
        MaxScrollValueChanged(this, mMaxScrollValue, 1);
    }
}

int32_t NvThumbnailCanvas::ThumbnailRow(int32_t index) const {
    return fThumbnailRow(index, mColumns);
}

int32_t NvThumbnailCanvas::FirstVisibleThumbnailIndex() const {
    if (Thumbnails.empty() || mFirstVisibleRow < 0) {
        return -1;
    }
    // Computed in 64 bits and capped at INT32_MAX, so a large row times the column count cannot
    // overflow; row 3 with 4 columns gives index 12.
    return static_cast<int32_t>(std::min<int64_t>(int64_t(mFirstVisibleRow) * mColumns, INT32_MAX));
}

void NvThumbnailCanvas::UpdateVisibles(bool force) {
    if (Thumbnails.empty()) {
        return;
    }
    // The range covers rows times columns items from the first shown index, clipped at the list's
    // end: first index 12 with 3 rows and 4 columns gives 12..23, and with 20 items it gives
    // 12..19.
    const int64_t first = std::max<int32_t>(FirstVisibleThumbnailIndex(), 0);
    const int64_t last = std::min<int64_t>(
        int64_t(FirstVisibleThumbnailIndex()) + int64_t(mRows) * mColumns - 1, ThumbnailCount() - 1);
    std::vector<int32_t> now;
    if (last >= first) {
        now.reserve(static_cast<size_t>(last - first + 1));
    }
    for (int64_t index = first; index <= last; ++index) {
        NvThumbnailClass& item = *Thumbnails[static_cast<size_t>(index)];
        item.Visible(true);
        item.Update(mCellSize, force);
        now.push_back(static_cast<int32_t>(index));
    }
    // The new range is one run of consecutive indices.
    for (const int32_t old : mVisibles) {
        // Only items outside the new range are hidden, so an item that stays on screen is never
        // told it is hidden between two paints.
        if ((old < first || old > last) && validIndex(old)) {
            Thumbnails[static_cast<size_t>(old)]->Visible(false);
        }
    }
    mVisibles = std::move(now);
}

void NvThumbnailCanvas::CellSize(int32_t value) {
    // Read before the layout changes, so the first row still maps through the old column count.
    const int32_t first = FirstVisibleThumbnailIndex();
    mCellSize = value;
    CalculateRowsAndColumns();
    UpdateVisibles(false);
    // The item that was first on screen stays in the top row.
    mFirstVisibleRow = first < 0 ? 0 : ThumbnailRow(first);
    CalculateMaxScrollValue();
    mCurrentScrollValue = mFirstVisibleRow;
    if (ScrollValueChanged) {
        ScrollValueChanged(this, mCurrentScrollValue);
    }
    requestRepaint();
}

// ---- Scrolling

void NvThumbnailCanvas::Scroll(int32_t rows) {
    const int64_t row =
        std::clamp<int64_t>(int64_t(mFirstVisibleRow) + rows, 0, std::max(mMaxScrollValue, 0));
    mFirstVisibleRow = static_cast<int32_t>(row);
    mCurrentScrollValue = mFirstVisibleRow;
    if (ScrollValueChanged) {
        ScrollValueChanged(this, mCurrentScrollValue);
    }
    requestRepaint();
}

void NvThumbnailCanvas::ScrollDown(int32_t rows) {
    if (rows != 0) {
        // The sign of the argument is ignored, so ScrollDown(-3) still moves down 3 rows. llabs on
        // a 64-bit value keeps INT32_MIN from overflowing, and the cap brings the result back into
        // range.
        Scroll(static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t(rows)), INT32_MAX)));
    }
}

void NvThumbnailCanvas::ScrollUp(int32_t rows) {
    if (rows != 0) {
        Scroll(static_cast<int32_t>(-std::min<int64_t>(std::llabs(int64_t(rows)), INT32_MAX)));
    }
}

void NvThumbnailCanvas::ScrollToRow(int32_t row) {
    // Unlike Scroll, this paints at once through the base's Update and never calls
    // ScrollValueChanged.
    mFirstVisibleRow = std::clamp(row, 0, std::max(mMaxScrollValue, 0));
    mCurrentScrollValue = mFirstVisibleRow;
    Update(false);
}

void NvThumbnailCanvas::ScrollToSelectedIndex() {
    if (SelectedIndex() >= 0) {
        ScrollToRow(ThumbnailRow(SelectedIndex()));
        Update(false);
    }
}

// ---- Items

NvThumbnailPtr NvThumbnailCanvas::Thumbnail(int32_t index) const {
    return validIndex(index) ? Thumbnails[static_cast<size_t>(index)] : nullptr;
}

void NvThumbnailCanvas::AddThumbnail(NvThumbnailPtr item) {
    if (!item) {
        return;
    }
    Thumbnails.push_back(std::move(item));
    CalculateMaxScrollValue();
    if (ThumbnailCountChanged) {
        ThumbnailCountChanged(this, ThumbnailCount());
    }
}

void NvThumbnailCanvas::Clear() {
    // The scroll range keeps its old value until the next paint recomputes it.
    Thumbnails.clear();
    mVisibles.clear();
    // No index outlives its item.
    SelectedThumbnailsDict.clear();
    mSelectionBuffer.clear();
    mCurrentThumbnailUnderMouseIndex = -1;
    requestRepaint();
    if (ThumbnailCountChanged) {
        ThumbnailCountChanged(this, 0);
    }
}

void NvThumbnailCanvas::Clear(int32_t index) {
    if (!validIndex(index)) {
        return;
    }
    RemoveItems({index});
    requestRepaint();
    if (ThumbnailCountChanged) {
        ThumbnailCountChanged(this, ThumbnailCount());
    }
}

void NvThumbnailCanvas::RemoveItems(const std::vector<int32_t>& removed) {
    // A removed item that was on screen is told it is hidden, so that it frees its pictures
    // even when its creator still holds it.
    for (const int32_t index : mVisibles) {
        // binary_search needs removed sorted ascending. Hiding runs before the list is compacted,
        // while the on-screen indices still name the right items.
        if (validIndex(index) && std::binary_search(removed.begin(), removed.end(), index)) {
            Thumbnails[static_cast<size_t>(index)]->Visible(false);
        }
    }
    std::vector<NvThumbnailPtr> kept;
    kept.reserve(Thumbnails.size() - std::min(Thumbnails.size(), removed.size()));
    for (size_t index = 0; index < Thumbnails.size(); ++index) {
        // Removing {1, 3} from five items keeps old 0, 2 and 4 as new 0, 1 and 2.
        if (!std::binary_search(removed.begin(), removed.end(), static_cast<int32_t>(index))) {
            kept.push_back(std::move(Thumbnails[index]));
        }
    }
    Thumbnails = std::move(kept);

    SelectedThumbnailsDict.renumberAfterRemoval(removed);
    mSelectionBuffer.renumberAfterRemoval(removed);
    mCurrentThumbnailUnderMouseIndex = fIndexAfterRemoval(mCurrentThumbnailUnderMouseIndex, removed);
    // On-screen indices that fIndexAfterRemoval maps below zero are dropped; the rest keep their
    // order.
    std::vector<int32_t> visibles;
    for (const int32_t index : mVisibles) {
        const int32_t moved = fIndexAfterRemoval(index, removed);
        if (moved >= 0) {
            visibles.push_back(moved);
        }
    }
    mVisibles = std::move(visibles);
}

// ---- Selection

void NvThumbnailCanvas::SelectedIndex(int32_t value) {
    // Replaces the whole selection; a negative value leaves it empty.
    SelectedThumbnailsDict.clear();
    if (value >= 0) {
        SelectedThumbnailsDict.insert(value);
    }
}

void NvThumbnailCanvas::SelectRange(int32_t first, int32_t last) {
    SelectedThumbnailsDict.clear();
    // Both ends are clamped to the list, so SelectRange(-2, 10) with five items selects 0..4, and
    // an empty list selects nothing.
    last = std::min(last, ThumbnailCount() - 1);
    for (int32_t index = std::max(first, 0); index <= last; ++index) {
        SelectedThumbnailsDict.insert(index);
    }
}

void NvThumbnailCanvas::SelectAll() {
    SelectRange(0, ThumbnailCount() - 1);
    requestRepaint();
}

void NvThumbnailCanvas::DeselectAll() {
    SelectedIndex(-1);
    requestRepaint();
}

void NvThumbnailCanvas::ClearSelection() {
    if (SelectedThumbnailsDict.empty()) {
        return;
    }
    // Deletes the selected items from the grid itself. sorted() gives the ascending order
    // RemoveItems needs, and indices outside the list are skipped.
    std::vector<int32_t> removed;
    for (const int32_t index : SelectedThumbnailsDict.sorted()) {
        if (validIndex(index)) {
            removed.push_back(index);
        }
    }
    RemoveItems(removed);
    SelectedThumbnailsDict.clear();
    CalculateMaxScrollValue();
    requestRepaint();
    if (ThumbnailCountChanged) {
        ThumbnailCountChanged(this, ThumbnailCount());
    }
}

std::vector<int32_t> NvThumbnailCanvas::SelectedItemIndices() const {
    std::vector<int32_t> indices;
    for (const int32_t index : SelectedThumbnailsDict.sorted()) {
        if (validIndex(index)) {
            indices.push_back(index);
        }
    }
    return indices;
}

NvThumbnailPtr NvThumbnailCanvas::SelectedThumbnail() const {
    // The item at the selection's first() index, or null when that index lies outside the list.
    return Thumbnail(SelectedIndex());
}

std::vector<NvThumbnailPtr> NvThumbnailCanvas::SelectedThumbnails() const {
    std::vector<NvThumbnailPtr> items;
    for (const int32_t index : SelectedThumbnailsDict.members()) {
        if (auto item = Thumbnail(index)) {
            items.push_back(std::move(item));
        }
    }
    return items;
}

// ---- The item contract on the grid itself

QImage NvThumbnailCanvas::Image(bool) {
    return {};
}

void NvThumbnailCanvas::Update(int32_t, bool) {}

void NvThumbnailCanvas::Visible(bool) {}

// ---- Events

void NvThumbnailCanvas::Event_Open() {
    SelectedThumbnailsDict.clear();
    if (Open) {
        Open(this);
    }
}

bool NvThumbnailCanvas::raiseClickedThumbnail(const NvThumbnailPtr& item, bool contextual, int32_t x,
                                              int32_t y) {
    // With no handler set the press counts as not taken, so the base starts a rubber band.
    return ClickedThumbnail ? ClickedThumbnail(this, item, contextual, x, y) : false;
}

bool NvThumbnailCanvas::Event_MouseDown(int x, int y) {
    const QPoint screen = mapToGlobal(QPoint(x, y));
    setFocus(Qt::MouseFocusReason);
    LastMouseX = x;
    LastMouseY = y;
    Dragging = false;
    const bool command = PressModifiers() & Qt::ControlModifier;
    const bool shift = PressModifiers() & Qt::ShiftModifier;

    int32_t hit = -1;
    // Only on-screen items are hit-tested, against the bounds DrawThumbnail gave them at the last
    // paint; the first hit in display order wins.
    for (const int32_t index : mVisibles) {
        if (validIndex(index) && Thumbnails[static_cast<size_t>(index)]->Hit(x, y)) {
            hit = index;
            break;
        }
    }
    if (hit >= 0) {
        // A plain press on an unselected item starts a new selection. A plain press on a selected
        // item keeps the whole selection, which a drag then carries.
        if (!SelectedThumbnailsDict.contains(hit) && !command && !shift) {
            SelectedThumbnailsDict.clear();
        }
        if (shift) {
            const int32_t lowest = SelectedThumbnailsDict.empty() ? hit : SelectedThumbnailsDict.lowest();
            const int32_t highest = SelectedThumbnailsDict.empty() ? hit : SelectedThumbnailsDict.highest();
            // Shift stretches the span from the lowest to the highest selected index so that it
            // reaches the hit, but a hit strictly inside the span collapses the selection to that
            // item: with {3, 7}, Shift on 5 gives {5} and Shift on 9 gives 3..9.
            if (lowest < hit && hit < highest) {
                SelectedIndex(hit);
            } else {
                SelectRange(std::min(lowest, hit), std::max(highest, hit));
            }
        } else if (SelectedThumbnailsDict.contains(hit) && command) {
            SelectedThumbnailsDict.erase(hit);
        } else {
            SelectedThumbnailsDict.insert(hit);
        }
    } else if (!command && !shift) {
        SelectedThumbnailsDict.clear();
    }
    requestRepaint();

    const bool contextual = IsContextualClick();
    // An empty selection reports a null item, as after a plain press on empty space or after Ctrl
    // toggles off the last item.
    if (SelectedThumbnailsDict.empty()) {
        return raiseClickedThumbnail(nullptr, contextual, screen.x(), screen.y());
    }
    if (hit < 0) {
        // A Ctrl or Shift press on empty space with a selection reports nothing.
        return false;
    }
    // A single selected item is reported as itself; with several selected, the set's last() index
    // is reported.
    const int32_t reported = SelectionCount() == 1 ? SelectedIndex() : SelectedThumbnailsDict.last();
    return raiseClickedThumbnail(Thumbnail(reported), contextual, screen.x(), screen.y());
}

void NvThumbnailCanvas::Event_MouseDrag(int x, int y) {
    // Fires at most once per press, because only the next press resets Dragging. The base calls
    // this only for a taken press, so no band is active at that point.
    if (SelectedThumbnailsDict.empty() || Dragging) {
        return;
    }
    if (std::abs(x - LastMouseX) >= 5 || std::abs(y - LastMouseY) >= 5) {
        Dragging = true;
        if (MouseDrag) {
            MouseDrag(this, x, y, SelectedThumbnails());
        }
    }
}

void NvThumbnailCanvas::Event_SelectionChanged(const BoundsRectangle& area) {
    // Rebuilt from the on-screen items on every band move, so an item the band stops covering
    // drops out; items off screen never become candidates.
    for (const int32_t index : mVisibles) {
        if (!validIndex(index)) {
            continue;
        }
        if (Thumbnails[static_cast<size_t>(index)]->Intersects(area)) {
            mSelectionBuffer.insert(index);
        } else {
            mSelectionBuffer.erase(index);
        }
    }
}

void NvThumbnailCanvas::Event_MouseUp(int, int) {
    if (mSelectionBuffer.empty()) {
        requestRepaint();
        return;
    }
    // Band candidates are added to the existing selection, and SelectionChanged fires only when
    // the band caught something.
    for (const int32_t index : mSelectionBuffer.members()) {
        SelectedThumbnailsDict.insert(index);
    }
    mSelectionBuffer.clear();
    requestRepaint();
    if (SelectionChanged) {
        SelectionChanged(this);
    }
}

void NvThumbnailCanvas::Event_MouseMove(int x, int y) {
    int32_t under = -1;
    for (const int32_t index : mVisibles) {
        if (validIndex(index) && Thumbnails[static_cast<size_t>(index)]->Hit(x, y)) {
            under = index;
            break;
        }
    }
    const bool changed = under != mCurrentThumbnailUnderMouseIndex;
    if (changed) {
        if (validIndex(mCurrentThumbnailUnderMouseIndex)) {
            Thumbnails[static_cast<size_t>(mCurrentThumbnailUnderMouseIndex)]->UnderMouse = false;
        }
        mCurrentThumbnailUnderMouseIndex = under;
        if (validIndex(under)) {
            Thumbnails[static_cast<size_t>(under)]->UnderMouse = true;
        }
    }
    // A change of the item under the pointer repaints at once, with the items' pictures as
    // they are: the hover changes no picture, so no item renders its picture again.
    if (changed && ForceUpdateOnMouseMove) {
        Update(false);
    }
    if (MouseMove) {
        MouseMove(this, x, y);
    }
}

void NvThumbnailCanvas::Event_MouseExit() {
    // The hover index keeps naming the item the pointer left.
    if (validIndex(mCurrentThumbnailUnderMouseIndex)) {
        Thumbnails[static_cast<size_t>(mCurrentThumbnailUnderMouseIndex)]->UnderMouse = false;
        Update(false);
    }
    if (MouseExit) {
        MouseExit(this);
    }
}

bool NvThumbnailCanvas::Event_MouseWheel(int x, int y, int deltaX, int deltaY) {
    if (AllowMouseWheelScrolling) {
        // deltaY arrives from the base in whole wheel notches; with the invert flag set, its sign
        // is flipped before the grid scrolls that many rows.
        Scroll(InvertMouseWheelScrollDirection ? -deltaY : deltaY);
    }
    return MouseWheel ? MouseWheel(this, x, y, deltaX, deltaY) : false;
}

bool NvThumbnailCanvas::Event_KeyDown(const QString& key, int32_t keyCode) {
    // The move starts from the selection's first index and is computed in 64 bits: with 4 columns
    // and item 6 selected, Up gives 2, Down 10, Left 5 and Right 7.
    const int64_t current = SelectedIndex();
    int64_t next = 0;
    if (keyCode == UpKeyCode) {
        next = current - mColumns;
    } else if (keyCode == DownKeyCode) {
        next = current + mColumns;
    } else if (keyCode == LeftKeyCode) {
        next = current - 1;
    } else if (keyCode == RightKeyCode) {
        next = current + 1;
    } else {
        return KeyDown ? KeyDown(this, key) : false;
    }
    if (Thumbnails.empty()) {
        // Nothing to move to: the selection ends empty and no item is addressed.
        SelectedThumbnailsDict.clear();
        return true;
    }
    // Clamped to the list, so Up from item 1 with 4 columns (next is -3) lands on item 0.
    const int32_t index = static_cast<int32_t>(std::clamp<int64_t>(next, 0, ThumbnailCount() - 1));
    SelectedIndex(index);
    const NvThumbnailPtr item = Thumbnail(index);
    // A visible item needs only a repaint; otherwise the grid scrolls so that its row is at the
    // top.
    if (item->Visible()) {
        Update(false);
    } else {
        ScrollToSelectedIndex();
    }
    if (SelectionChanged) {
        SelectionChanged(this);
    }
    // The choice is reported like a click, at (-1, -1) and not contextual. The handler's result is
    // ignored, and an arrow key always counts as handled.
    raiseClickedThumbnail(item, false, -1, -1);
    return true;
}

void NvThumbnailCanvas::Event_GotFocus() {
    mInFocus = true;
    if (GotFocus) {
        GotFocus(this);
    }
}

void NvThumbnailCanvas::Event_LostFocus() {
    mInFocus = false;
    if (LostFocus) {
        LostFocus(this);
    }
}

// ---- Painting

void NvThumbnailCanvas::Event_Paint(platform::PixelGraphics& g, bool force) {
    // The layout and scroll range are recomputed from the current widget size, and a scroll
    // position past the new maximum, as after removals, is pulled back to it.
    mBuffer = platform::newPicture(g.Width(), g.Height());
    CalculateRowsAndColumns();
    CalculateMaxScrollValue();
    if (mMaxScrollValue < mCurrentScrollValue || mMaxScrollValue < mFirstVisibleRow) {
        mCurrentScrollValue = mMaxScrollValue;
        mFirstVisibleRow = mMaxScrollValue;
    }
    if (mBuffer.isNull()) {
        return;
    }
    QPainter painter(&mBuffer);
    platform::PixelGraphics buffer(painter, mBuffer.width(), mBuffer.height());
    buffer.setForeColor(BackgroundColor);
    buffer.FillRect(0, 0, mBuffer.width(), mBuffer.height());
    if (Thumbnails.empty() || mRows < 1 || mColumns < 1) {
        return;
    }
    UpdateVisibles(force);
    size_t entry = 0;
    // The on-screen list is one consecutive run starting at a row's first index, so entry k goes
    // to row k / columns and column k % columns: with 3 columns, entries 6..11 put 6 at (0, 0) and
    // 9 at (1, 0).
    for (int32_t row = 0; row < mRows && entry < mVisibles.size(); ++row) {
        for (int32_t column = 0; column < mColumns && entry < mVisibles.size(); ++column) {
            DrawThumbnail(mVisibles[entry++], buffer, row, column);
        }
    }
    if (Paint) {
        Paint(this, buffer);
    }
    // Painting into mBuffer is finished before the buffer is copied onto g.
    painter.end();
    g.DrawPicture(mBuffer, 0, 0);
}

void NvThumbnailCanvas::DrawThumbnail(int32_t index, platform::PixelGraphics& g, int32_t row,
                                      int32_t column) {
    if (!validIndex(index) || row < 0 || row >= mRows || column < 0 || column >= mColumns) {
        return;
    }
    // With inset 10, cell 100 and padding 20, column 2 starts at x = 10 + 2 × 120 = 250.
    const int32_t x = mLeftInset + column * (mCellSize + mColumnPadding);
    const int32_t y = mTopInset + row * (mCellSize + mRowPadding);
    NvThumbnailClass& item = *Thumbnails[static_cast<size_t>(index)];
    // The bounds are stored on every draw, and the press, hover and band tests read them.
    item.Bounds(x, y, mCellSize, mCellSize);
    const bool selected = mSelectionBuffer.contains(index) || SelectedThumbnailsDict.contains(index);
    g.DrawPicture(item.Image(selected), x, y);
    if (selected && DrawSelectionRectangle && SelectedBorderThickness > 0) {
        // The border lies inside the cell, around its centre, with rounded corners.
        const double thickness = SelectedBorderThickness;
        QPainter& painter = g.painter();
        painter.save();
        QPen pen(SelectedBorderColor);
        pen.setWidth(SelectedBorderThickness);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so shrinking the rectangle by half the thickness on each
        // side keeps the stroke inside the cell: thickness 4 in a 100 cell gives a 96 square at x
        // + 2, and the stroke covers x..x + 100.
        painter.drawRoundedRect(
            QRectF(x + thickness / 2, y + thickness / 2, mCellSize - thickness, mCellSize - thickness), 10,
            10);
        painter.restore();
    }
}
