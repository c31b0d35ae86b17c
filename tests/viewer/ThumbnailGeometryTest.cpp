/*
 * Tests the pure layout helpers in the thumbnails namespace and the ordered index set the grid
 * uses for its selection. Each geometry test runs a table of inputs against exact expected values
 * and prints the inputs on failure. The cases cover division, splitting one axis into cells, gaps
 * and margins, rows and scroll limits, and the rubber band's shape. The index-set test covers
 * insertion order, the value-based extremes, renumbering after rows are removed, and clearing.
 */
#include "viewer/ThumbnailGeometry.h"
#include "viewer/ThumbnailIndexSet.h"

#include <gtest/gtest.h>

using namespace thumbnails;

// Division truncates toward zero, so -7/2 is -3 and not -4, and a zero divisor gives 0 instead of
// failing; INT32_MIN / -1 would be 2147483648, which int32_t cannot hold, and the expected result
// is INT32_MAX.
TEST(ThumbnailGeometry, DivisionTruncatesAndGivesZeroForZero) {
    const struct {
        int64_t a, b;
        int32_t q;
    } cases[] = {
        {7, 2, 3}, {-7, 2, -3}, {7, -2, -3}, {5, 0, 0}, {0, 0, 0}, {-1, 3, 0}, {INT32_MIN, -1, INT32_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(fDivide(c.a, c.b), c.q) << c.a << "/" << c.b;
    }
}

// Every expected {columns, gap, margin} fits columns = extent / (cell + minPad), gap = (extent -
// columns * (cell + minPad)) / (columns - 1) held between the limits, and margin = (extent -
// columns * cell - (columns - 1) * gap) / 2; for 536: 3 columns, (536 - 414) / 2 = 61, (536 - 384
// - 122) / 2 = 15.
TEST(ThumbnailGeometry, LayoutSharesTheLeftoverWithinTheLimits) {
    const struct {
        int32_t extent, cell, minPad, maxPad;
        GridAxis expected;
    } cases[] = {
        {536, 128, 10, 75, {3, 61, 15}},
        {401, 128, 10, 75, {2, 75, 35}}, // computed gap 125 lowered to the maximum
        {200, 128, 10, 75, {1, 10, 36}}, // one column: no gap to share, the minimum
        {100, 128, 10, 75, {0, 10, 55}}, // no column fits
        {536, 128, 20, 5, {3, 20, 56}},  // crossed limits: the minimum wins
        {203, 128, 10, 75, {1, 10, 37}}, // an odd leftover: 37.5 is stored as 37
        {300, 0, 0, 0, {0, 0, 150}},     // a zero step divides by zero: no cells
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fLayoutAxis(c.extent, c.cell, c.minPad, c.maxPad), c.expected) << c.extent << " " << c.cell;
    }
}

// fThumbnailRow divides the index by the columns, with zero columns giving row 0. The scroll
// maximum is the last item's row plus one, less the visible rows, and never below zero: 10 items
// in 3 columns fill 4 rows, so one visible row allows 3.
TEST(ThumbnailGeometry, RowsAndScrollLimits) {
    EXPECT_EQ(fThumbnailRow(0, 0), 0);
    EXPECT_EQ(fThumbnailRow(7, 0), 0);
    EXPECT_EQ(fThumbnailRow(7, 3), 2);
    const struct {
        int32_t count, rows, columns, max;
    } cases[] = {
        {0, 1, 3, 0},  {3, 1, 3, 0},  {4, 1, 3, 1},
        {10, 1, 3, 3}, {10, 2, 3, 2}, {1, 1, 0, 1}, // zero columns: one item is enough
        {10, 0, 3, 4},                              // zero rows: the last item's row plus one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fMaxScrollValue(c.count, c.rows, c.columns), c.max)
            << c.count << " " << c.rows << "x" << c.columns;
    }
}

// The band may be dragged up or left, so its width and height can be negative; the thresholds
// apply to their size, which is why -3 by -3 counts as three pixels.
TEST(ThumbnailGeometry, BandIsDrawnFromTwoAndReportedFromThreePixels) {
    const struct {
        BoundsRectangle band;
        bool drawn;
        bool reported;
    } cases[] = {
        {{100, 100, 50, 1}, false, false}, {{100, 100, 50, 2}, true, false}, {{100, 100, 50, 3}, true, true},
        {{100, 100, -3, -3}, true, true},  {{100, 100, 0, 0}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fBandShape(c.band).has_value(), c.drawn) << c.band.Width << "x" << c.band.Height;
        EXPECT_EQ(fBandArea(c.band).has_value(), c.reported) << c.band.Width << "x" << c.band.Height;
    }
    // Dragged from (100, 100) to (40, 150).
    const BoundsRectangle band(100, 100, -60, 50);
    // The reported area is normalised: left 100 - 60 = 40, width 60, while the top and height stay
    // as dragged.
    EXPECT_EQ(*fBandArea(band), BoundsRectangle(40, 100, 60, 50));
    const BandShape shape = *fBandShape(band);
    EXPECT_DOUBLE_EQ(shape.CentreX, 70);
    EXPECT_DOUBLE_EQ(shape.CentreY, 125);
    EXPECT_EQ(shape.Width, 60);
    EXPECT_EQ(shape.Height, 50);
    EXPECT_EQ(shape.CornerWidth, 5);
    EXPECT_EQ(shape.CornerHeight, 5);
    // At only 4 pixels wide the corner rounding across is dropped to 0, while the 40-pixel height
    // keeps its corner of 5.
    const BandShape narrow = *fBandShape(BoundsRectangle(0, 0, 4, 40));
    EXPECT_EQ(narrow.CornerWidth, 0);
    EXPECT_EQ(narrow.CornerHeight, 5);
}

// A repeated insert of 1 is ignored. first and last follow joining order, while lowest and highest
// follow value. Renumbering drops removed indices and lowers each other one by the number removed
// below it: 5 becomes 3, 9 becomes 7 and 3 becomes 2.
TEST(ThumbnailIndexSet, KeepsJoiningOrderAndRenumbersAfterRemoval) {
    ThumbnailIndexSet set;
    for (const int32_t i : {5, 1, 9, 3, 1}) {
        set.insert(i);
    }
    EXPECT_EQ(set.members(), (std::vector<int32_t>{5, 1, 9, 3}));
    EXPECT_EQ(set.first(), 5);
    EXPECT_EQ(set.last(), 3);
    EXPECT_EQ(set.lowest(), 1);
    EXPECT_EQ(set.highest(), 9);
    set.renumberAfterRemoval({1, 4});
    EXPECT_EQ(set.members(), (std::vector<int32_t>{3, 7, 2}));
    // Both -1 and an index that was itself removed map to -1; 3 with 0 and 2 removed below it
    // becomes 1.
    EXPECT_EQ(fIndexAfterRemoval(-1, {0, 2}), -1);
    EXPECT_EQ(fIndexAfterRemoval(2, {0, 2}), -1);
    EXPECT_EQ(fIndexAfterRemoval(3, {0, 2}), 1);
    set.clear();
    EXPECT_EQ(set.first(), -1);
    EXPECT_EQ(set.lowest(), -1);
}
