/*
 * Tests the source list by sending simulated mouse, focus and leave events to its viewport. Each
 * test then reads the outcome from a log of the list's callbacks, its ListIndex, its visible row
 * names or pixels of a grabbed image. The fixture puts the list above a line edit in an active
 * window, fills two sections, expands G1 and clears the log, so every test starts from the nine
 * rows in kRows. The helpers turn a row number and an offset inside the row into a viewport point
 * at 20 pixels a row. Pixel tests rely on the style-2 layout, and some switch Style to 0 partway
 * through.
 */
#include "ControlsTestSupport.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using controlstest::item;
using controlstest::pixel;
using controlstest::rowNames;
using controlstest::solidPicture;

namespace {

// A window holding a source list in the main window's configuration (style 2, 324 pixels
// wide, rows of 20 pixels) and a field that can take the focus from it. Rows:
// 0 S, 1 G1, 2 E1, 3 E2, 4 E3, 5 G2, 6 G3, 7 FIXED, 8 X.
class SourceListView : public testing::Test {
protected:
    // The window is shown and made active before the list takes the focus and before any rows
    // exist. The focus events, the active-window look and the selection gradient that later tests
    // check depend on that order.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        list = new NvSourceList;
        list->setBorder(false);
        list->setFixedSize(324, 200);
        field = new QLineEdit;
        layout->addWidget(list);
        layout->addWidget(field);
        list->Style = 2;
        // Each handler appends "<event> <node name>" to log, so a test checks both which events
        // were raised and their order with one list comparison.
        list->SelectedItem = [this](NvSourceList*, const NvSourceListItemPtr& n) {
            log << "selected " + n->Name;
        };
        list->ExpandedItem = [this](NvSourceList*, const NvSourceListItemPtr& n) {
            log << "expanded " + n->Name;
        };
        list->CollapsedItem = [this](NvSourceList*, const NvSourceListItemPtr& n) {
            log << "collapsed " + n->Name;
        };
        list->ContextualClickedItem = [this](NvSourceList*, const NvSourceListItemPtr& n) {
            log << "contextual " + n->Name;
        };
        list->ClickedEjectButton = [this](NvSourceList*, const NvSourceListItemPtr& n) {
            log << "eject " + n->Name;
        };
        list->ClickedButton = [this](NvSourceList*, const NvSourceListItemPtr& n) {
            log << "button " + n->Name;
        };
        list->DoubleClickedItem = [this](NvSourceList*, const NvSourceListItemPtr& n) {
            log << "double " + n->Name;
        };
        window->show();
        // Without an active window, setFocus would not give the list the focus and the pixel tests
        // would see the inactive look.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        list->setFocus();

        // The two sections differ only in their second flag. The tests below treat S as
        // collapsible with a triangle, and FIXED as having no triangle and never being selectable.
        list->AppendSection(QStringLiteral("S"), true, true);
        list->AppendSection(QStringLiteral("FIXED"), false, true);
        g1 = item(QStringLiteral("G1"));
        // A third argument of -1 makes G1 a top-level item of S. In the loop below, 0 puts E1 to
        // E3 under G1, the first top-level item.
        list->AppendItem(g1, QStringLiteral("S"), -1, -1);
        for (const char* name : {"E1", "E2", "E3"}) {
            list->AppendItem(item(name), QStringLiteral("S"), 0, -1);
        }
        list->AppendItem(item(QStringLiteral("G2")), QStringLiteral("S"), -1, -1);
        // Parent 1 is G2, which is never expanded, so F1 stays hidden and does not appear in
        // kRows.
        list->AppendItem(item(QStringLiteral("F1")), QStringLiteral("S"), 1, -1);
        list->AppendItem(item(QStringLiteral("G3")), QStringLiteral("S"), -1, -1);
        x = item(QStringLiteral("X"));
        list->AppendItem(x, QStringLiteral("FIXED"), -1, -1);
        // Expanding row 1 (G1) shows E1 to E3. The log is cleared afterwards so this expansion's
        // event never appears in a test's log.
        list->ExpandItemAtRow(1);
        log.clear();
    }

