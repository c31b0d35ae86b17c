#pragma once

#include "controls/NvSourceList.h"

#include <QImage>

namespace controlstest {

// A small opaque picture of one colour.
inline QImage solidPicture(int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// A fresh node that the list accepts as an item (a name and an icon).
inline NvSourceListItemPtr item(const QString& name) {
    auto node = NvSourceListItem::create(name);
    node->Icon = solidPicture(16, 16, 0xFF3366CC);
    return node;
}

// The names of the rows, in order.
inline QStringList rowNames(const NvSourceList& list) {
    QStringList names;
    for (int row = 0; row < list.ListCount(); ++row) {
        names << list.List(row);
    }
    return names;
}

} // namespace controlstest
