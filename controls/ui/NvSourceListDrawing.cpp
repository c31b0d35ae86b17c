/*
 * Paints each row of the source list in two passes driven by the list's cell events.
 * Event_CellBackgroundPaint clears the row, lays the selection gradient under selected items and
 * draws a right border. Event_CellTextPaint then draws the row's node either as a section header
 * or as an item with its triangle, eject button, badge, custom button, icon and name. Each pass
 * ends with the user's handler, if one is set, so it draws over the list's own painting. Style
 * picks among three looks, focusedLook switches selection colours, and hover effects read mMouseX
 * and mMouseY through ItemUnderMouse.
 */
#include "controls/ui/NvSourceList.h"

#include <QPainter>

// How the source list paints its rows: background, selection gradient and border line, then
// the section or item drawn over them. Coordinates are relative to the cell (the row).

namespace {

// Three colours packed as 0xRRGGBB for a selected row: the gradient's first and last line, and the
// line laid over the top edge afterwards.
struct Gradient {
    unsigned top;
    unsigned bottom;
    unsigned topLine;
};

// Any Style other than 0 or 1 takes the default branch; styles 0 and 1 share their focused colours
// and differ only when unfocused.
Gradient selectionGradient(int style, bool focused) {
    switch (style) {
    case 0:
        return focused ? Gradient{0x5B92D5, 0x1C58AE, 0x4580C8} : Gradient{0xB0BED6, 0x8498B6, 0xA2B0CA};
    case 1:
        return focused ? Gradient{0x5B92D5, 0x1C58AE, 0x4580C8} : Gradient{0xC2C2C2, 0x9B9B9B, 0xA8A8A8};
    default:
        return focused ? Gradient{0xADBBD4, 0x8296B6, 0xA2B0C9} : Gradient{0xBEBEBE, 0x9C9C9C, 0xA8A8A8};
    }
}

// Extracts one 8-bit channel: shift 16 gives red, 8 green and 0 blue, so 0x5B92D5 with shift 16
// yields 0x5B (91).
int channel(unsigned rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}

} // namespace

// Point list for FillPolygon; offset is added to the second, fourth and sixth values only, and
// Event_CellClick's zone from offset+3 to offset+11 uses the same numbers.
std::vector<int> ExpandedDisclosedTriangle(int offset) {
    return {0, offset + 3, 6, offset + 11, 6, offset + 7, 14};
}

std::vector<int> CollapsedDisclosedTriangle(int offset) {
    return {0, offset + 3, 6, offset + 3, 14, offset + 11, 10};
}

// Level 0 and any level outside 1 to 3 get no indent. Style 2 reads the second table row, so a
// level 2 item is indented 29 pixels there and 16 in the other styles.
int NvSourceList::ItemIndent(int level) const {
    static const int indents[2][3] = {{0, 16, 32}, {15, 29, 45}};
    if (level < 1 || level > 3) {
        return 0;
    }
    return indents[Style == 2 ? 1 : 0][level - 1];
}

// mHasFocus is set and cleared by Event_GotFocus and Event_LostFocus.
bool NvSourceList::focusedLook() const {
    return isActiveLook() && isEnabled() && mHasFocus;
}

// Null after Event_MouseExit has set the coordinates to -1, and when the pointer is below the last
// row.
NvSourceListItemPtr NvSourceList::ItemUnderMouse() {
    if (mMouseX < 0 || mMouseY < 0) {
        return nullptr;
    }
    const int row = RowFromY(mMouseY);
    if (row > ListCount() - 1) {
        return nullptr;
    }
    return nodeAtRow(row);
}

bool NvSourceList::Event_CellBackgroundPaint(platform::PixelGraphics& g, int row, int column) {
    // The whole cell is cleared first so earlier hover or selection drawing does not linger.
    g.setForeColor(isActiveLook() && isEnabled() ? 0xD1D7DFu : 0xEDEDEDu);
    g.FillRect(0, 0, g.Width(), g.Height());
    if (Selected(row)) {
        const NvSourceListItemPtr node = nodeAtRow(row);
        // Section rows never get the gradient, even when selected.
        if (node && !node->Section) {
            HighlightRow(g);
        }
    }
    g.setForeColor(0x9F9F9Fu);
    g.DrawLine(g.Width() - 1, 0, g.Width() - 1, g.Height() - 1);
    // The user's handler runs last and so draws over the background.
    if (CellBackgroundPaint) {
        CellBackgroundPaint(this, g, row, column);
    }
    return true;
}

bool NvSourceList::Event_CellTextPaint(platform::PixelGraphics& g, int row, int column, int x, int y) {
    const NvSourceListItemPtr node = nodeAtRow(row);
    if (!node) {
        setError(2, QStringLiteral("CellTextPaint: item = nil."));
        return true;
    }
    if (node->Section) {
        DrawSection(node, g, row);
    } else {
        DrawItem(node, g, row);
    }
    if (CellTextPaint) {
        CellTextPaint(this, g, row, column, x, y);
    }
    return true;
}

