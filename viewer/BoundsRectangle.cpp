/*
 * Implements the rectangle's closed-range tests, each comparing the 32-bit Left and Top against
 * the 64-bit Right() and Bottom() sums.
 */
#include "viewer/BoundsRectangle.h"

bool BoundsRectangle::IsInsideRectangle(const BoundsRectangle& other) const {
    // The middle conditions of each axis only decide for negative extents.
    return other.Left <= Left && Left <= other.Right() && Right() <= other.Right() && other.Top <= Top &&
           Top <= other.Bottom() && Bottom() <= other.Bottom();
}

bool BoundsRectangle::IsPointInside(int32_t x, int32_t y) const {
    return Left <= x && x <= Right() && Top <= y && y <= Bottom();
}

bool BoundsRectangle::Intersects(const BoundsRectangle& other) const {
    // Two rectangles are apart only when one lies wholly past the other on some axis, so Left 0
    // Width 10 and Left 10 Width 5 still meet at column 10.
    return !(Right() < other.Left || other.Right() < Left || Bottom() < other.Top || other.Bottom() < Top);
}