    QWidget* viewport() const { return list->viewport(); }
    // No scroll offset is applied: row 3 with offset (10, 5) gives (10, 65). The scrolled-list
    // test therefore reaches E2 at row 0 once the list has scrolled three rows.
    QPoint at(int row, int cx, int cy) const { return {cx, row * 20 + cy}; }
    // The hover comes first so the list has tracked the pointer at that point before the press,
    // and zone checks that depend on the hovered position are up to date.
    void click(int row, int cx, int cy, Qt::MouseButton button = Qt::LeftButton) {
        controlstest::hover(viewport(), at(row, cx, cy));
        QTest::mouseClick(viewport(), button, {}, at(row, cx, cy));
    }
    // The grab covers the whole list widget including its right border, which is why column 323 of
    // a 324-wide list shows the border colour.
    QImage image() const { return list->grab().toImage(); }

    std::unique_ptr<QWidget> window;
    NvSourceList* list = nullptr;
    QLineEdit* field = nullptr;
    NvSourceListItemPtr g1, x;
    QStringList log;
};

// These are the visible rows after SetUp: G1 is open and G2 is closed, so F1 is absent.
const QStringList kRows{"S", "G1", "E1", "E2", "E3", "G2", "G3", "FIXED", "X"};

} // namespace

TEST_F(SourceListView, ItemTriangleTogglesOnlyInsideItsZone) {
    ASSERT_EQ(rowNames(*list), kRows);
    // Point (18, 6) of row 1 lies in G1's triangle zone. It collapses G1, raises only "collapsed"
    // and leaves no selection.
    click(1, 18, 6);
    EXPECT_EQ(log, QStringList{"collapsed G1"});
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(rowNames(*list), (QStringList{"S", "G1", "G2", "G3", "FIXED", "X"}));
    click(1, 26, 14);
    EXPECT_EQ(rowNames(*list), kRows);
    log.clear();

    // Heights 5 and 15 fall just outside the triangle's vertical span of 6 to 14 at x 18, so both
    // clicks select G1 instead of toggling it.
    click(1, 18, 5);
    click(1, 18, 15);
    EXPECT_EQ(log, (QStringList{"selected G1", "selected G1"}));
    EXPECT_EQ(list->ListIndex(), 1);
    log.clear();
    // Column 15 lies in the indent to the left of the triangle. No event is raised and the
    // selection is cleared, while column 16 at the same height already selects.
    click(1, 15, 10);
    EXPECT_TRUE(log.isEmpty()) << "the indent swallows the click";
    EXPECT_EQ(list->ListIndex(), -1);
    click(1, 16, 5);
    EXPECT_EQ(log, QStringList{"selected G1"});
    EXPECT_EQ(list->ListIndex(), 1);
}

TEST_F(SourceListView, SectionTriangleZoneAndStyleZeroShowHide) {
    // Column 6 is left of the section triangle, so this is a plain click: it selects row 0 and
    // raises nothing. Columns 9 and 17 below both toggle.
    click(0, 6, 10);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(list->ListIndex(), 0) << "a plain click on a section selects its row";
    for (int cx : {9, 17}) {
        click(0, cx, 10);
    }
    EXPECT_EQ(log, (QStringList{"collapsed S", "expanded S"}));
    EXPECT_EQ(list->ListIndex(), -1);

    list->Style = 0;
    log.clear();
    const int W = list->width();
    // In style 0 the toggle zone moves to the right end of the row. Columns W − 32 and W − 5 fall
    // outside it and act as plain clicks that select row 0, and the toggle at W − 20 leaves
    // ListIndex at 0.
    click(0, W - 32, 10);
    click(0, W - 5, 10);
    EXPECT_TRUE(log.isEmpty());
    click(0, W - 20, 10);
    EXPECT_EQ(log, QStringList{"collapsed S"});
    EXPECT_EQ(list->ListIndex(), 0);
}

TEST_F(SourceListView, FixedSectionIsNeverSelectedAndTheLastClickedRowComesBack) {
    click(5, 60, 10);
    EXPECT_EQ(list->ListIndex(), 5);
    // Row 7 is the FIXED section header. Clicking it selects nothing, raises no event and keeps
    // G2's row 5 selected.
    click(7, 60, 10);
    EXPECT_EQ(list->ListIndex(), 5);
    EXPECT_EQ(log, QStringList{"selected G2"});
    click(12, 60, 10); // empty space below the rows
    EXPECT_EQ(list->ListIndex(), 5);
}

