/*
 * Tests the ActionBar control: how open() sizes it, the colours it draws, when its add, remove and
 * action buttons fire, and how its resize thumb changes the cursor and width. Most tests use a
 * fixture bar, shown, with add and remove buttons, whose AddButtonPressed, RemoveButtonPressed and
 * Resized callbacks only count or record into fields. The test bodies then read those fields and
 * the button looks after simulated presses, drags and releases. The splitter cursor is
 * application-wide, so TearDown sends a Leave event to reset it before the next test.
 */
#include "controls/ui/ActionBar.h"
#include "ControlsTestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

using controlstest::pixel;
using controlstest::snapshot;

namespace {

// A bar with add and remove buttons as the windows' forms place it, shown on its own.
class ActionBarTest : public testing::Test {
protected:
    // The bar is sized 25 high, but the drawing test reads the bottom border at row 21, so the
    // shown bar is 22 high, as ActionBarOpen expects after open().
    void SetUp() override {
        bar = std::make_unique<ActionBar>();
        bar->hasAddButton = true;
        bar->hasRemovebutton = true;
        bar->resize(538, 25);
        bar->AddButtonPressed = [this](ActionBar*) { ++adds; };
        bar->RemoveButtonPressed = [this](ActionBar*) { ++removes; };
        bar->Resized = [this](ActionBar*, int w) { widths.push_back(w); };
        controlstest::showAndWait(*bar);
    }
    // applicationCursorIsSplitter is static, so a cursor left over from a hover or thumb drag
    // would make the next test's first cursor check fail.
    void TearDown() override {
        // Leave no splitter cursor behind for the next test.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(bar.get(), &leave);
    }
    void press(int x, int y) { QTest::mousePress(bar.get(), Qt::LeftButton, {}, QPoint(x, y)); }
    void drag(int x, int y) { controlstest::dragTo(bar.get(), QPoint(x, y)); }
    void release(int x, int y) { QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(x, y)); }

    std::unique_ptr<ActionBar> bar;
    int adds = 0;
    int removes = 0;
    // One entry per Resized call, in order, so a test can tell that a drag leaving the width
    // unchanged raised nothing.
    std::vector<int> widths;
};

} // namespace

// Worked cases: with add and remove buttons a minimum of 80 is raised to 90, and with the action
// menu as well to 120. Without buttons it stays 80. The width is then raised to at least the
// minimum, so 50 becomes 90, or 80 without buttons, while 538 is kept.
TEST(ActionBarOpen, ForcesHeightAndRaisesMinimumWidthToFitTheButtons) {
    struct Case {
        bool add, remove, action;
        int width, minimum, expectedMinimum, expectedWidth;
    };
    const Case cases[] = {
        {true, true, false, 538, 80, 90, 538},
        {true, true, false, 50, 80, 90, 90},
        {false, false, false, 50, 80, 80, 80},
        {true, true, true, 100, 80, 120, 120},
    };
    for (const auto& c : cases) {
        // A fresh bar for each case, never shown: open() is called directly, so only the settings
        // of this case count.
        ActionBar bar;
        bar.hasAddButton = c.add;
        bar.hasRemovebutton = c.remove;
        bar.hasActionMenu = c.action;
        bar.minimumWidth = c.minimum;
        bar.resize(c.width, 25);
        int heightAtOpen = 0;
        // Runs inside open(); seeing 22 here shows that the height is forced before Open is
        // raised.
        bar.Open = [&](ActionBar* b) { heightAtOpen = b->height(); };
        bar.open();
        EXPECT_EQ(bar.height(), 22);
        EXPECT_EQ(heightAtOpen, 22) << "Open is raised after the bar's own settings";
        EXPECT_EQ(bar.minimumWidth, c.expectedMinimum);
        EXPECT_EQ(bar.width(), c.expectedWidth);
    }
}