void NvSourceList::DrawSection(const NvSourceListItemPtr& node, platform::PixelGraphics& g, int) {
    g.setBold(true);
    g.setTextSize(11);
    g.setForeColor(0x515F6Eu);
    const int textHeight = g.TextHeight();
    // Style 0 draws a flat header plus, while a collapsible section is hovered, a Hide or Show
    // word right-aligned 5 pixels from the edge; Event_CellClick toggles on clicks between W-32
    // and W-5.
    if (Style == 0) {
        g.DrawString(node->Name, 1, textHeight + 2);
        if (node->Collapsible && ItemUnderMouse() == node) {
            g.setForeColor(0x727481u);
            g.setTextSize(10);
            const QString word = node->Expanded() ? QStringLiteral("Hide") : QStringLiteral("Show");
            g.DrawString(word, static_cast<int>(g.Width() - g.StringWidth(word) - 5), g.TextHeight() + 2);
        }
        return;
    }
    // Styles 1 and 2 draw a triangle instead; Style 2 moves it 3 pixels right, and the name starts
    // at 18 rather than 15, or 7 rather than 1 without a triangle.
    const int offset = Style == 1 ? 0 : 3;
    if (node->Collapsible) {
        g.setForeColor(0x818F9Du);
        g.FillPolygon(node->Expanded() ? ExpandedDisclosedTriangle(offset)
                                       : CollapsedDisclosedTriangle(offset));
        g.setForeColor(0x515F6Eu);
    }
    const int x = Style == 1 ? (node->Collapsible ? 15 : 1) : (node->Collapsible ? 18 : 7);
    g.DrawString(node->Name, x, textHeight + 1);
}

void NvSourceList::DrawItem(const NvSourceListItemPtr& node, platform::PixelGraphics& g, int row) {
    const int o = ItemIndent(node->Level);
    const bool selected = Selected(row);
    // The triangle appears for any node with children, while Event_CellClick enables the toggle
    // zone from Collapsible.
    if (node->NumberOfChildren() > 0) {
        g.setForeColor(selected ? 0xE5EEF7u : 0x818F9Du);
        g.FillPolygon(node->Expanded() ? ExpandedDisclosedTriangle(o) : CollapsedDisclosedTriangle(o));
    }
    if (node->EjectButton()) {
        DrawEjectButton(g, node, selected);
    }
    // The badge is left out whenever an eject button holds the right edge.
    if (node->TotalBadgeCount() >= 1 && node->ShowBadge && !node->EjectButton()) {
        DrawBadge(node, g, selected);
    }
    if (node->Button) {
        DrawCustomButton(g, node);
    }
    g.setTextSize(11);
    g.setBold(selected);
    g.setForeColor(selected ? 0xFFFFFFu : 0x000000u);
    g.DrawPicture(node->Icon, o + 14, 2);

    // v is the width handed to DrawString for the name, narrowed by what sits at the right edge.
    // With W 200, indent 16, a badge 30 wide and no button: 200 - 16 - 30 - 47 = 107.
    const int W = width();
    const bool image = !node->ButtonImage.isNull();
    const int buttonWidth = node->ButtonImage.width();
    int v = W - o;
    if (node->EjectButton() && node->Button && image) {
        v = W - o - buttonWidth - 65;
    } else if (node->EjectButton()) {
        v = W - o - 65;
    } else if (node->ShowBadge && node->Button && image) {
        v = W - o - node->BadgeWidth() - buttonWidth - 55;
    } else if (node->ShowBadge) {
        v = W - o - node->BadgeWidth() - 47;
    } else if (node->Button && image) {
        v = W - o - buttonWidth - 45;
    }
    g.DrawString(node->Name, o + 35, 14, v, true);
}

void NvSourceList::HighlightRow(platform::PixelGraphics& g) {
    const Gradient gradient = selectionGradient(Style, focusedLook());
    const int H = g.Height();
    for (int i = 0; i <= H; ++i) {
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            const double value = channel(gradient.top, shift) * static_cast<double>(H - i) / H +
                                 channel(gradient.bottom, shift) * static_cast<double>(i) / H;
            rgb[c] = static_cast<int>(value);
        }
        g.setForeColor(QColor(rgb[0], rgb[1], rgb[2]));
        g.DrawLine(0, i, g.Width(), i);
    }
    g.setForeColor(gradient.topLine);
    g.DrawLine(0, 0, g.Width(), 0);
}

