/*
 * Writes the item's stored rectangle in place and supplies the empty defaults: a null picture,
 * with rendering and visibility changes doing nothing.
 */
#include "viewer/NvThumbnailClass.h"

void NvThumbnailClass::Bounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    MyBounds.Left = left;
    MyBounds.Top = top;
    MyBounds.Width = width;
    MyBounds.Height = height;
}

QImage NvThumbnailClass::Image(bool) {
    return {};
}

void NvThumbnailClass::Update(int32_t, bool) {}

void NvThumbnailClass::Visible(bool) {}