// Column 30 is the divider between the add slot, columns 0 to 29, and the remove slot. The plus
// strokes lie in the add slot and the minus strokes around columns 41 to 50.
TEST_F(ActionBarTest, DrawsTheBarButtonsAndBorder) {
    const QImage image = snapshot(*bar);
    EXPECT_EQ(pixel(image, 100, 5), 0xFBFBFBu);
    EXPECT_EQ(pixel(image, 100, 15), 0xE6E5E5u);
    EXPECT_EQ(pixel(image, 0, 10), 0xA5A4A5u);
    EXPECT_EQ(pixel(image, 537, 10), 0xA5A4A5u);
    EXPECT_EQ(pixel(image, 100, 0), 0xA5A4A5u);
    EXPECT_EQ(pixel(image, 100, 21), 0xA5A4A5u);
    EXPECT_EQ(pixel(image, 29, 10), 0xF2F3F2u);
    EXPECT_EQ(pixel(image, 30, 10), 0xA5A4A5u);
    EXPECT_EQ(pixel(image, 31, 10), 0xF2F3F2u);
    // The plus sign: a stroke two columns wide and one two rows high.
    EXPECT_EQ(pixel(image, 15, 6), 0x222222u);
    EXPECT_EQ(pixel(image, 16, 15), 0x222222u);
    EXPECT_EQ(pixel(image, 17, 6), 0xFBFBFBu);
    EXPECT_EQ(pixel(image, 11, 11), 0x222222u);
    EXPECT_EQ(pixel(image, 20, 10), 0x222222u);
    EXPECT_EQ(pixel(image, 15, 16), 0xF2F3F2u);
    // The minus sign of the remove button and its highlight.
    EXPECT_EQ(pixel(image, 41, 10), 0x222222u);
    EXPECT_EQ(pixel(image, 50, 11), 0x222222u);
    EXPECT_EQ(pixel(image, 41, 9), 0xFBFBFBu);
    EXPECT_EQ(pixel(image, 54, 12), 0xF2F3F2u);
}

// The pressed look is shown from the press itself, not from the release, and is cleared by the
// release that fires the callback.
TEST_F(ActionBarTest, AddClickShowsPressedLookAndCountsOnlyWhenReleasedOverTheButton) {
    press(15, 10);
    EXPECT_TRUE(bar->addButtonPressedLook());
    QImage image = snapshot(*bar);
    EXPECT_EQ(pixel(image, 5, 5), 0x969696u);
    EXPECT_EQ(pixel(image, 5, 15), 0x888888u);
    EXPECT_EQ(pixel(image, 29, 10), 0x999999u);
    EXPECT_EQ(pixel(image, 30, 10), 0x707070u);
    release(15, 10);
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(removes, 0);
    EXPECT_FALSE(bar->addButtonPressedLook());
    EXPECT_EQ(pixel(snapshot(*bar), 5, 5), 0xFBFBFBu);
}