TEST_F(SourceListView, ContextualClicksRaiseOnlyTheirEventAndLeaveNoSelection) {
    click(5, 60, 10);
    log.clear();
    // A right click in the triangle zone raises only the contextual event and clears the
    // selection, and G1 stays expanded.
    click(1, 18, 6, Qt::RightButton);
    EXPECT_EQ(log, QStringList{"contextual G1"});
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(rowNames(*list), kRows) << "the triangle does not take a contextual click";
    log.clear();
    // A right click at column 10, in the indent, raises nothing at all.
    click(1, 10, 10, Qt::RightButton);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(SourceListView, EjectAndCustomButtonZones) {
    // Row 3 is E2. It gets both an eject button and a custom button, so both zones can be probed
    // at the row's right end.
    auto e2 = list->ItemAtRowNumber(3);
    e2->setEjectButton(true);
    e2->Button = true;
    e2->ButtonImage = solidPicture(16, 16, 0xFF00AA00);
    const int W = list->width();
    // W − 6 and W − 20 are both inside the eject zone at the far right.
    for (int cx : {W - 6, W - 20}) {
        click(3, cx, 10);
    }
    // W − 27 and W − 41 are both inside the custom button's zone, to the left of the eject zone.
    for (int cx : {W - 27, W - 41}) {
        click(3, cx, 10);
    }
    EXPECT_EQ(log, (QStringList{"eject E2", "eject E2", "button E2", "button E2"}));
    EXPECT_EQ(list->ListIndex(), -1);
    log.clear();
    // W − 21 to W − 26 lies between the two zones, so clicks there select the row instead.
    for (int cx : {W - 21, W - 26}) {
        click(3, cx, 10);
    }
    EXPECT_EQ(log, (QStringList{"selected E2", "selected E2"}));
    log.clear();
    // With ButtonActive false, a click at W − 30, inside the button zone, falls through to plain
    // selection.
    e2->ButtonActive = false;
    click(3, W - 30, 10);
    EXPECT_EQ(log, QStringList{"selected E2"});
}

TEST_F(SourceListView, DoubleClickReportsTheLastClickedNode) {
    // A section is used because plain clicks on it raise no event, so the press-and-release pairs
    // of the double click leave only "double S" in the log.
    controlstest::hover(viewport(), at(0, 40, 10));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, at(0, 40, 10));
    EXPECT_EQ(log, QStringList{"double S"});
}

TEST_F(SourceListView, PointerTrackingAndFocus) {
    // Point (70, 44) is in row 2, E1. A Leave event then resets MouseX to -1 and ItemUnderMouse to
    // null.
    controlstest::hover(viewport(), at(2, 70, 4));
    EXPECT_EQ(list->MouseX(), 70);
    EXPECT_EQ(list->ItemUnderMouse()->Name, "E1");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport(), &leave);
    EXPECT_EQ(list->MouseX(), -1);
    EXPECT_EQ(list->ItemUnderMouse(), nullptr);

    int got = 0;
    int lost = 0;
    list->GotFocus = [&](NvSourceList*) { ++got; };
    list->LostFocus = [&](NvSourceList*) { ++lost; };
    // Moving the focus to the field and back raises LostFocus once and GotFocus once.
    field->setFocus();
    EXPECT_FALSE(list->HasFocus());
    list->setFocus();
    EXPECT_TRUE(list->HasFocus());
    EXPECT_EQ(got, 1);
    EXPECT_EQ(lost, 1);
}

TEST_F(SourceListView, DragReorderMovesSiblingsOnly) {
    list->setEnableDragReorder(true);
    NvSourceListItemPtr dragged;
    list->DraggingItem = [&](NvSourceList*, const NvSourceListItemPtr& n) { dragged = n; };
    // The drag presses the button, makes a small first move and a move to the target row, then
    // releases. DraggingItem reports the pressed node.
    const auto drag = [this](int from, int to) {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at(from, 80, 10));
        controlstest::dragTo(viewport(), at(from, 80, 10) + QPoint(0, 3));
        controlstest::dragTo(viewport(), at(to, 80, 10));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(to, 80, 10));
    };
    // Dragging E1 from row 2 onto row 4, a sibling's row, moves it after E3. Once released, no
    // item is being dragged.
    drag(2, 4);
    EXPECT_EQ(dragged->Name, "E1");
    EXPECT_EQ(rowNames(*list), (QStringList{"S", "G1", "E2", "E3", "E1", "G2", "G3", "FIXED", "X"}));
    EXPECT_EQ(list->ItemBeingDragged(), nullptr);
    drag(4, 2);
    EXPECT_EQ(rowNames(*list), kRows);
    // None of these targets is a sibling row: G2 at a different level, the S header, X in the
    // other section and empty space at row 15. None of them changes the order.
    for (int target : {5, 0, 8, 15}) {
        drag(3, target);
        EXPECT_EQ(rowNames(*list), kRows) << "target row " << target;
    }
    // G2 and G3 are siblings, but the section now forbids reordering its children, so the drag is
    // refused.
    list->GetSection("S")->AllowChildDragReordering = false;
    drag(5, 6);
    EXPECT_EQ(rowNames(*list), kRows);
}

