#pragma once

#include <QImage>
#include <cstdint>

// What the thumbnail grid asks of every item it shows.
class NvThumbnail {
public:
    virtual ~NvThumbnail() = default;

    // The item's picture for the current cell size, in its selected look when asked; a null
    // image when it has none.
    virtual QImage Image(bool selected) = 0;
    // Renders the item for a square cell of that many pixels; with force it renders again
    // even when the current rendering already has that size.
    virtual void Update(int32_t cellSize, bool force) = 0;
    virtual bool Visible() const = 0;
    // Marks the item visible or hidden: an item may load what it needs when it is shown and
    // free it when it is hidden.
    virtual void Visible(bool value) = 0;
};
