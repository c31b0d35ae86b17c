/*
 * Tests BufferedCanvas in its two ways of drawing, which are chosen at open from an injectable
 * system-version query. A new-enough version draws straight onto the control at every paint pass.
 * An older or unknown version paints into a buffer and mask and copies them until a Refresh,
 * RefreshRect or resize asks for a new drawing. The fixture's Paint handler fills the whole canvas
 * with a colour derived from its call count and records the graphics size. A single pixel then
 * tells which call's drawing reached the screen.
 */
#include "controls/ui/BufferedCanvas.h"
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using controlstest::pixel;
using controlstest::snapshot;

namespace {

// A canvas whose Paint handler fills it with a colour that changes at every call, so that
// an image tells which drawing reached the control.
class BufferedCanvasTest : public testing::Test {
protected:
    void SetUp() override {
        canvas = std::make_unique<BufferedCanvas>();
        canvas->resize(60, 20);
        canvas->Paint = [this](BufferedCanvas*, platform::PixelGraphics& g) {
            ++paints;
            sizes.emplace_back(g.Width(), g.Height());
            // The colour is the call number times 0x100000: the first call fills with 0x100000 and
            // the third with 0x300000.
            g.setForeColor(static_cast<unsigned>(0x100000 * paints));
            g.FillRect(0, 0, g.Width(), g.Height());
        };
    }
    // The query is static and read when the canvas opens, so it must be installed before
    // showAndWait.
    void openWithVersion(std::optional<int> version) {
        BufferedCanvas::setSystemVersionQuery([version] { return version; });
        controlstest::showAndWait(*canvas);
    }
    unsigned shown() { return pixel(snapshot(*canvas), 30, 10); }

    std::unique_ptr<BufferedCanvas> canvas;
    int paints = 0;
    std::vector<std::pair<int, int>> sizes;
};

} // namespace

// Each snapshot raises its own Paint: two snapshots in a row show the colours of calls before+1
// and before+2, and no buffer or mask is ever made.
TEST_F(BufferedCanvasTest, NewSystemsDrawDirectlyOnEveryPass) {
    int opens = 0;
    canvas->Open = [&](BufferedCanvas*) { ++opens; };
    openWithVersion(0x1068);
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(canvas->RequiresBuffering());
    EXPECT_EQ(canvas->Buffer(), nullptr);
    EXPECT_EQ(canvas->Mask(), nullptr);
    const int before = paints;
    EXPECT_EQ(shown(), static_cast<unsigned>(0x100000 * (before + 1)));
    EXPECT_EQ(shown(), static_cast<unsigned>(0x100000 * (before + 2)));
}

TEST_F(BufferedCanvasTest, BufferedPaintPassesCopyTheBufferUntilARefreshOrResize) {
    // Both a version below the new-enough one and no version at all (nullopt) require buffering.
    for (const std::optional<int> version : {std::optional<int>(0x0FFF), std::optional<int>()}) {
        BufferedCanvas::setSystemVersionQuery([version] { return version; });
        BufferedCanvas probe;
        probe.open();
        EXPECT_TRUE(probe.RequiresBuffering());
    }
    openWithVersion(std::nullopt);
    const unsigned first = shown();
    const int afterFirst = paints;
    EXPECT_EQ(shown(), first) << "a pass at the same size raises no Paint";
    EXPECT_EQ(paints, afterFirst);

    canvas->Refresh(false);
    EXPECT_EQ(paints, afterFirst + 1) << "Paint is raised before Refresh returns";
    EXPECT_EQ(shown(), static_cast<unsigned>(0x100000 * paints));
    canvas->Refresh(true);
    EXPECT_EQ(paints, afterFirst + 2);
    canvas->RefreshRect(0, 0, 10, 10, false);
    EXPECT_EQ(paints, afterFirst + 3);
    // Even for a 10 by 10 rectangle, Paint gets graphics of the full 60 by 20, so the whole buffer
    // is redrawn.
    EXPECT_EQ(sizes.back(), std::make_pair(60, 20)) << "the whole buffer is redrawn";

    // After a resize the next paint pass redraws at 80 by 30, with the buffer and mask remade at
    // that size.
    canvas->resize(80, 30);
    shown();
    EXPECT_EQ(sizes.back(), std::make_pair(80, 30));
    ASSERT_NE(canvas->Buffer(), nullptr);
    EXPECT_EQ(canvas->Buffer()->size(), QSize(80, 30));
    ASSERT_NE(canvas->Mask(), nullptr);
    EXPECT_EQ(canvas->Mask()->size(), QSize(80, 30));
}

// With no Paint handler, refreshes and updates do nothing harmful and the canvas shows white.
TEST(BufferedCanvasWithoutHandler, PaintsBlankAndFailsNothing) {
    BufferedCanvas canvas;
    canvas.resize(20, 10);
    controlstest::showAndWait(canvas);
    canvas.Refresh(false);
    canvas.Update();
    canvas.UpdateRect(0, 0, 5, 5);
    EXPECT_EQ(pixel(snapshot(canvas), 5, 5), 0xFFFFFFu);
}
