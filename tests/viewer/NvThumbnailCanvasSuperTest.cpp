/*
 * Tests NvThumbnailCanvasSuper, a canvas that draws a translucent selection band during a mouse
 * drag. It calls virtual hooks for presses, drags, releases, opening, painting and band changes.
 * BandProbe overrides each hook to log it, fills its whole surface with one colour when painted,
 * and takes presses only when takePress is set. CanvasSuperTest shows a 300 by 250 probe set to
 * NoFocus and clears its log, so each test sees only its own events.
 */
#include "viewer/ui/NvThumbnailCanvasSuper.h"
#include "ThumbnailTestSupport.h"
#include "viewer/ThumbnailGeometry.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// A canvas that paints itself black and records the events of the band canvas.
class BandProbe : public NvThumbnailCanvasSuper {
public:
    // This is the answer Event_MouseDown gives; true keeps the press for the subclass, and no band
    // starts.
    bool takePress = false;
    std::vector<std::string> events;
    std::vector<BoundsRectangle> areas;
    std::vector<bool> paintForces;
    // Colour used by the next paint; changing it between paints shows which paint ends up on
    // screen.
    unsigned colour = 0x000000u;

protected:
    bool Event_MouseDown(int x, int y) override {
        events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
        return takePress;
    }
    void Event_MouseDrag(int x, int y) override {
        events.push_back("drag " + std::to_string(x) + "," + std::to_string(y));
    }
    void Event_MouseUp(int x, int y) override {
        events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
    void Event_Open() override { events.push_back("open"); }
    void Event_Paint(platform::PixelGraphics& g, bool force) override {
        paintForces.push_back(force);
        g.setForeColor(colour);
        g.FillRect(0, 0, g.Width(), g.Height());
    }
    void Event_SelectionChanged(const BoundsRectangle& area) override {
        events.push_back("selection");
        areas.push_back(area);
    }
};

class CanvasSuperTest : public testing::Test {
protected:
    void SetUp() override {
        canvas.resize(300, 250);
        canvas.setFocusPolicy(Qt::NoFocus);
        showAndWait(canvas);
        canvas.events.clear();
    }
    BandProbe canvas;
};

} // namespace

