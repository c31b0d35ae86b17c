/*
 * Draws a 22-pixel control bar through BufferedCanvas and turns mouse input into button and resize
 * callbacks. mousePressEvent stores the result of Event_MouseDown in m_pressAccepted, and only an
 * accepted press lets drags and the release reach their handlers. The mouseDownOn and mouseOver
 * flags carry state from press through drag to release, and every change redraws the whole buffer.
 * raisePaint draws the background, then the enabled buttons in slot order, then the border.
 * Resizing is driven by the application override cursor: hovering the thumb pushes the splitter
 * cursor, and a press made while it is in force starts a width drag.
 */
#include "controls/ui/ActionBar.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

namespace {

// Pushes only when the splitter is not already on top, so repeated moves over the thumb do not
// stack overrides.
void setSplitterCursor() {
    if (!ActionBar::applicationCursorIsSplitter()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::SplitHCursor));
    }
}

// Pops overrides until the top one is no longer the splitter; a different override on top stops
// the loop and stays.
void setStandardPointer() {
    while (ActionBar::applicationCursorIsSplitter()) {
        QGuiApplication::restoreOverrideCursor();
    }
}

// The gear and the arrow of the action button, one character per pixel (see the colours in
// gDrawActionButton); '.' is not painted.
const char* const kGear[10] = {
    "....11....", ".c5b22b5c.", ".53333335.", ".b45bb54b.", "345beeb543",
    "345beeb543", ".b45bb54b.", ".53333335.", ".c5b22b5c.", "....11....",
};
const char* const kArrow[3] = {"a111a", ".a1a.", "..a.."};

} // namespace

ActionBar::ActionBar(QWidget* parent) : BufferedCanvas(parent) {
    // Tracking delivers moves with no button held, which Event_MouseMove needs to switch the
    // cursor over the thumb.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ActionBar::applicationCursorIsSplitter() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::SplitHCursor;
}

// The remove slot follows the add slot when there is one, so it starts at 30 or at 0.
int ActionBar::removeButtonX() const {
    return hasAddButton ? 30 : 0;
}

// The action slot follows both; with add and remove present it starts at 60.
int ActionBar::actionButtonX() const {
    return (hasAddButton ? 30 : 0) + (hasRemovebutton ? 30 : 0);
}

// ---- open and paint -----------------------------------------------------------------------

void ActionBar::raiseOpen() {
    setFixedHeight(22);
    // One 30-pixel slot per enabled button plus 30 more, so all three buttons need 120.
    // minimumWidth only grows, and the width is raised to at least it.
    const int needed =
        30 + 30 * ((hasAddButton ? 1 : 0) + (hasRemovebutton ? 1 : 0) + (hasActionMenu ? 1 : 0));
    minimumWidth = std::max(minimumWidth, needed);
    resize(std::max(minimumWidth, width()), 22);
    if (Open) {
        Open(this);
    }
}

void ActionBar::raisePaint(platform::PixelGraphics& g) {
    // Later drawings overwrite earlier ones, so the border is drawn last, over everything.
    gDrawControlBar(g);
    if (hasResizeThumb) {
        gDrawResizeThumb(g);
    }
    if (hasAddButton) {
        gDrawAddButton(g);
    }
    if (hasRemovebutton) {
        gDrawRemoveButton(g);
    }
    if (hasActionMenu) {
        gDrawActionButton(g);
    }
    gDrawBorder(g);
}

// Rows are measured from the bottom edge: the bar is the bottom 22 rows of the context.
#define ROW(r) (g.Height() - 22 + (r))

namespace {

// Rows count from the bar's top; in a context 30 pixels high, ROW(6) is row 14.
void vline(platform::PixelGraphics& g, unsigned colour, int x, int fromRow, int toRow) {
    g.setForeColor(colour);
    g.DrawLine(x, ROW(fromRow), x, ROW(toRow));
}

// The pressed look repaints the slot's top 10 and bottom 12 rows in two greys, matching the bar's
// two bands.
void pressedFill(platform::PixelGraphics& g, int X) {
    g.setForeColor(0x969696u);
    g.FillRect(X, ROW(0), 30, 10);
    g.setForeColor(0x888888u);
    g.FillRect(X, ROW(10), 30, 12);
}

} // namespace

// Two bands across the full width, 10 rows and 12 rows, make up the bar's 22.
void ActionBar::gDrawControlBar(platform::PixelGraphics& g) {
    g.setForeColor(cButtonBarTop);
    g.FillRect(0, ROW(0), g.Width(), 10);
    g.setForeColor(cButtonBarBottom);
    g.FillRect(0, ROW(10), g.Width(), 12);
}