// The cases show that a press is tied to the button under it. Releasing over another button, or
// away from the pressed button horizontally, fires nothing. Dragging back fires again, and leaving
// the bar vertically at the same x does not cancel. Presses on the divider or right of the buttons
// fire nothing.
TEST_F(ActionBarTest, PressDragReleaseRules) {
    struct Step {
        char kind; // p press, d drag, r release
        int x, y;
    };
    struct Case {
        const char* label;
        std::vector<Step> steps;
        int adds, removes;
    };
    const std::vector<Case> cases{
        {"drag off the plus and release", {{'p', 15, 10}, {'d', 40, 10}, {'r', 40, 10}}, 0, 0},
        {"drag off and back", {{'p', 15, 10}, {'d', 40, 10}, {'d', 10, 10}, {'r', 10, 10}}, 1, 0},
        {"below the bar keeping x", {{'p', 15, 10}, {'d', 15, 60}, {'r', 15, 60}}, 1, 0},
        {"minus dragged over the plus", {{'p', 45, 10}, {'d', 15, 10}, {'r', 15, 10}}, 0, 0},
        {"minus click", {{'p', 45, 10}, {'r', 45, 10}}, 0, 1},
        {"divider column", {{'p', 30, 10}, {'r', 30, 10}}, 0, 0},
        {"right of the buttons", {{'p', 200, 10}, {'r', 200, 10}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The fixture bar and its counters are shared by every case in the table, so both counters
        // are reset per case.
        adds = removes = 0;
        for (const auto& s : c.steps) {
            if (s.kind == 'p') {
                press(s.x, s.y);
            } else if (s.kind == 'd') {
                drag(s.x, s.y);
            } else {
                release(s.x, s.y);
            }
        }
        EXPECT_EQ(adds, c.adds);
        EXPECT_EQ(removes, c.removes);
        // Whatever the sequence, a release must clear both pressed looks, or the next case would
        // start with a stale look.
        EXPECT_FALSE(bar->addButtonPressedLook());
        EXPECT_FALSE(bar->removeButtonPressedLook());
    }
    // After a remove press that was dragged off, a plus click counts only as add.
    adds = removes = 0;
    // A remove press cancelled by dragging off must leave nothing pending that a later plus click
    // could also fire.
    press(45, 10);
    drag(100, 10);
    release(100, 10);
    press(15, 10);
    release(15, 10);
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(removes, 0);
}

// Without an add button the remove button takes the first slot, but its hit area starts at column
// 1. The action button follows in the slot whose drawing starts at column 30.
TEST(ActionBarSlots, RemoveButtonWithoutAddStartsAtZeroAndActionButtonStaysPressed) {
    ActionBar bar;
    bar.hasAddButton = false;
    bar.hasRemovebutton = true;
    bar.hasActionMenu = true;
    bar.resize(200, 22);
    int removes = 0;
    int actions = 0;
    bar.RemoveButtonPressed = [&](ActionBar*) { ++removes; };
    bar.ActionButtonAction = [&](ActionBar*) { ++actions; };
    controlstest::showAndWait(bar);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(0, 10));
    EXPECT_EQ(removes, 0) << "column 0 is not the remove button's";
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(1, 10));
    EXPECT_EQ(removes, 1);

    // The action button sits in the next slot; its pressed look lasts until the release.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(45, 10));
    EXPECT_TRUE(bar.actionButtonPressedLook());
    // Unlike add and remove, the action fires on the press, so the count is 1 before any release.
    EXPECT_EQ(actions, 1) << "the action button acts on the press, like a menu button";
    controlstest::dragTo(&bar, QPoint(150, 60));
    // Dragging far outside the bar does not cancel the action button's pressed look, which lasts
    // until the release.
    EXPECT_TRUE(bar.actionButtonPressedLook());
    QImage image = bar.grab().toImage();
    EXPECT_EQ(pixel(image, 30 + 12, 10), 0x888888u) << "the gear's hole, pressed";
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(150, 60));
    EXPECT_FALSE(bar.actionButtonPressedLook());
    image = bar.grab().toImage();
    EXPECT_EQ(pixel(image, 30 + 12, 10), 0xEEEEEEu);
    EXPECT_EQ(pixel(image, 30 + 9, 7), 0x828284u) << "a corner of the gear";
    EXPECT_EQ(pixel(image, 30 + 22, 10), 0x828284u) << "the arrow's outline";
    EXPECT_EQ(pixel(image, 30 + 23, 10), 0x323131u);
}

// The hovers show where the thumb's hit area lies: it starts at column W-15 and excludes row 0, so
// W-16 and the top row keep the normal cursor.
TEST_F(ActionBarTest, ResizeThumbCursorAndDrag) {
    bar->hasResizeThumb = true;
    // Without this request the thumb, newly enabled, would not appear in the snapshot's pixels.
    bar->Refresh(true); // the buffer is redrawn on request, not at every paint pass
    const int W = bar->width();
    controlstest::hover(bar.get(), QPoint(W - 16, 10));
    EXPECT_FALSE(ActionBar::applicationCursorIsSplitter());
    controlstest::hover(bar.get(), QPoint(W - 15, 0));
    EXPECT_FALSE(ActionBar::applicationCursorIsSplitter());
    controlstest::hover(bar.get(), QPoint(W - 15, 1));
    EXPECT_TRUE(ActionBar::applicationCursorIsSplitter());
    const QImage image = snapshot(*bar);
    EXPECT_EQ(pixel(image, W - 12, 10), 0x222222u);
    EXPECT_EQ(pixel(image, W - 11, 16), 0xF2F3F2u);

    // The width follows the pointer's movement from the press: pressing at W-10 and dragging to W
    // adds 10, giving W+10 and one Resized call with that width.
    press(W - 10, 10);
    drag(W, 10);
    EXPECT_EQ(bar->width(), W + 10);
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_EQ(widths[0], W + 10);
    drag(W, 10);       // no change of width
    // A width below the bar's minimum is refused outright: the width stays W+10 and no Resized
    // call is added.
    drag(W - 600, 10); // below the minimum
    EXPECT_EQ(bar->width(), W + 10);
    EXPECT_EQ(widths.size(), 1u);
    release(W - 600, 10);
    // A press on the thumb is not a button press, even though it shares the bar with the buttons.
    EXPECT_EQ(adds + removes, 0);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar.get(), &leave);
    EXPECT_FALSE(ActionBar::applicationCursorIsSplitter());
}
