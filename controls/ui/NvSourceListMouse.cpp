/*
 * Turns pointer and focus events into tree changes and raised events. Event_CellClick tests a
 * clicked cell's hot zones in order, triangle or Hide/Show word, eject button, custom button, and
 * then handles contextual clicks and selection. The zones mirror the positions used in drawing.
 * Hover state lives in mMouseX and mMouseY, kept by the move and exit handlers and read by
 * ItemUnderMouse. Drag reordering moves a node only among its siblings, and focus changes repaint
 * every row so the selection switches colours.
 */
#include "controls/ui/NvSourceList.h"

#include <QGuiApplication>

// How the source list answers presses, clicks, pointer moves, double clicks, drags and focus
// changes. x and y of a click are relative to the cell; W is the control's width.

void NvSourceList::consume(int row) {
    // Clicks on a hot zone end here, deselecting the row so a toggle or button press does not also
    // select it.
    setSelected(row, false);
    InvalidateCell(row, 0);
}

void NvSourceList::toggleRow(const NvSourceListItemPtr& node, int row) {
    if (node->Expanded()) {
        CollapseItemAtRow(row);
    } else {
        ExpandItemAtRow(row);
    }
    consume(row);
}

bool NvSourceList::Event_CellClick(int row, int, int x, int y) {
    const NvSourceListItemPtr node = nodeAtRow(row);
    if (!node) {
        return false;
    }
    // Recorded before any zone test, so Event_MouseDown and Event_DoubleClick see the latest node
    // even after a button click.
    mLastItemClicked = node;
    const int o = node->Section ? 0 : ItemIndent(node->Level);
    const int W = width();
    const bool contextual = IsContextualClick();

    if (node->Section && node->Collapsible) {
        if (Style == 0) {
            if (W - 32 < x && x < W - 5 && !contextual) {
                if (node->Expanded()) {
                    CollapseSection(node->Name);
                } else {
                    ExpandSection(node->Name);
                }
            }
        } else if (Style == 1 || Style == 2) {
            // The triangle zone spans x 3 to 11 in Style 1 and 9 to 17 in Style 2, matching
            // DrawSection's offset of 0 or 3, and y 6 to 14.
            const int left = Style == 1 ? 3 : 9;
            const int right = Style == 1 ? 11 : 17;
            if (left <= x && x <= right && 5 < y && y < 15 && !contextual) {
                toggleRow(node, row);
                return true;
            }
            // Clicks at or left of the indent o, which is 0 for sections, are swallowed without
            // selecting.
            if (x <= o) {
                consume(row);
                return true;
            }
        }
    } else if (!node->Section && node->Collapsible) {
        if (o + 3 <= x && x <= o + 11 && 5 < y && y < 15 && !contextual) {
            toggleRow(node, row);
            return true;
        }
        if (x <= o) {
            consume(row);
            return true;
        }
    }

    // The eject zone, W-21 to W-5, is a little wider than the hover zone in DrawEjectButton.
    if (node->EjectButton() && W - 21 < x && x < W - 5 && !contextual) {
        raise(ClickedEjectButton, node);
        consume(row);
        return true;
    }
    if (node->Button && !node->ButtonImage.isNull() && node->ButtonActive && !contextual) {
        const int b = node->ButtonImage.width();
        int k = 5;
        if (node->EjectButton()) {
            k = 26;
        } else if (node->ShowBadge && node->BadgeCount >= 1) {
            k = node->BadgeWidth() + 10;
        }
        if (W - b - k < x && x < W - k) {
            raise(ClickedButton, node);
            consume(row);
            return true;
        }
    }
    // A contextual click that hit no zone clears the selection and list index instead of
    // selecting.
    if (contextual) {
        raise(ContextualClickedItem, node);
        setSelected(row, false);
        setListIndex(-1);
        InvalidateCell(row, 0);
        return true;
    }
    if (!node->Section) {
        // The row is selected before the event, so that its handler has the last word on the
        // selection (a refused change of item keeps the row of the item on screen).
        selectByClick(row, QGuiApplication::keyboardModifiers());
        raise(SelectedItem, node);
        return true;
    }
    return false;
}