void ActionBar::gDrawResizeThumb(platform::PixelGraphics& g) {
    // Three pairs of lines near the right edge; each highlight sits one pixel right of and one row
    // below its dark line.
    const int W = g.Width();
    for (int x : {W - 12, W - 9, W - 6}) {
        vline(g, cButtonLabel, x, 6, 15);
    }
    for (int x : {W - 11, W - 8, W - 5}) {
        vline(g, cBorderHighlite, x, 7, 16);
    }
}

void ActionBar::gDrawAddButton(platform::PixelGraphics& g) {
    const int X = 0;
    // The pressed look needs both the press on this slot and the pointer still over it, so
    // dragging off the slot shows the normal look.
    if (addButtonPressedLook()) {
        pressedFill(g, X);
        vline(g, 0x999999u, X + 29, 1, 21);
        vline(g, 0x707070u, X + 30, 0, 21);
    } else {
        vline(g, cBorderHighlite, X + 29, 1, 21);
        vline(g, cBorder, X + 30, 0, 21);
        g.setForeColor(cBorderHighlite);
        g.DrawLine(15, ROW(16), 16, ROW(16));
        g.DrawLine(11, ROW(12), 14, ROW(12));
        g.DrawLine(17, ROW(12), 20, ROW(12));
    }
    vline(g, cBorderHighlite, X + 31, 1, 21);
    g.setForeColor(cButtonLabel);
    // A plus made of a 2-pixel-wide stroke and a 2-pixel-high stroke; the pen sizes go back to 1
    // for later drawing.
    g.setPenWidth(2);
    g.DrawLine(15, ROW(6), 15, ROW(15));
    g.setPenWidth(1);
    g.setPenHeight(2);
    g.DrawLine(11, ROW(10), 20, ROW(10));
    g.setPenHeight(1);
}

void ActionBar::gDrawRemoveButton(platform::PixelGraphics& g) {
    const int X = removeButtonX();
    if (removeButtonPressedLook()) {
        pressedFill(g, X);
        vline(g, 0x999999u, X + 29, 1, 21);
        vline(g, 0x707070u, X, 0, 21);
        vline(g, 0x707070u, X + 30, 0, 21);
    } else {
        vline(g, cBorderHighlite, X + 29, 1, 21);
        vline(g, cBorder, X + 30, 0, 21);
        g.setForeColor(cBorderHighlite);
        g.DrawLine(X + 11, ROW(12), X + 24, ROW(12));
    }
    vline(g, cBorderHighlite, X + 31, 1, 21);
    g.setForeColor(cButtonLabel);
    g.setPenWidth(1);
    g.setPenHeight(2);
    g.DrawLine(X + 11, ROW(10), X + 20, ROW(10));
    g.setPenHeight(1);
}

void ActionBar::gDrawActionButton(platform::PixelGraphics& g) {
    g.setPenHeight(1);
    const int X = actionButtonX();
    const bool pressed = actionButtonPressedLook();
    if (pressed) {
        pressedFill(g, X);
        vline(g, 0x707070u, X, 0, 21);
        vline(g, 0x707070u, X + 30, 0, 21);
    } else {
        vline(g, cBorderHighlite, X + 29, 1, 21);
        vline(g, cBorderHighlite, X + 31, 1, 21);
        vline(g, cBorder, X + 30, 0, 21);
    }
    // Only 'b', 'e' and 'c' change with the pressed look; any character not listed gets the
    // default grey.
    const auto colourOf = [pressed](char c) -> unsigned {
        switch (c) {
        case '1':
            return 0x323131;
        case '2':
            return 0x393838;
        case '3':
            return 0x3F3E3F;
        case '4':
            return 0x494844;
        case '5':
            return 0x545454;
        case 'b':
            return pressed ? 0x808080 : 0xB6B6B6;
        case 'e':
            return pressed ? 0x888888 : 0xEEEEEE;
        case 'c':
            return pressed ? 0x606060 : 0x828284;
        default:
            return 0x828284;
        }
    };
    // Each painted character becomes one 1x1 rectangle; the gear starts at X + 8, row 6, and the
    // arrow at X + 22, row 10.
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (kGear[r][c] != '.') {
                g.setForeColor(colourOf(kGear[r][c]));
                g.FillRect(X + 8 + c, ROW(6 + r), 1, 1);
            }
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (kArrow[r][c] != '.') {
                g.setForeColor(colourOf(kArrow[r][c]));
                g.FillRect(X + 22 + c, ROW(10 + r), 1, 1);
            }
        }
    }
}

void ActionBar::gDrawBorder(platform::PixelGraphics& g) {
    g.setPenWidth(1);
    g.setPenHeight(1);
    g.setForeColor(cBorder);
    // Outlines the whole context, not only the bar's 22 rows.
    g.DrawRect(0, 0, g.Width(), g.Height());
}

#undef ROW

// ---- mouse --------------------------------------------------------------------------------

