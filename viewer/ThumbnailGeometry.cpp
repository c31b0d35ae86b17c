/*
 * Grid layout, row and rubber-band arithmetic, done in 64 bits and held back to the 32-bit range,
 * so huge extents or counts saturate instead of wrapping.
 */
#include "viewer/ThumbnailGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace thumbnails {

namespace {

int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

// The quotient of two 64-bit values can exceed 32 bits, hence the clamp.
int32_t fDivide(int64_t dividend, int64_t divisor) {
    if (divisor == 0) {
        return 0;
    }
    return clampToInt32(dividend / divisor);
}

// Extent 500, cell 100, padding 10 to 30: step 110 gives Count 4, Padding (500 − 440) / 3 = 20,
// and Inset (500 − 400 − 60) / 2 = 20.
GridAxis fLayoutAxis(int32_t extent, int32_t cell, int32_t minPadding, int32_t maxPadding) {
    GridAxis axis;
    const int64_t step = int64_t(cell) + minPadding;
    axis.Count = fDivide(extent, step);
    // With one cell the divisor is 0, so Padding is 0 and the minimum below lifts it.
    axis.Padding = fDivide(extent - int64_t(axis.Count) * step, int64_t(axis.Count) - 1);
    if (maxPadding < axis.Padding) {
        axis.Padding = maxPadding;
    }
    // Checked last, so when maxPadding is below minPadding the minimum wins.
    if (axis.Padding < minPadding) {
        axis.Padding = minPadding;
    }
    // Computed in double so the products cannot overflow; the halving drops the fraction.
    const double leftover =
        double(extent) - double(cell) * axis.Count - (double(axis.Count) - 1) * double(axis.Padding);
    axis.Inset = clampToInt32(static_cast<int64_t>(leftover / 2.0));
    return axis;
}

// Index 7 with 3 columns is row 2.
int32_t fThumbnailRow(int32_t index, int32_t columns) {
    if (index == 0) {
        return 0;
    }
    return fDivide(index, columns);
}

int32_t fMaxScrollValue(int32_t count, int32_t rows, int32_t columns) {
    // 20 items on pages of 2 × 3: 19 − 6 = 13, row 4 of 3 columns, so 5 rows can scroll; a count
    // that fits one page, or 0, gives 0.
    const int64_t beyondFirstPage = (int64_t(count) - 1) - int64_t(rows) * columns;
    if (beyondFirstPage < 0) {
        return 0;
    }
    return clampToInt32(int64_t(fThumbnailRow(clampToInt32(beyondFirstPage), columns)) + 1);
}

std::optional<BandShape> fBandShape(const BoundsRectangle& band) {
    // Magnitudes let a band dragged up or left draw the same way.
    const int64_t width = std::llabs(int64_t(band.Width));
    const int64_t height = std::llabs(int64_t(band.Height));
    if (width < 2 || height < 2) {
        return std::nullopt;
    }
    BandShape shape;
    // The signed extent keeps the centre at the midpoint whichever way the band was dragged.
    shape.CentreX = band.Left + band.Width / 2.0;
    shape.CentreY = band.Top + band.Height / 2.0;
    shape.Width = clampToInt32(width);
    shape.Height = clampToInt32(height);
    shape.CornerWidth = width > 5 ? 5 : 0;
    shape.CornerHeight = height > 5 ? 5 : 0;
    return shape;
}

std::optional<BoundsRectangle> fBandArea(const BoundsRectangle& band) {
    const int64_t width = std::llabs(int64_t(band.Width));
    const int64_t height = std::llabs(int64_t(band.Height));
    // Stricter than fBandShape: a band exactly 2 pixels wide is drawn but reports no area.
    if (width <= 2 || height <= 2) {
        return std::nullopt;
    }
    return BoundsRectangle(clampToInt32(std::min<int64_t>(band.Left, band.Right())),
                           clampToInt32(std::min<int64_t>(band.Top, band.Bottom())), clampToInt32(width),
                           clampToInt32(height));
}

} // namespace thumbnails
