#pragma once

#include <cstdint>

// A small integer rectangle. Every test treats it as the closed range from Left to
// Left + Width and from Top to Top + Height: both edges belong to it, so a rectangle 128 wide
// answers for 129 pixel columns and one of width and height 0 still holds its corner point.
// Nothing is normalised: a negative Width or Height is kept as it is (and then holds no
// point). Sums are worked out in 64 bits, so extreme values never overflow.
struct BoundsRectangle {
    int32_t Height = 0;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;

    BoundsRectangle() = default;
    // Note the argument order: left, top, width, height.
    BoundsRectangle(int32_t left, int32_t top, int32_t width, int32_t height)
        : Height(height), Left(left), Top(top), Width(width) {}

    int64_t Right() const { return int64_t(Left) + Width; }
    int64_t Bottom() const { return int64_t(Top) + Height; }

    // True when this rectangle lies within the other one, every edge inclusive.
    bool IsInsideRectangle(const BoundsRectangle& other) const;
    bool IsPointInside(int32_t x, int32_t y) const;
    // True unless the two are apart; rectangles that only touch at an edge or a corner meet.
    bool Intersects(const BoundsRectangle& other) const;

    bool operator==(const BoundsRectangle&) const = default;
};