TEST_F(CanvasSuperTest, OpensOnceAndTakesFocusWhenClickedWhateverItsForm) {
    BandProbe other;
    other.setFocusPolicy(Qt::NoFocus);
    other.open();
    other.open();
    EXPECT_EQ(other.events, std::vector<std::string>{"open"});
    // open runs Event_Open only once however often it is called. The focus policy ends up as
    // ClickFocus even after NoFocus was set, for both the opened and the shown canvas.
    EXPECT_EQ(other.focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(canvas.focusPolicy(), Qt::ClickFocus);
}

TEST_F(CanvasSuperTest, PressAndReleaseAtOnePointDrawNoBandAndReportNothing) {
    // Selecting holds from press to release. A band of no size is neither drawn nor reported, so
    // the paint stays black.
    press(&canvas, {100, 100});
    EXPECT_TRUE(canvas.Selecting());
    release(&canvas, {100, 100});
    EXPECT_FALSE(canvas.Selecting());
    EXPECT_EQ(canvas.events, (std::vector<std::string>{"down 100,100", "up 100,100"}));
    EXPECT_EQ(rgbAt(canvas.grab().toImage(), 100, 100), 0x000000u);
}

TEST_F(CanvasSuperTest, BandIsReportedNormalisedAndDrawnTranslucentOverThePaint) {
    press(&canvas, {100, 100});
    dragTo(&canvas, {70, 120});
    dragTo(&canvas, {40, 150});
    // SelectionRectangle keeps the press point and a signed size, -60 wide for a drag to the left.
    // The reported area is normalised to left 40, width 60.
    EXPECT_EQ(canvas.SelectionRectangle(), BoundsRectangle(100, 100, -60, 50));
    ASSERT_EQ(canvas.areas.size(), 2u);
    EXPECT_EQ(canvas.areas.back(), BoundsRectangle(40, 100, 60, 50));
    // The band is drawn over the black paint: white at 30 % inside, a white border.
    const QImage shown = canvas.grab().toImage();
    const QColor inside = shown.pixelColor(70, 125);
    // White at 30 % over black gives about 0.3 × 255 ≈ 77 in each channel, so red and blue are
    // equal.
    EXPECT_NEAR(inside.red(), 77, 3);
    EXPECT_EQ(inside.red(), inside.blue());
    // Row 100 is the band's top edge and shows the white border; 3 pixels above it the paint is
    // untouched.
    EXPECT_EQ(rgbAt(shown, 70, 100), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(shown, 70, 97), 0x000000u);
    release(&canvas, {40, 150});
    // One report more at the release, then the band is gone.
    EXPECT_EQ(canvas.areas.size(), 3u);
    EXPECT_EQ(canvas.events.back(), "up 40,150");
    EXPECT_EQ(rgbAt(canvas.grab().toImage(), 70, 125), 0x000000u);
}

TEST_F(CanvasSuperTest, BandThresholds) {
    const struct {
        int dy;
        bool drawn;
        bool reported;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        canvas.areas.clear();
        press(&canvas, {100, 100});
        dragTo(&canvas, {150, 100 + c.dy});
        const QImage shown = canvas.grab().toImage();
        EXPECT_EQ(rgbAt(shown, 125, 100) != 0x000000u, c.drawn) << c.dy;
        EXPECT_EQ(!canvas.areas.empty(), c.reported) << c.dy;
        release(&canvas, {150, 100 + c.dy});
    }
}

TEST_F(CanvasSuperTest, ATakenPressSendsDragsToTheSubclassAndStartsNoBand) {
    canvas.takePress = true;
    press(&canvas, {10, 10});
    // A taken press starts no band; later moves reach Event_MouseDrag, and no area is reported.
    EXPECT_FALSE(canvas.Selecting());
    dragTo(&canvas, {60, 60});
    release(&canvas, {60, 60});
    EXPECT_EQ(canvas.events, (std::vector<std::string>{"down 10,10", "drag 60,60", "up 60,60"}));
    EXPECT_TRUE(canvas.areas.empty());
}

TEST_F(CanvasSuperTest, UpdatePaintsAtOnceWithItsForceFlag) {
    canvas.paintForces.clear();
    // Update paints at once, so each call adds one paint with its own force flag, in order.
    canvas.Update(true);
    canvas.Update(false);
    ASSERT_GE(canvas.paintForces.size(), 2u);
    EXPECT_TRUE(canvas.paintForces[0]);
    EXPECT_FALSE(canvas.paintForces[1]);
    EXPECT_EQ(rgbAt(canvas.Surface(), 5, 5), 0x000000u);
}

TEST_F(CanvasSuperTest, BandWithoutBorderShowsOnlyItsFill) {
    // A zero border and zero fill opacity leave the band invisible over the black paint.
    canvas.DragSelectionBorder = 0;
    canvas.DragSelectionOpacity = 0;
    press(&canvas, {100, 100});
    dragTo(&canvas, {150, 150});
    const QImage shown = canvas.grab().toImage();
    EXPECT_EQ(rgbAt(shown, 125, 100), 0x000000u);
    EXPECT_EQ(rgbAt(shown, 125, 125), 0x000000u);
    release(&canvas, {150, 150});
}

TEST(CanvasSuper, APaintWhileHiddenIsNotShownLaterInPlaceOfTheCurrentState) {
    BandProbe hidden;
    hidden.resize(50, 50);
    hidden.colour = 0x112233u;
    // The hidden probe paints into its surface, yet grab paints again with the current colour
    // instead of showing the older surface.
    hidden.Update(false);
    EXPECT_EQ(rgbAt(hidden.Surface(), 5, 5), 0x112233u);
    hidden.colour = 0x445566u;
    EXPECT_EQ(rgbAt(hidden.grab().toImage(), 5, 5), 0x445566u);
}
