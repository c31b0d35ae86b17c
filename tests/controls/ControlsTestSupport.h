#pragma once

#include "controls/ui/NvSourceList.h"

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

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace controlstest {

// The colour of one pixel of the widget as it paints itself now, as 0xRRGGBB.
inline unsigned pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

// Moves the pointer over the widget with no button held (delivered at once, whatever the
// test framework remembers of earlier pointer positions).
inline void hover(QWidget* widget, const QPoint& pos) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Moves the pointer while the left button is held.
inline void dragTo(QWidget* widget, const QPoint& pos) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

inline QImage snapshot(QWidget& widget) {
    return widget.grab().toImage();
}

// Shows a top-level widget on the offscreen screen and waits until it is exposed.
inline void showAndWait(QWidget& widget) {
    widget.show();
    (void)QTest::qWaitForWindowExposed(&widget);
}

} // namespace controlstest