namespace {

// The leftmost column of row `row` that shows the colour, -1 when none does.
int firstColumnWith(const QImage& image, int row, unsigned colour) {
    // The scan goes column by column over all 20 pixel lines of the row, so the first match is the
    // leftmost column holding the colour anywhere in the row.
    for (int cx = 0; cx < image.width(); ++cx) {
        for (int cy = 0; cy < 20; ++cy) {
            if (pixel(image, cx, row * 20 + cy) == colour) {
                return cx;
            }
        }
    }
    return -1;
}

bool rectangleHolds(const QImage& image, const QRect& rect, unsigned colour) {
    // The loop bounds include bottom() and right(): QRect(0, 140, 7, 20) covers x 0 to 6 and y 140
    // to 159. The scan stops at the first pixel that matches.
    for (int py = rect.top(); py <= rect.bottom(); ++py) {
        for (int px = rect.left(); px <= rect.right(); ++px) {
            if (pixel(image, px, py) == colour) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST_F(SourceListView, PaintsBackgroundSelectionGradientAndBorder) {
    QImage img = image();
    // Point (5, 110) is the middle of row 5 before anything is selected; (5, 195) lies below the
    // last row, in the list's empty area.
    EXPECT_EQ(pixel(img, 5, 110), 0xD1D7DFu);
    EXPECT_EQ(pixel(img, 323, 110), 0x9F9F9Fu);
    EXPECT_EQ(pixel(img, 5, 195), 0xD1D7DFu) << "the empty rows below the last one";

    // Selecting G2 paints its rows 100 to 119: the top line at y 100, the middle of the gradient
    // at y 110 and its last line at y 119.
    click(5, 60, 10);
    img = image();
    EXPECT_EQ(pixel(img, 5, 100), 0xA2B0C9u) << "top line";
    EXPECT_EQ(pixel(img, 5, 110), 0x97A8C5u) << "half way from ADBBD4 to 8296B6";
    EXPECT_EQ(pixel(img, 5, 119), 0x8497B7u);
    EXPECT_EQ(pixel(img, 323, 110), 0x9F9F9Fu) << "the border lies over the highlight";

    // Once the list loses the focus, the same selected row is painted with the grey gradient.
    field->setFocus();
    img = image();
    EXPECT_EQ(pixel(img, 5, 100), 0xA8A8A8u);
    EXPECT_EQ(pixel(img, 5, 110), 0xADADADu) << "half way from BEBEBE to 9C9C9C";

    // Clicking the S header selects row 0, yet its background stays plain.
    click(0, 40, 10);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(pixel(image(), 5, 10), 0xD1D7DFu) << "a selected section shows no highlight";
}

TEST_F(SourceListView, InactiveWindowPaintsTheInactiveLookUnlessTheListKeepsItsActiveLook) {
    // The selection is made while the list's window is still active. Activating another window
    // then turns G3's unselected row 6 and G2's highlight to the inactive colours.
    click(5, 60, 10);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QImage img = image();
    EXPECT_EQ(pixel(img, 5, 130), 0xEDEDEDu);
    EXPECT_EQ(pixel(img, 5, 100), 0xA8A8A8u);
    EXPECT_EQ(pixel(img, 5, 110), 0xADADADu);
    // With keepsActiveLook set, the same grab shows the active background and gradient although
    // the window is still inactive.
    list->setKeepsActiveLook(true);
    img = image();
    EXPECT_EQ(pixel(img, 5, 130), 0xD1D7DFu);
    EXPECT_EQ(pixel(img, 5, 110), 0x97A8C5u);
}

TEST_F(SourceListView, SectionsAndItemsAtTheirPlaces) {
    QImage img = image();
    // Open section: triangle (6,6) (14,6) (10,14); caption from x 18.
    EXPECT_EQ(pixel(img, 10, 6), 0x818F9Du);
    EXPECT_EQ(pixel(img, 10, 13), 0x818F9Du);
    EXPECT_EQ(pixel(img, 5, 6), 0xD1D7DFu);
    // The tolerance of 2 allows for glyph rendering. The caption's first dark column must be near
    // x 19, just after the triangle.
    EXPECT_NEAR(firstColumnWith(img, 0, 0x515F6E), 19, 2);
    // A section that cannot collapse: no triangle, caption from x 7.
    EXPECT_FALSE(rectangleHolds(img, QRect(0, 140, 7, 20), 0x818F9D));
    EXPECT_NEAR(firstColumnWith(img, 7, 0x515F6E), 8, 2);
    // Level-1 item with children: open triangle at offset 15, icon at x 29, name from x 50.
    EXPECT_EQ(pixel(img, 22, 29), 0x818F9Du);
    EXPECT_EQ(pixel(img, 29, 22), 0x3366CCu);
    EXPECT_EQ(pixel(img, 44, 37), 0x3366CCu);
    EXPECT_EQ(pixel(img, 45, 30), 0xD1D7DFu);
    // G1's name starts near column 51, after the triangle and the icon.
    EXPECT_NEAR(firstColumnWith(img, 1, 0x000000), 51, 2);
    // Items without children show no triangle.
    EXPECT_FALSE(rectangleHolds(img, QRect(0, 120, 29, 20), 0x818F9D));
    // A collapsed item shows the closed triangle (18,6) (18,14) (26,10).
    list->CollapseItemAtRow(1);
    img = image();
    EXPECT_EQ(pixel(img, 19, 30), 0x818F9Du);
    EXPECT_EQ(pixel(img, 25, 26), 0xD1D7DFu);
    // Style 0 puts a level-2 item's icon at x 30.
    list->Style = 0;
    // Expanding G1 again in style 0 shows E1 on row 2 (y 40 to 59), where its icon now starts at
    // column 30.
    list->ExpandItemAtRow(1);
    EXPECT_EQ(pixel(image(), 30, 42), 0x3366CCu);
}

TEST_F(SourceListView, BadgeIsAPillOfTheBadgeColourOrWhiteWhenSelected) {
    auto g3 = list->ItemAtRowNumber(6);
    g3->BadgeCount = 3;
    list->Refresh();
    // The pill is placed 5 pixels from the right edge at 3 pixels into row 6. With bw 20, for
    // example, it spans x 299 to 318 and y 123 to 136.
    const int bw = g3->BadgeWidth();
    ASSERT_GT(bw, 15);
    const QRect badge(324 - bw - 5, 120 + 3, bw, 14);
    QImage img = image();
    // Column left + 4 is inside the pill's rounded end, and column left − 1 is background. This
    // shows the pill starts exactly at the computed column.
    EXPECT_EQ(pixel(img, badge.left() + 4, 130), 0x99AAC5u);
    EXPECT_TRUE(rectangleHolds(img, badge, 0xFFFFFF)) << "a white number";
    EXPECT_EQ(pixel(img, badge.left() - 1, 130), 0xD1D7DFu);

    // Once G3 is selected, the pill turns white and its digits take the gradient's bottom colour.
    click(6, 60, 10);
    img = image();
    EXPECT_EQ(pixel(img, badge.left() + 4, 130), 0xFFFFFFu);
    EXPECT_TRUE(rectangleHolds(img, badge, 0x8296B6)) << "the number in the gradient's bottom colour";

    // Once G3 has an eject button, no digits of that colour remain in the badge's rectangle.
    g3->setEjectButton(true);
    EXPECT_FALSE(rectangleHolds(image(), badge, 0x8296B6)) << "an eject button replaces the badge";
}

TEST_F(SourceListView, EjectButtonShowsItsDiscOnlyWhileHovered) {
    auto g2 = list->ItemAtRowNumber(5);
    g2->setEjectButton(true);
    const int W = list->width();
    // The pointer is on G2's row, one column left of the hover zone, so no disc is drawn at W −
    // 19.
    controlstest::hover(viewport(), at(5, W - 20, 10));
    EXPECT_EQ(pixel(image(), W - 19, 110), 0xD1D7DFu) << "W - 20 is outside the hover zone";
    controlstest::hover(viewport(), at(5, W - 19, 10));
    EXPECT_EQ(pixel(image(), W - 19, 110), 0x7F8285u);
    // At W − 7 the pointer has left the hover zone to the right, and the disc at W − 19 disappears
    // again.
    controlstest::hover(viewport(), at(5, W - 7, 10));
    EXPECT_EQ(pixel(image(), W - 19, 110), 0xD1D7DFu);
}

TEST_F(SourceListView, StyleZeroShowsHideOrShowOnTheSectionUnderThePointer) {
    list->Style = 0;
    // The rectangle is the right end of row 0, 40 to 2 pixels from the edge, where style 0 writes
    // its word in the colour tested below.
    const QRect wordArea(324 - 40, 0, 38, 20);
    // With the pointer on an item row (row 2), no section shows the word. Only hovering the S
    // header at row 0 shows it.
    controlstest::hover(viewport(), at(2, 100, 10));
    EXPECT_FALSE(rectangleHolds(image(), wordArea, 0x727481));
    controlstest::hover(viewport(), at(0, 100, 10));
    EXPECT_TRUE(rectangleHolds(image(), wordArea, 0x727481));
    EXPECT_FALSE(rectangleHolds(image(), QRect(0, 0, 12, 20), 0x818F9D)) << "no triangle in style 0";
    controlstest::hover(viewport(), at(7, 100, 10));
    EXPECT_FALSE(rectangleHolds(image(), QRect(324 - 40, 140, 38, 20), 0x727481))
        << "a fixed section shows none";
}

TEST_F(SourceListView, CustomButtonShowsItsHoverPictureInsideItsZone) {
    auto g2 = list->ItemAtRowNumber(5);
    g2->Button = true;
    g2->ButtonImage = solidPicture(16, 16, 0xFF00AA00);
    g2->ButtonHoverImage = solidPicture(16, 16, 0xFFAA0000);
    const int W = list->width();
    controlstest::hover(viewport(), at(5, 60, 10));
    // With the pointer elsewhere in the row, the normal picture is shown. Moving the pointer onto
    // the button at W − 10 switches it to the hover picture.
    EXPECT_EQ(pixel(image(), W - 10, 110), 0x00AA00u) << "at x = W - 16 - 5, y 2";
    controlstest::hover(viewport(), at(5, W - 10, 10));
    EXPECT_EQ(pixel(image(), W - 10, 110), 0xAA0000u);
}

TEST_F(SourceListView, ARowWithoutANodePaintsItsBackgroundAndReportsIt) {
    list->RemoveItem(x); // the rows are rebuilt by the caller, so the last row has no node now
    // The error code is still 0 after the removal. It becomes 2 only when the list is painted and
    // finds the last row without a node.
    ASSERT_EQ(list->ErrorCode(), 0);
    const QImage img = image();
    EXPECT_EQ(list->ErrorCode(), 2);
    EXPECT_EQ(list->ErrorMessage(), "CellTextPaint: item = nil.");
    // Row 8 (y 160 to 179) gets its background but no black text, and the border is still drawn
    // over it.
    EXPECT_FALSE(rectangleHolds(img, QRect(0, 160, 300, 20), 0x000000));
    EXPECT_EQ(pixel(img, 323, 170), 0x9F9F9Fu);
}

TEST(SourceListOpenEvent, RaisedAfterTheListsOwnSettingsWhichItMayChange) {
    NvSourceList list;
    // The handler runs on show, after the list's own defaults are in place (row height 20), and
    // the scroll bar settings it makes still hold after show returns.
    list.Open = [](NvSourceList* l) {
        EXPECT_EQ(l->DefaultRowHeight(), 20);
        l->setScrollBarVertical(true);
        l->setAutoHideScrollbars(true);
    };
    list.show();
    EXPECT_TRUE(list.ScrollBarVertical());
    EXPECT_TRUE(list.AutoHideScrollbars());
}

TEST_F(SourceListView, ScrolledListMapsThePointerToTheRowShownUnderIt) {
    list->setScrollBarVertical(true);
    // Twelve more rows under FIXED give 21 rows, 420 pixels, which is more than the 200-pixel list
    // can show, so the list can scroll.
    for (int i = 0; i < 12; ++i) {
        list->AppendItem(item(QStringLiteral("More %1").arg(i)), QStringLiteral("FIXED"), -1, -1);
    }
    // A value of 60 moves the content up three 20-pixel rows, so viewport row 0 shows row 3, E2.
    // The click, the selection and ItemUnderMouse all resolve to E2.
    list->verticalScrollBar()->setValue(60); // three rows up
    click(0, 120, 10);
    EXPECT_EQ(log, QStringList{"selected E2"});
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_EQ(list->ItemUnderMouse()->Name, "E2");
}