void NvSourceList::DrawEjectButton(platform::PixelGraphics& g, const NvSourceListItemPtr& node,
                                   bool selected) {
    g.setTextFont(QStringLiteral("Lucida Grande"));
    g.setTextSize(Style == 0 ? 12 : 14);
    const int W = width();
    // Hover needs the pointer over this row and between W-20 and W-7 of the control's width.
    const bool hover = ItemUnderMouse() == node && W - 20 < mMouseX && mMouseX < W - 7;
    // disc colour (0 for none) and glyph colour, by style, selection and hover
    unsigned disc = 0;
    unsigned glyph = 0xFFFFFF;
    bool drawDisc = true;
    // Style 0 always draws a disc and recolours it on hover; the other styles draw a disc only on
    // hover and otherwise show the glyph alone.
    if (Style == 0) {
        disc = selected ? (hover ? 0x1C58AE : 0xFFFFFF) : (hover ? 0x6482A0 : 0x99AAC5);
        glyph = selected && !hover ? 0x1C58AE : 0xFFFFFF;
    } else if (hover) {
        disc = selected ? 0x365A7C : 0x7F8285;
    } else {
        drawDisc = false;
        glyph = selected ? 0xD3E3F2 : 0x4D4F51;
    }
    if (drawDisc) {
        g.setForeColor(disc);
        if (Style == 0) {
            g.FillOval(g.Width() - 21, 3, 14, 14);
        } else {
            g.FillOval(g.Width() - 22, 1, 18, 18);
        }
    }
    g.setForeColor(glyph);
    g.DrawString(EjectIcon(), g.Width() - 19, g.TextHeight() - (Style == 0 ? 1 : 2));
}

void NvSourceList::DrawBadge(const NvSourceListItemPtr& node, platform::PixelGraphics& g, bool selected) {
    // An expanded node shows its own BadgeCount and a collapsed one TotalBadgeCount; a count of
    // zero draws nothing.
    const int n = node->Expanded() ? node->BadgeCount : node->TotalBadgeCount();
    if (n == 0) {
        return;
    }
    g.setTextSize(11);
    g.setBold(true);
    const int height = g.TextHeight() + 1;
    const int width = node->BadgeWidth();
    QImage picture = platform::newPicture(width, height);
    if (picture.isNull()) {
        return;
    }
    // The mask holds a rounded rectangle of the badge's size and is combined with the picture by
    // applyMask.
    QImage mask = platform::newPicture(width, height);
    {
        QPainter maskPainter(&mask);
        platform::PixelGraphics maskGraphics(maskPainter, width, height);
        maskGraphics.setForeColor(0x000000u);
        maskGraphics.FillRoundRect(0, 0, width, height, 13, 13);
    }
    {
        QPainter painter(&picture);
        platform::PixelGraphics pg(painter, width, height);
        // Selected rows leave the fill unpainted and write the number in the gradient's bottom
        // colour; other rows fill with BadgeColor and write in white.
        if (!selected) {
            pg.setForeColor(node->BadgeColor());
            pg.FillRect(0, 0, width, height);
        }
        pg.setBold(true);
        pg.setTextSize(11);
        pg.setTextFont(QStringLiteral("Arial Bold"));
        pg.setForeColor(selected ? selectionGradient(Style, focusedLook()).bottom : 0xFFFFFFu);
        const QString text = QString::number(n);
        const int tw = static_cast<int>(pg.StringWidth(text));
        // Centred horizontally: a badge 30 wide with text 12 wide puts the text at 15 - 6 = 9.
        pg.DrawString(text, static_cast<int>(width / 2.0 - tw / 2.0), pg.TextSize());
    }
    // Placed 5 pixels from the right edge and centred vertically: a 20 pixel row and 14 pixel
    // badge give y = 10 - 7 = 3.
    g.DrawPicture(platform::applyMask(picture, mask), g.Width() - width - 5,
                  static_cast<int>(g.Height() / 2.0 - height / 2.0));
}

void NvSourceList::DrawCustomButton(platform::PixelGraphics& g, const NvSourceListItemPtr& node) {
    if (node->ButtonImage.isNull()) {
        return;
    }
    // k is the gap from the right edge: 26 to clear an eject button, badge width plus 10 to clear
    // a badge, else 5; Event_CellClick computes the same k so its hit zone matches the picture.
    int k = 5;
    if (node->EjectButton()) {
        k = 26;
    } else if (node->BadgeCount >= 1 && node->ShowBadge) {
        k = node->BadgeWidth() + 10;
    }
    const int W = width();
    const int b = node->ButtonImage.width();
    // The hover picture is used only when one is set and the pointer lies between W-b-k and W-k on
    // this row.
    const bool hover = !node->ButtonHoverImage.isNull() && ItemUnderMouse() == node && W - b - k < mMouseX &&
                       mMouseX < W - k;
    const QImage& picture = hover ? node->ButtonHoverImage : node->ButtonImage;
    g.DrawPicture(picture, g.Width() - picture.width() - k, 2);
}
