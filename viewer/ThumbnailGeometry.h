#pragma once

#include "viewer/BoundsRectangle.h"

#include <cstdint>
#include <optional>

// The arithmetic of the thumbnail grid and its rubber band, without any widget.
namespace thumbnails {

// Integer division that drops the fraction (toward zero); a division by zero gives 0. Every
// division of the grid's layout and row arithmetic goes through it. The result is held to
// the 32-bit range.
int32_t fDivide(int64_t dividend, int64_t divisor);

// One direction of the grid's layout: how many cells fit, the gap between neighbours and the
// offset of the first cell.
struct GridAxis {
    int32_t Count = 0;
    int32_t Padding = 0;
    int32_t Inset = 0;
    bool operator==(const GridAxis&) const = default;
};

// Fits cells of side `cell` into `extent` pixels: every cell counts with the smallest gap;
// the leftover is shared among the gaps, held between the two limits (the minimum wins when
// they cross), and the grid is centred.
GridAxis fLayoutAxis(int32_t extent, int32_t cell, int32_t minPadding, int32_t maxPadding);

// The grid row of an item index (0 when there are no columns).
int32_t fThumbnailRow(int32_t index, int32_t columns);

// The largest first visible row for `count` items on pages of rows x columns.
int32_t fMaxScrollValue(int32_t count, int32_t rows, int32_t columns);

// The rubber band as the canvas draws it: a rounded rectangle around its centre.
struct BandShape {
    double CentreX = 0;
    double CentreY = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // 0 when the corner size is left at the drawing layer's default (a square corner).
    int32_t CornerWidth = 0;
    int32_t CornerHeight = 0;
};

// The shape drawn for a band (press point and signed extent), or none when the band is less
// than 2 pixels in a direction.
std::optional<BandShape> fBandShape(const BoundsRectangle& band);

// The normalised area a band reports, or none while it is 2 pixels or less in a direction.
std::optional<BoundsRectangle> fBandArea(const BoundsRectangle& band);

} // namespace thumbnails