void ActionBar::mouseMoveEvent(QMouseEvent* event) {
    // Moves with no button only update the cursor; drags reach Event_MouseDrag only after an
    // accepted press.
    const QPoint pos = event->position().toPoint();
    if (event->buttons() == Qt::NoButton) {
        Event_MouseMove(pos.x(), pos.y());
    } else if (m_pressAccepted) {
        Event_MouseDrag(pos.x(), pos.y());
    }
}

void ActionBar::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // An ignored press goes on to the parent widget, and the release that follows is ignored as
    // well.
    m_pressAccepted = Event_MouseDown(pos.x(), pos.y());
    if (m_pressAccepted) {
        event->accept();
    } else {
        event->ignore();
    }
}

void ActionBar::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before Event_MouseUp runs, so each accepted press is released once.
    if (m_pressAccepted) {
        m_pressAccepted = false;
        Event_MouseUp();
        event->accept();
    } else {
        event->ignore();
    }
}

void ActionBar::leaveEvent(QEvent* event) {
    Event_MouseExit();
    BufferedCanvas::leaveEvent(event);
}

void ActionBar::Event_MouseMove(int x, int y) {
    // The thumb zone is x > width - 16 within the bottom 22 rows; at width 200 that is x 185 to
    // 199.
    if (hasResizeThumb && x > width() - 16 && y > height() - 22) {
        setSplitterCursor();
    } else {
        setStandardPointer();
    }
}

void ActionBar::Event_MouseExit() {
    setStandardPointer();
}

bool ActionBar::Event_MouseDown(int x, int y) {
    const int H = height();
    // With the splitter in force the press starts a resize and records the pointer's x instead of
    // hitting a button.
    if (applicationCursorIsSplitter()) {
        downX = x;
        return true;
    }
    // The add slot is x below 30 within the bottom 22 rows (y > H - 23).
    if (hasAddButton && x < 30 && y > H - 23) {
        mouseDownOnAddButton = true;
        mouseOverAddButton = true;
        repaintBar();
        return true;
    }
    const int removeX = removeButtonX();
    // The slot takes only x strictly between its edges; with an add button, remove covers x 31 to
    // 59.
    if (hasRemovebutton && removeX < x && x < removeX + 30 && y > H - 23) {
        mouseDownOnRemoveButton = true;
        mouseOverRemoveButton = true;
        repaintBar();
        return true;
    }
    const int actionX = actionButtonX();
    // The action callback fires on the press; the release only clears the pressed look.
    if (hasActionMenu && actionX < x && x < actionX + 30 && y > H - 23) {
        mouseDownOnActionButton = true;
        repaintBar();
        if (ActionButtonAction) {
            ActionButtonAction(this);
        }
        return true;
    }
    return false;
}

void ActionBar::Event_MouseDrag(int x, int y) {
    const int H = height();
    if (applicationCursorIsSplitter()) {
        // The width follows the pointer: width 200, downX 190 and x 205 give 215, then downX
        // becomes 205 because the right edge moved with the pointer.
        const int newWidth = width() + x - downX;
        if (newWidth == width()) {
            return;
        }
        // Below minimumWidth the resize is skipped and the drag falls through to the hover checks.
        if (newWidth >= minimumWidth) {
            resize(newWidth, height());
            downX = x;
            if (Resized) {
                Resized(this, width());
            }
            return;
        }
    }
    // Hover counts only for the button that was pressed, so dragging onto another slot never arms
    // it.
    mouseOverAddButton = hasAddButton && x < 30 && y > H - 23 && mouseDownOnAddButton;
    if (mouseOverAddButton) {
        repaintBar();
    }
    const int removeX = removeButtonX();
    mouseOverRemoveButton =
        hasRemovebutton && removeX < x && x < removeX + 30 && y > H - 23 && mouseDownOnRemoveButton;
    if (mouseOverRemoveButton) {
        repaintBar();
    }
    repaintBar();
}

void ActionBar::Event_MouseUp() {
    // A click completes only when the release comes with the pointer still over the pressed slot;
    // otherwise the press is just cancelled.
    if (mouseOverAddButton && mouseDownOnAddButton) {
        mouseOverAddButton = false;
        mouseDownOnAddButton = false;
        if (AddButtonPressed) {
            AddButtonPressed(this);
        }
        repaintBar();
    } else if (mouseDownOnAddButton) {
        mouseDownOnAddButton = false;
        repaintBar();
    }
    if (mouseOverRemoveButton && mouseDownOnRemoveButton) {
        mouseOverRemoveButton = false;
        mouseDownOnRemoveButton = false;
        if (RemoveButtonPressed) {
            RemoveButtonPressed(this);
        }
        repaintBar();
    } else if (mouseDownOnRemoveButton) {
        mouseDownOnRemoveButton = false;
        repaintBar();
    }
    // The action button has no release callback; only its pressed look is cleared.
    if (mouseDownOnActionButton) {
        mouseDownOnActionButton = false;
        repaintBar();
    }
}
