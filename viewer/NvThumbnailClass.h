#pragma once

#include "viewer/BoundsRectangle.h"
#include "viewer/NvThumbnail.h"

#include <memory>

// The base grid item: it owns the item's place on the grid and answers the hit tests. Its
// picture, rendering and visibility are empty defaults that a concrete item replaces.
class NvThumbnailClass : public NvThumbnail {
public:
    NvThumbnailClass() = default;

    // The item's rectangle itself, not a copy: changing its fields moves the item.
    BoundsRectangle& Bounds() { return MyBounds; }
    const BoundsRectangle& Bounds() const { return MyBounds; }
    // Writes the existing rectangle in place (left, top, width, height).
    void Bounds(int32_t left, int32_t top, int32_t width, int32_t height);

    bool Hit(int32_t x, int32_t y) const { return MyBounds.IsPointInside(x, y); }
    // True when the item lies within the rectangle.
    bool Inside(const BoundsRectangle& rect) const { return MyBounds.IsInsideRectangle(rect); }
    bool Intersects(const BoundsRectangle& rect) const { return MyBounds.Intersects(rect); }

    QImage Image(bool selected) override;
    void Update(int32_t cellSize, bool force) override;
    bool Visible() const override { return false; }
    void Visible(bool value) override;

    // A selection flag of the item (the grid keeps its selection in its own set).
    bool Selected = false;
    // The pointer is over the item (set and cleared by the grid).
    bool UnderMouse = false;

private:
    BoundsRectangle MyBounds;
};

using NvThumbnailPtr = std::shared_ptr<NvThumbnailClass>;
