/*
 * These table-driven tests fix BoundsRectangle's edge rules, using Left, Top, Width and Height.
 * Points on the right or bottom edge count as inside: (128, 128) lies in a 128-square at the
 * origin. Rectangles that touch intersect. A zero-size rectangle holds its own point, and negative
 * extents hold no points. Each intersection case is checked in both directions. NvThumbnailClass
 * tests then show that an item's Bounds() is a live reference its hit, inside and intersection
 * tests read.
 */
#include "viewer/BoundsRectangle.h"
#include "viewer/NvThumbnailClass.h"

#include <gtest/gtest.h>

namespace {

struct PointCase {
    BoundsRectangle rect;
    int x;
    int y;
    bool inside;
};

struct PairCase {
    BoundsRectangle a;
    BoundsRectangle b;
    bool expected;
};

} // namespace

TEST(BoundsRectangle, ConstructorTakesLeftTopWidthHeight) {
    const BoundsRectangle r(1, 2, 3, 4);
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Top, 2);
    EXPECT_EQ(r.Width, 3);
    EXPECT_EQ(r.Height, 4);
    EXPECT_EQ(BoundsRectangle(), BoundsRectangle(0, 0, 0, 0));
}

TEST(BoundsRectangle, PointTestsCountBothEdges) {
    const PointCase cases[] = {
        {{0, 0, 128, 128}, 128, 128, true}, {{0, 0, 128, 128}, 129, 0, false},
        {{0, 0, 128, 128}, 0, 129, false},  {{0, 0, 128, 128}, -1, 0, false},
        {{0, 0, 128, 128}, 0, 0, true},     {{5, 5, 0, 0}, 5, 5, true},
        {{5, 5, 0, 0}, 6, 5, false},        {{5, 5, 0, 0}, 5, 4, false},
        {{10, 10, -5, 5}, 7, 12, false},    {{10, 10, -5, 5}, 10, 12, false},
        {{10, 10, 5, -5}, 12, 10, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rect.IsPointInside(c.x, c.y), c.inside)
            << c.rect.Left << "," << c.rect.Top << "," << c.rect.Width << "," << c.rect.Height << " @ " << c.x
            << "," << c.y;
    }
}

TEST(BoundsRectangle, TouchingRectanglesIntersect) {
    const PairCase cases[] = {
        {{0, 0, 128, 128}, {128, 0, 128, 128}, true}, // cells side by side without a gap
        {{0, 0, 128, 128}, {129, 0, 128, 128}, false},
        {{0, 0, 10, 10}, {10, 10, 5, 5}, true}, // corner
        {{0, 0, 10, 10}, {0, 11, 10, 10}, false},
        {{5, 5, 0, 0}, {5, 5, 10, 10}, true},
        {{5, 5, 0, 0}, {0, 0, 5, 5}, true},
        {{5, 5, 0, 0}, {6, 6, 3, 3}, false},
        {{0, 0, 100, 100}, {20, 20, 10, 10}, true}, // one holds the other
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.expected);
        EXPECT_EQ(c.b.Intersects(c.a), c.expected);
    }
}

TEST(BoundsRectangle, InsideTestsEveryEdgeAndNegativeExtents) {
    const BoundsRectangle outer(0, 0, 20, 20);
    const PairCase cases[] = {
        {outer, outer, true},
        {{-1, 0, 20, 20}, outer, false},
        {{0, -1, 20, 20}, outer, false},
        {{0, 0, 21, 20}, outer, false},
        {{0, 0, 20, 21}, outer, false},
        {{5, 5, 0, 0}, outer, true},
        {{10, 10, -5, 5}, outer, true},
        // Right edge inside, left edge beyond the other's right edge: only the second
        // condition refuses it.
        {{30, 0, -25, 5}, outer, false},
        {{0, 30, 5, -25}, outer, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.IsInsideRectangle(c.b), c.expected)
            << c.a.Left << "," << c.a.Top << "," << c.a.Width << "," << c.a.Height;
    }
}

TEST(NvThumbnailClass, NewItemIsThePointZeroAndHasNoPictureNorVisibility) {
    NvThumbnailClass item;
    // A new item sits at the point (0, 0), so only that exact point hits it.
    EXPECT_TRUE(item.Hit(0, 0));
    EXPECT_FALSE(item.Hit(1, 0));
    EXPECT_TRUE(item.Image(false).isNull());
    EXPECT_TRUE(item.Image(true).isNull());
    // On a new item, Visible(true) still leaves Visible() false.
    item.Visible(true);
    EXPECT_FALSE(item.Visible());
    EXPECT_FALSE(item.Selected);
    EXPECT_FALSE(item.UnderMouse);
}

TEST(NvThumbnailClass, BoundsAreTheItemsOwnRectangle) {
    NvThumbnailClass item;
    BoundsRectangle* own = &item.Bounds();
    item.Bounds(10, 20, 128, 128);
    // Bounds() returns the same rectangle each time, so editing its fields moves the item.
    EXPECT_EQ(&item.Bounds(), own);
    EXPECT_EQ(item.Bounds(), BoundsRectangle(10, 20, 128, 128));
    // The hit edge is inclusive: 10 + 128 = 138 and 20 + 128 = 148 hit, while 139 misses.
    EXPECT_TRUE(item.Hit(138, 148));
    EXPECT_FALSE(item.Hit(139, 148));
    // Changing the fields moves the item.
    item.Bounds().Left = 200;
    EXPECT_FALSE(item.Hit(10, 20));
    EXPECT_TRUE(item.Hit(200, 20));
    EXPECT_TRUE(item.Inside(BoundsRectangle(200, 20, 128, 128)));
    EXPECT_FALSE(item.Inside(BoundsRectangle(201, 20, 128, 128)));
    // At Left 200, the item's corner is (328, 148), so a rectangle starting there intersects and
    // one starting at 329 does not.
    EXPECT_TRUE(item.Intersects(BoundsRectangle(328, 148, 5, 5)));
    EXPECT_FALSE(item.Intersects(BoundsRectangle(329, 148, 5, 5)));
}