bool NvSourceList::Event_MouseDown(int, int) {
    const NvSourceListItemPtr node = ItemUnderMouse();
    // Presses on empty space or a fixed section reselect the last clicked item's row and report
    // the press handled; other rows return false.
    if (!node || (node->Section && !node->Collapsible)) {
        if (mLastItemClicked) {
            const int row = RowNumberOfItem(mLastItemClicked);
            if (row >= 0) {
                setSelected(row, true);
            }
        }
        return true;
    }
    return false;
}

void NvSourceList::Event_MouseMove(int x, int y) {
    mMouseX = x;
    mMouseY = y;
    const int row = RowFromY(y);
    // The previous and current row both repaint so hover effects follow the pointer; rows past the
    // end are skipped.
    if (row <= ListCount() - 1) {
        InvalidateCell(LastRowInvalidated, 0);
        InvalidateCell(row, 0);
        LastRowInvalidated = row;
    }
    if (MouseMove) {
        MouseMove(this, x, y);
    }
}

void NvSourceList::Event_MouseEnter() {
    InvalidateCell(RowNumberOfItem(ItemUnderMouse()), 0);
    if (MouseEnter) {
        MouseEnter(this);
    }
}

void NvSourceList::Event_MouseExit() {
    // The row is invalidated before the coordinates are cleared, since ItemUnderMouse returns null
    // once they are -1.
    InvalidateCell(RowNumberOfItem(ItemUnderMouse()), 0);
    mMouseX = -1;
    mMouseY = -1;
    if (MouseExit) {
        MouseExit(this);
    }
}

void NvSourceList::Event_DoubleClick() {
    if (mLastItemClicked) {
        raise(DoubleClickedItem, mLastItemClicked);
    }
}

bool NvSourceList::Event_DragRow(int row) {
    mItemBeingDragged = nodeAtRow(row);
    raise(DraggingItem, mItemBeingDragged);
    return true;
}

bool NvSourceList::Event_DragReorderRows(int newPosition, int) {
    const NvSourceListItemPtr d = mItemBeingDragged;
    if (!d || d->Section) {
        return true;
    }
    const NvSourceListItemPtr section = d->MySection();
    const NvSourceListItemPtr parent = d->Parent.lock();
    if (!section || !section->AllowChildDragReordering || !parent || !parent->AllowChildDragReordering) {
        return true;
    }
    const NvSourceListItemPtr t =
        newPosition >= 0 && newPosition < ListCount() ? nodeAtRow(newPosition) : nullptr;
    // Only a different node under the same parent, in the same section and at the same level is a
    // target; otherwise the drop is refused by returning true.
    if (!t || t == d || t->MySection() != section || t->Parent.lock() != parent || t->Level != d->Level) {
        return true;
    }
    const int index = t->IndexInParent();
    if (index == -1) {
        return true;
    }
    // The index is read before removal. With children A, B, C, dropping A on C gives index 2;
    // after removal B, C, inserting at 2 gives B, C, A. Dropping C on A gives C, A, B.
    RemoveItem(d);
    parent->Children.insert(parent->Children.begin() + std::min<int>(index, parent->Children.size()), d);
    mItemBeingDragged = nullptr;
    Rebuild();
    return false;
}

void NvSourceList::repaintAllRows() {
    for (int row = 0; row < ListCount(); ++row) {
        InvalidateCell(row, 0);
    }
}

void NvSourceList::Event_GotFocus() {
    mHasFocus = true;
    // Every row repaints because the selection colours depend on focus.
    repaintAllRows();
    if (GotFocus) {
        GotFocus(this);
    }
}

void NvSourceList::Event_LostFocus() {
    mHasFocus = false;
    repaintAllRows();
    if (LostFocus) {
        LostFocus(this);
    }
}
